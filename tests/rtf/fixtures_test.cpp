// Files written by real RTF writers from the same Arabic text, and one in the classic
// rich-edit style of the book's own sections: their text, their formatting, and every
// truncation of them.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "rtf/reader.h"
#include "text/codepage.h"

namespace {

// Reads a whole fixture, .rtf or .txt, in binary so that no line end is changed. A missing file
// throws, which fails the test with the file's name instead of comparing against empty text.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(RTF_FIXTURES_DIR) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text as rtftext prints it, the form the .txt files hold.
std::string printed(const rtf::Document& doc)
{
    std::u16string text = doc.plainText();
    // U+2028 prints as an ordinary newline, so in this form it looks the same as any other line
    // end.
    std::replace(text.begin(), text.end(), u'\u2028', u'\n');
    std::string out = text::toUtf8(text);
    // Text that does not end in a newline gets one; an empty document stays empty.
    if (!out.empty() && out.back() != '\n')
        out.push_back('\n');
    return out;
}

// Finds the first run whose whole text equals the given text, or gives nullptr. A run that is
// longer by a space, or split in two, does not match, so finding a word also shows that its
// formatting begins and ends exactly there.
const rtf::CharFormat* findRun(const rtf::Document& doc, const std::string& text)
{
    for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
        for (const rtf::RunView run : doc.runsOf(p)) {
            if (text::toUtf8(run.text) == text)
                return &run.format;
        }
    }
    return nullptr;
}

// The parameter is a file name without its extension, shared by the RTF file and the text expected
// from it.
class Fixture : public testing::TestWithParam<const char*> {};

TEST_P(Fixture, TextAsExpected)
{
    const std::string name = GetParam();
    EXPECT_EQ(printed(rtf::read(fixture(name + ".rtf"))), fixture(name + ".txt"));
}

TEST_P(Fixture, EveryTruncationKeepsTheTextBeforeTheCut)
{
    // A cut may spoil the one character it splits (\u16 for \u1605), nothing before it.
    const std::string bytes = fixture(std::string(GetParam()) + ".rtf");
    const std::u16string full = rtf::read(bytes).plainText();
    // The shortest piece is five bytes, the length of "{\rtf"; the whole file is left out, as it
    // gave the text to compare with.
    for (std::size_t cut = 5; cut < bytes.size(); ++cut) {
        std::u16string part = rtf::read(std::string_view(bytes).substr(0, cut)).plainText();
        if (!part.empty())
            part.pop_back();
        ASSERT_TRUE(full.starts_with(part)) << "cut at " << cut << ": " << text::toUtf8(part);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, Fixture,
                         testing::Values("richedit-1256", "libreoffice-html", "libreoffice-1256", "abiword", "pandoc"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // richedit-1256 is listed as richedit_1256; the parameter keeps its
                             // hyphen, since it names the file.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(FixtureFormats, RichEditStyle)
{
    const rtf::Document doc = rtf::read(fixture("richedit-1256.rtf"));
    // Paragraphs 0 and 2 are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(doc.paragraphs.size(), 6u);

    const rtf::ParagraphFormat& title = doc.paragraphFormat(0);
    EXPECT_EQ(title.align, rtf::Align::Center);
    EXPECT_EQ(title.direction, rtf::Direction::RightToLeft);
    ASSERT_EQ(doc.runsOf(0).size(), 1u);
    const rtf::CharFormat& heading = doc.runsOf(0)[0].format;
    EXPECT_EQ(doc.fontName(heading), "Simplified Arabic");
    // Sizes are in half points: 32 is 16 pt, and the body's 28 is 14 pt.
    EXPECT_EQ(heading.sizeHalfPoints, 32);
    EXPECT_TRUE(heading.bold);
    EXPECT_TRUE(heading.hasColor);
    EXPECT_EQ(heading.color, 0x800000u);
    EXPECT_EQ(heading.direction, rtf::Direction::RightToLeft);

    const rtf::ParagraphFormat& indented = doc.paragraphFormat(2);
    EXPECT_EQ(indented.align, rtf::Align::Justify);
    // A twip is a twentieth of a point, so 720 is half an inch. The first line's indent is
    // relative to the left one: 720 - 360 puts it at 360, a hanging indent. The spacing of 120 and
    // 240 is 6 pt and 12 pt.
    EXPECT_EQ(indented.leftIndentTwips, 720);
    EXPECT_EQ(indented.rightIndentTwips, 360);
    EXPECT_EQ(indented.firstIndentTwips, -360);
    EXPECT_EQ(indented.spaceBeforeTwips, 120);
    EXPECT_EQ(indented.spaceAfterTwips, 240);
    ASSERT_FALSE(doc.runsOf(2).empty());
    // The title's bold and colour must not carry over into the body.
    const rtf::CharFormat& body = doc.runsOf(2)[0].format;
    EXPECT_FALSE(body.bold);
    EXPECT_FALSE(body.hasColor);
    EXPECT_EQ(body.sizeHalfPoints, 28);

    const rtf::CharFormat* underlined = findRun(doc, "مسطرة");
    ASSERT_NE(underlined, nullptr);
    EXPECT_TRUE(underlined->underline);
    const rtf::CharFormat* italic = findRun(doc, "مائلة");
    ASSERT_NE(italic, nullptr);
    EXPECT_TRUE(italic->italic);
    const rtf::CharFormat* latin = findRun(doc, "Kitab");
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(doc.fontName(*latin), "Times New Roman");
    EXPECT_EQ(latin->direction, rtf::Direction::LeftToRight);
}

TEST(FixtureFormats, BoldAndItalicFromEveryWriter)
{
    // Each phrase is two words, so it is found only if the space between them stays in the same
    // run. The opposite flag is checked too, so that neither format leaks into the other.
    for (const char* name : {"libreoffice-html", "abiword", "pandoc"}) {
        const rtf::Document doc = rtf::read(fixture(std::string(name) + ".rtf"));
        const rtf::CharFormat* bold = findRun(doc, "كلمات بارزة");
        const rtf::CharFormat* italic = findRun(doc, "كلمات مائلة");
        ASSERT_NE(bold, nullptr) << name;
        ASSERT_NE(italic, nullptr) << name;
        EXPECT_TRUE(bold->bold) << name;
        EXPECT_FALSE(bold->italic) << name;
        EXPECT_TRUE(italic->italic) << name;
        EXPECT_FALSE(italic->bold) << name;
    }
}

TEST(FixtureFormats, LibreOfficeParagraphsAreRightToLeft)
{
    for (const char* name : {"libreoffice-html", "libreoffice-1256"}) {
        const rtf::Document doc = rtf::read(fixture(std::string(name) + ".rtf"));
        // Paragraphs count from 0, so this is the second one.
        EXPECT_EQ(doc.paragraphFormat(1).direction, rtf::Direction::RightToLeft) << name;
    }
}

}  // namespace
