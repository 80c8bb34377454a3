// The code-page decoder against the C library's iconv, byte by byte, and the names and RTF
// character sets that choose a page.
#include <iconv.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/codepage.h"

namespace {

// What glibc makes of one byte in the named encoding; U+FFFD where it refuses the byte.
char32_t iconvDecode(const char* encoding, unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv does not know ") + encoding);
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Pages with combining marks (1255, 1258) hold a letter back until they see what follows.
    if (done != static_cast<std::size_t>(-1))
        done = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || outLeft != 4)
        return 0xFFFD;
    char32_t value;
    std::memcpy(&value, out, 4);
    return value;
}

struct PageCase {
    int codePage;
    const char* iconvName;
};

// Where glibc departs from the page's owner: Apple maps 0xC6 to U+2206 INCREMENT and its logo
// 0xF0 to U+F8FF, glibc to U+0394 and U+E01E.
const std::map<std::pair<int, int>, char32_t> kOwnersMapping = {
    {{10000, 0xC6}, 0x2206},
    {{10000, 0xF0}, 0xF8FF},
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.iconvName;
}

class EveryByte : public testing::TestWithParam<PageCase> {};

TEST_P(EveryByte, MatchesIconv)
{
    const auto [codePage, name] = GetParam();
    ASSERT_TRUE(text::isSingleByteCodePage(codePage));
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const std::u16string decoded = text::decode(codePage, all);
    ASSERT_EQ(decoded.size(), 256u);
    for (int byte = 0; byte < 256; ++byte) {
        const auto owners = kOwnersMapping.find({codePage, byte});
        const char32_t expected =
            owners != kOwnersMapping.end() ? owners->second : iconvDecode(name, static_cast<unsigned char>(byte));
        EXPECT_EQ(static_cast<char32_t>(text::decodeByte(codePage, static_cast<unsigned char>(byte))), expected)
            << "code page " << codePage << ", byte 0x" << std::hex << byte;
        EXPECT_EQ(static_cast<char32_t>(decoded[byte]), expected) << "byte 0x" << std::hex << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryByte,
                         testing::Values(PageCase{1256, "CP1256"}, PageCase{1250, "CP1250"}, PageCase{1251, "CP1251"},
                                         PageCase{1252, "CP1252"}, PageCase{1253, "CP1253"}, PageCase{1254, "CP1254"},
                                         PageCase{1255, "CP1255"}, PageCase{1257, "CP1257"}, PageCase{1258, "CP1258"},
                                         PageCase{874, "CP874"}, PageCase{437, "IBM437"}, PageCase{850, "IBM850"},
                                         PageCase{28596, "ISO-8859-6"}, PageCase{28591, "ISO-8859-1"},
                                         PageCase{10000, "MACINTOSH"}),
                         [](const auto& info) { return std::to_string(info.param.codePage); });

TEST(CodePage, ArabicLettersOfPage1256)
{
    // The letters the book is written in, and the Persian ones only this page has.
    EXPECT_EQ(text::decode(1256, "\xC7\xE1\xDF\xCA\xC7\xC8"), u"الكتاب");
    EXPECT_EQ(text::decode(1256, "\x81\x8D\x8E\x90"), u"پچژگ");
    EXPECT_EQ(text::decode(1256, "\xA1\xBA\xBF\xDC"), u"،؛؟ـ");
}

TEST(CodePage, UnknownPageReadsAsWindowsLatin)
{
    EXPECT_FALSE(text::isSingleByteCodePage(932));
    EXPECT_EQ(text::decodeByte(932, 0x80), u'€');
    EXPECT_EQ(text::decodeByte(0, 'A'), u'A');
    EXPECT_EQ(text::decodeByte(20127, 0xC7), u'\uFFFD');  // US-ASCII has no upper half
}

TEST(CodePage, CharsetNumbers)
{
    const std::vector<std::pair<int, int>> cases = {
        {0, 1252},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
        {222, 874}, {238, 1250}, {77, 10000}, {255, 850},  {1, 0},      {2, 0},      {3, 0},      {-7, 0},
    };
    for (const auto& [charset, codePage] : cases)
        EXPECT_EQ(text::codePageForCharset(charset), codePage) << "charset " << charset;
}

TEST(CodePage, Names)
{
    const std::vector<std::pair<const char*, int>> cases = {
        {"windows-1256", 1256},
        {"Windows-1256", 1256},
        {"cp1256", 1256},
        {"CP1252", 1252},
        {"x-cp1250", 1250},
        {" windows-874 ", 874},
        {"tis-620", 874},
        {"iso-8859-6", 28596},
        {"ISO_8859-6", 28596},
        {"iso-8859-1", 28591},
        {"latin1", 28591},
        {"us-ascii", 20127},
        {"utf-8", 65001},
        {"UTF8", 65001},
        {"ibm437", 437},
        {"macintosh", 10000},
        {"", 0},
        {"windows-", 0},
        {"windows-932", 0},
        {"cp1256x", 0},
        {"klingon", 0},
        {"windows-99999999999", 0},
    };
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(text::codePageByName(name), codePage) << '"' << name << '"';
}

TEST(Utf8, WellFormed)
{
    EXPECT_EQ(text::decode(text::kUtf8CodePage, "a\xD8\xA7\xE2\x80\x94\xF0\x9F\x98\x80"), u"aا—😀");
}

TEST(Utf8, EachMalformedSequenceIsOneReplacement)
{
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"\x80x", u"\uFFFDx"},                              // a continuation byte alone
        {"\xC0\x80x", u"\uFFFD\uFFFDx"},                    // an overlong form: C0 never starts one
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xE2\x82x", u"\uFFFDx"},                          // cut short
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD"},  // the end comes first
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(text::decode(text::kUtf8CodePage, bytes), expected);
}

TEST(Utf8, FromUtf16)
{
    EXPECT_EQ(text::toUtf8(u"aا—😀"), "a\xD8\xA7\xE2\x80\x94\xF0\x9F\x98\x80");
    const char16_t loneHigh[] = {u'x', 0xD83D, u'y', 0};
    const char16_t loneLow[] = {0xDE00, 0};
    EXPECT_EQ(text::toUtf8(loneHigh), "x\xEF\xBF\xBDy");
    EXPECT_EQ(text::toUtf8(loneLow), "\xEF\xBF\xBD");
}

}  // namespace
