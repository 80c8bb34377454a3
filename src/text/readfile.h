// Reading a document whole into memory, as the views and tools do: only a regular file, and only
// up to a stated size, so a folder, a device or an endless stream is an error, not a hang.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace text {

// Far above any section or page the program ships (the largest is about 100 KB), and low enough
// that the reader's working memory for one file stays within what a desktop can spare.
constexpr std::size_t kMaxDocumentSize = std::size_t{64} << 20;

// The whole file; throws kitab::Error naming the path when it cannot be opened, is not a regular
// file, is larger than limit bytes or cannot be read.
std::string readDocument(const std::filesystem::path& path, std::size_t limit = kMaxDocumentSize);

}  // namespace text
