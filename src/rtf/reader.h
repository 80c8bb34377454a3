// Reads an RTF document into paragraphs of formatted runs: the text, and the formatting the
// book's views show, of what Windows rich-edit writers, Word, LibreOffice and others emit.
#pragma once

#include <stdexcept>
#include <string_view>

#include "rtf/document.h"

namespace rtf {

class NotRtf : public std::runtime_error {
public:
    NotRtf();
};

// Damaged RTF (unbalanced braces, a cut-off end, nonsense words) still gives the best text it
// holds; only bytes that do not start as RTF, "{\rtf" after optional white space and a UTF-8
// byte order mark, throw NotRtf.
Document read(std::string_view bytes);

}  // namespace rtf
