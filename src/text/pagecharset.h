// How an HTML page's bytes are to be read: the one rule the page view decodes by, the book check
// checks by and the build's page converter converts by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

enum class PageEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, SingleByte };

// A charset declaration found near the top of a page, outside comments.
struct CharsetDeclaration {
    std::string name;        // as the page spells it
    std::size_t offset = 0;  // of the name in the bytes scanned
};

struct PageCharset {
    PageEncoding encoding = PageEncoding::SingleByte;
    int codePage = 1256;            // of a single-byte page
    std::size_t byteOrderMark = 0;  // its length in bytes; 0 when there is none
    bool declared = false;          // the encoding is the one a <meta> names
};

// The charset named by the first <meta charset> or <meta http-equiv="Content-Type"> in the first
// kCharsetScanLength bytes, comments left out; the bytes are read as ASCII, so this finds the
// declaration of any ASCII-compatible page (or of a UTF-16 page once it is in UTF-8).
// Browsers look in the first 1024 bytes; pages saved by editors sometimes put a long comment or
// title first, so the rule looks a little further.
inline constexpr std::size_t kCharsetScanLength = 2048;
bool findCharsetDeclaration(std::string_view bytes, CharsetDeclaration& found);

// A byte order mark decides first (UTF-8, UTF-16 of either order), then a page that opens with
// "<" in UTF-16 without one; then the charset the page declares, when it is one we know (a
// declared UTF-16 that reads as ASCII is UTF-8: a UTF-16 page could not be read so); then UTF-8
// if the bytes are UTF-8, else windows-1256, the book's code page.
PageCharset pageCharset(std::string_view bytes);

}  // namespace text
