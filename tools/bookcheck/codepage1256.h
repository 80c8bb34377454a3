// Which characters the program can show: its strings are 8-bit, in the Arabic code page 1256.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

namespace bookcheck {

// True when code page 1256 has a byte for c that is text (a tab is; other control bytes are not).
bool inCodePage1256(char32_t c);

// How a message shows a character: the character itself, quoted, and its code point.
std::string describeCharacter(char32_t c);

// One message cause for each character of text that has no place in the code page, each told
// once; what names the text ("the book's title").
std::vector<std::string> outsideCodePage1256(QStringView text, std::string_view what);

}  // namespace bookcheck
