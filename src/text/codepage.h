// Single-byte code pages of RTF and HTML documents: bytes to UTF-16, and the names and RTF
// character-set numbers by which documents declare them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace text {

inline constexpr int kUtf8CodePage = 65001;
inline constexpr int kFallbackCodePage = 1252;

// True for the code pages decodeByte() knows by table (or identity, for 28591 and 20127).
bool isSingleByteCodePage(int codePage);

// The character for one byte. The lower half is ASCII in every page; bytes a page leaves
// undefined give U+FFFD. An unknown page is read as 1252, as Windows writers assume for
// documents that name nothing better; this includes 65001, which needs decode().
char16_t decodeByte(int codePage, unsigned char byte);

// The characters of bytes 0x80 to 0xFF in codePage, as decodeByte() gives them: readers that
// decode byte after byte in one page look the page up once.
using UpperHalf = std::array<char16_t, 128>;
const UpperHalf& upperHalf(int codePage);

// The whole text; 65001 is decoded as UTF-8 with U+FFFD for each malformed sequence.
std::u16string decode(int codePage, std::string_view bytes);

// The code page of an RTF \fcharset value, or 0 for the character sets that name none of their
// own (default, symbol, OEM-unknown): the document's \ansicpg applies then.
int codePageForCharset(int charset);

// The code page of a charset name as HTML and MIME spell it ("windows-1256", "cp1256",
// "iso-8859-6", "utf-8"), case-insensitively; 0 when the name is unknown.
int codePageByName(std::string_view name);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
void appendUtf8(std::string& out, std::u16string_view text);

}  // namespace text
