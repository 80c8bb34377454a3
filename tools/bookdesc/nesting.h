// Bounds on a book description's text, checked before the TOML parser sees it: the parser
// descends once per dotted part and nested value, so a key of tens of thousands of parts would
// run it off the stack.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace bookdesc {

// Far above what any description needs (the shipped one is 5 KB, two deep, about 40 keys).
inline constexpr std::size_t kMaxDescriptionSize = std::size_t{1} << 20;
inline constexpr int kMaxNesting = 64;  // dotted parts plus arrays and inline tables around them
inline constexpr int kMaxKeys = 10000;  // keys and table headers together

// Throws Error naming file, the line and the cause at the first key or value nested deeper than
// kMaxNesting, or at the key beyond the kMaxKeys-th.
void checkNesting(std::string_view text, const std::filesystem::path& file);

}  // namespace bookdesc
