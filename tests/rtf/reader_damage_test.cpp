// Damaged and hostile input: the reader must keep the text it can reach and stay bounded in
// time and memory, whatever the braces, numbers and lengths say.
#include <string>
#include <vector>

#include <sys/mman.h>

#include <gtest/gtest.h>

#include "rtf/reader.h"
#include "rtf/tokenizer.h"
#include "text/codepage.h"

namespace {

std::string textOf(const std::string& rtf)
{
    return text::toUtf8(rtf::read(rtf).plainText());
}

TEST(ReaderDamage, UnbalancedBraces)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({\rtf1 a{\b b)", "ab"},               // never closed
        {R"({\rtf1 a{\*\skipped{x)", "a"},        // cut inside a skipped group
        {R"({\rtf1 a}} b})", "a"},                // the document ends with its own group
        {R"({\rtf1{\fonttbl{\f0 Arial;}x)", ""},  // cut inside the font table
        {R"({\rtf1 a{\footnote n)", "a\nn"},      // cut inside a footnote
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(textOf(rtf), text) << rtf;
}

TEST(ReaderDamage, TruncatedEscapes)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1\\ansicpg1256 a\\'c", "a"},  // one digit: byte 0x0C, a control byte
        {"{\\rtf1\\ansicpg1256 \\'c7\\u", "\u0627"},
        {"{\\rtf1 a\\u1575", "a\u0627"},
        {"{\\rtf1 a\\uc", "a"},
        {"{\\rtf1 a\\bin", "a"},
        {"{\\rtf1 a\\bin99999 xy", "a"},
        {"{\\rtf1\\uc0\\u-10179", "\uFFFD"},  // a high surrogate with nothing after it
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(textOf(rtf), text) << rtf;
}

TEST(ReaderDamage, HugeNumbersAreClamped)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({\rtf1\u99999999999999999999 ?x})", "\uFFFDx"},
        {R"({\rtf1\u-99999999999999999999 ?x})", "\uFFFDx"},
        {R"({\rtf1\uc99999999999 \u1575 abc}d)", "\u0627"},
        {R"({\rtf1\cf99999999999\f-99999999999\ansicpg99999999999\deff-1 x})", "x"},
        {R"({\rtf1\chftn})", "1"},
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(textOf(rtf), text) << rtf;
}

TEST(ReaderDamage, OverlongKeywordsMatchNothing)
{
    const std::string letters(40, 'a');
    EXPECT_EQ(textOf("{\\rtf1 \\" + letters + " x}"), "x");
    EXPECT_EQ(textOf("{\\rtf1 {\\*\\" + letters + " x}y}"), "y");
    // "par" followed by letters is a different, unknown word, however long.
    EXPECT_EQ(textOf("{\\rtf1 a\\par" + letters + " b}"), "ab");
}

TEST(Tokenizer, AKeywordUpToTheLengthLimitKeepsItsNameALongerOneLosesItWhole)
{
    for (const std::size_t length : {rtf::kMaxKeywordLength - 1, rtf::kMaxKeywordLength, rtf::kMaxKeywordLength + 1}) {
        SCOPED_TRACE(length);
        const std::string letters(length, 'k');
        const std::string input = "\\" + letters + "-12 x";
        rtf::Tokenizer tokens(input);
        const rtf::Token word = tokens.next();
        EXPECT_EQ(word.kind, rtf::Token::Kind::Word);
        EXPECT_EQ(word.text, length <= rtf::kMaxKeywordLength ? letters : "");
        EXPECT_TRUE(word.hasParameter);
        EXPECT_EQ(word.parameter, -12);
        const rtf::Token rest = tokens.next();
        EXPECT_EQ(rest.kind, rtf::Token::Kind::Text);
        EXPECT_EQ(rest.text, "x") << "the letters, the number and the space all belong to the word";
    }
}

TEST(ReaderDamage, DeepNesting)
{
    const std::size_t depth = 100000;
    const std::string open(depth, '{'), close(depth, '}');
    EXPECT_EQ(textOf("{\\rtf1 " + open + "deep" + close + " after}"), "deep after");
    EXPECT_EQ(textOf("{\\rtf1 " + open + "deep"), "deep");
    EXPECT_EQ(textOf("{\\rtf1 " + open + "{\\*\\x " + open + "hidden" + close + "}" + close + "shown}"), "shown");
}

TEST(ReaderDamage, GroupsBeyondTheSavedDepthStillBalance)
{
    // Formatting inside groups too deep to save still ends where the saved group ends.
    const std::string open(2000, '{'), close(2000, '}');
    const rtf::Document doc = rtf::read("{\\rtf1 " + open + "\\b x" + close + "y}");
    const auto runs = doc.runsOf(0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(text::toUtf8(runs[0].text), "x");
    EXPECT_TRUE(runs[0].format.bold);
    EXPECT_EQ(text::toUtf8(runs[1].text), "y");
    EXPECT_FALSE(runs[1].format.bold);
}

TEST(ReaderDamage, ManyMarksStayLinear)
{
    // Marks by the hundred thousand, most of them adding nothing: quick, and exact.
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        rtf += "x\\par\\cell\\row\\page\\sect\\line ";
    rtf += "}";
    const rtf::Document doc = rtf::read(rtf);
    EXPECT_EQ(doc.paragraphs.size(), 100001u);
}

TEST(ReaderDamage, InputTooLargeToCountIsRefused)
{
    // Mapped but never touched, the pages cost nothing: the size alone is refused.
    void* pages = ::mmap(nullptr, rtf::kMaxInputBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    EXPECT_THROW(rtf::read({static_cast<const char*>(pages), rtf::kMaxInputBytes}), rtf::TooLarge);
    ::munmap(pages, rtf::kMaxInputBytes);
}

}  // namespace
