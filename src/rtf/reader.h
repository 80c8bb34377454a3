// Reads an RTF document into paragraphs of formatted runs: the text, and the formatting the
// book's views show, of what Windows rich-edit writers, Word, LibreOffice and others emit.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "rtf/document.h"

namespace rtf {

class NotRtf : public std::runtime_error {
public:
    NotRtf();
};

class TooLarge : public std::runtime_error {
public:
    TooLarge();
};

// The document counts its text and runs in 32 bits; no input below this size can overflow them.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 31;

// Damaged RTF (unbalanced braces, a cut-off end, nonsense words) still gives the best text it
// holds; only bytes that do not start as RTF, "{\rtf" after optional white space and a UTF-8
// byte order mark, throw NotRtf, and kMaxInputBytes bytes or more throw TooLarge.
Document read(std::string_view bytes);

}  // namespace rtf
