// The formatting the reader keeps: character formats of runs, and paragraph properties, with
// RTF's rule that a group's end restores both.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/codepage.h"
#include "rtf/reader.h"

namespace {

using rtf::Align;
using rtf::CharFormat;
using rtf::Direction;

std::string text(const rtf::Run& run) { return text::toUtf8(run.text); }

CharFormat format(std::string font, int size, bool bold = false, bool italic = false, bool underline = false)
{
    CharFormat f;
    f.font = std::move(font);
    f.sizeHalfPoints = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

TEST(ReaderRuns, FormatChangesStartRunsAndGroupsRestoreThem)
{
    const rtf::Document doc = rtf::read(
        R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset178 Simplified Arabic;}}{\colortbl;\red255\green0\blue0;})"
        R"(\f1\fs28\b\cf1\rtlch x{\i y}z\ul w\ulnone\b0 v\plain u})");
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 6u);

    CharFormat x = format("Simplified Arabic", 28, true);
    x.hasColor = true;
    x.color = 0xFF0000;
    x.direction = Direction::RightToLeft;
    CharFormat y = x;
    y.italic = true;
    CharFormat w = x;
    w.underline = true;
    CharFormat v = x;
    v.bold = false;
    const std::vector<std::pair<std::string, CharFormat>> expected = {
        {"x", x}, {"y", y}, {"z", x}, {"w", w}, {"v", v}, {"u", format("Arial", 24)},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(text(runs[i]), expected[i].first);
        EXPECT_EQ(runs[i].format, expected[i].second) << "run " << i;
    }
}

TEST(ReaderRuns, EqualFormatsShareOneRun)
{
    // Groups, repeated words and formats that end where they began make no new run.
    const rtf::Document doc = rtf::read(R"({\rtf1 a{b}{\b0 c}\b\b0 d{\i}e\f0\fs24 f})");
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(text(doc.paragraphs[0].runs[0]), "abcdef");
}

TEST(ReaderRuns, ToggleParameters)
{
    const rtf::Document doc = rtf::read(R"({\rtf1\b1\i1\ul1 a\b0\i0\ul0 b\b\i\uldb c})");
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].format, format("", 24, true, true, true));
    EXPECT_EQ(runs[1].format, format("", 24));
    EXPECT_EQ(runs[2].format, format("", 24, true, true, true));
}

TEST(ReaderRuns, Colours)
{
    // The first entry is the "auto" colour when empty; \cf past the table means none.
    const auto colourOf = [](const std::string& table, const std::string& cf) {
        const rtf::Document doc = rtf::read("{\\rtf1{\\colortbl" + table + "}" + cf + " x}");
        const CharFormat& f = doc.paragraphs.at(0).runs.at(0).format;
        return f.hasColor ? static_cast<long>(f.color) : -1L;
    };
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", "\\cf1"), 0x010203);
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", "\\cf0"), -1);
    EXPECT_EQ(colourOf("\\red0\\green0\\blue128;", "\\cf0"), 0x000080);
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", "\\cf2"), -1);
    EXPECT_EQ(colourOf(";\\red999\\green-4\\blue3;", "\\cf1"), 0xFF0003);
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", ""), -1);
}

TEST(ReaderRuns, FontSizes)
{
    const auto sizeOf = [](const std::string& words) {
        return rtf::read("{\\rtf1" + words + " x}").paragraphs.at(0).runs.at(0).format.sizeHalfPoints;
    };
    EXPECT_EQ(sizeOf(""), 24);
    EXPECT_EQ(sizeOf("\\fs28"), 28);
    EXPECT_EQ(sizeOf("\\fs0"), 24);
    EXPECT_EQ(sizeOf("\\fs-10"), 24);
    EXPECT_EQ(sizeOf("\\fs99999999999999999999"), 3276);
}

TEST(ReaderRuns, RightToLeftVariantsCountInRightToLeftText)
{
    const auto runOf = [](const std::string& words) {
        return rtf::read("{\\rtf1{\\fonttbl{\\f0 Latin;}{\\f1\\fcharset178 Arabic;}}" + words + " x}")
            .paragraphs.at(0)
            .runs.at(0)
            .format;
    };
    const CharFormat plain = format("Latin", 24);
    CharFormat bold = plain;
    bold.bold = true;
    CharFormat rtlBold = bold;
    rtlBold.direction = Direction::RightToLeft;
    CharFormat rtlPlain = plain;
    rtlPlain.direction = Direction::RightToLeft;
    CharFormat rtlArabic = format("Arabic", 32, false, true);
    rtlArabic.direction = Direction::RightToLeft;

    EXPECT_EQ(runOf("\\ltrch \\rtlch\\ab"), rtlBold);                   // LibreOffice
    EXPECT_EQ(runOf("\\rtlch\\b"), rtlBold);                             // the rich-edit control
    EXPECT_EQ(runOf("\\rtlch\\fcs1\\ab\\af1 \\ltrch\\fcs0\\b\\f0"), bold);  // Word
    EXPECT_EQ(runOf("\\b\\rtlch\\ab0"), rtlPlain);
    EXPECT_EQ(runOf("\\rtlch\\af1\\afs32\\ai"), rtlArabic);
    EXPECT_EQ(runOf("\\af1\\afs32\\ai"), plain);
    EXPECT_EQ(runOf("\\rtlch\\af1\\afs32\\ai\\plain"), plain);

    // Bytes are read in the code page of the font that shows them.
    const std::string fonts = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 L;}{\\f1\\fcharset178 A;}}\\f0\\af1";
    EXPECT_EQ(text::toUtf8(rtf::read(fonts + "\\rtlch\\'c7\\ltrch\\'c7}").plainText()), "\u0627\u00C7");
}

struct Para {
    Align align;
    Direction direction;
    int left, right, first, before, after;
};

void expectPara(const rtf::Paragraph& p, const Para& e, int index)
{
    EXPECT_EQ(p.align, e.align) << "paragraph " << index;
    EXPECT_EQ(p.direction, e.direction) << "paragraph " << index;
    EXPECT_EQ(p.leftIndentTwips, e.left) << "paragraph " << index;
    EXPECT_EQ(p.rightIndentTwips, e.right) << "paragraph " << index;
    EXPECT_EQ(p.firstIndentTwips, e.first) << "paragraph " << index;
    EXPECT_EQ(p.spaceBeforeTwips, e.before) << "paragraph " << index;
    EXPECT_EQ(p.spaceAfterTwips, e.after) << "paragraph " << index;
}

TEST(ReaderParagraphs, PropertiesLastUntilPard)
{
    const rtf::Document doc =
        rtf::read(R"({\rtf1\pard\rtlpar\qr\li100\ri200\fi-50\sb10\sa20 a\par b\par\pard c\par\ltrpar\qj d})");
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    const Para set{Align::Right, Direction::RightToLeft, 100, 200, -50, 10, 20};
    expectPara(doc.paragraphs[0], set, 0);
    expectPara(doc.paragraphs[1], set, 1);
    expectPara(doc.paragraphs[2], {Align::Left, Direction::LeftToRight, 0, 0, 0, 0, 0}, 2);
    expectPara(doc.paragraphs[3], {Align::Justify, Direction::LeftToRight, 0, 0, 0, 0, 0}, 3);
}

TEST(ReaderParagraphs, Alignments)
{
    const std::vector<std::pair<std::string, Align>> cases = {
        {"\\ql", Align::Left}, {"\\qr", Align::Right}, {"\\qc", Align::Center},
        {"\\qj", Align::Justify}, {"\\qd", Align::Justify}, {"\\qc\\pard", Align::Left},
    };
    for (const auto& [words, align] : cases)
        EXPECT_EQ(rtf::read("{\\rtf1" + words + " x\\par}").paragraphs.at(0).align, align) << words;
}

TEST(ReaderParagraphs, GroupsRestoreThem)
{
    const rtf::Document doc = rtf::read(R"({\rtf1\qc\rtlpar a\par{\pard\qr\li5 b\par}c\par})");
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    expectPara(doc.paragraphs[0], {Align::Center, Direction::RightToLeft, 0, 0, 0, 0, 0}, 0);
    expectPara(doc.paragraphs[1], {Align::Right, Direction::LeftToRight, 5, 0, 0, 0, 0}, 1);
    expectPara(doc.paragraphs[2], {Align::Center, Direction::RightToLeft, 0, 0, 0, 0, 0}, 2);
}

TEST(ReaderParagraphs, TheMarkDecides)
{
    // The properties in force at \par are the paragraph's; a paragraph without a mark keeps
    // those it was written with, and the empty one after the last mark those at the end.
    const rtf::Document doc = rtf::read(R"({\rtf1 a\qc\par{\qr b}\par{\qj c}})");
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[0].align, Align::Center);
    EXPECT_EQ(doc.paragraphs[1].align, Align::Center);
    EXPECT_EQ(doc.paragraphs[2].align, Align::Justify);

    const rtf::Document trailing = rtf::read(R"({\rtf1 a\par\pard\rtlpar\qr})");
    ASSERT_EQ(trailing.paragraphs.size(), 2u);
    EXPECT_EQ(trailing.paragraphs[1].align, Align::Right);
    EXPECT_EQ(trailing.paragraphs[1].direction, Direction::RightToLeft);
}

TEST(ReaderParagraphs, IndentsAreKeptInRange)
{
    const rtf::Document doc = rtf::read(R"({\rtf1\li-99999999999\ri99999\fi-99999\sb-5\sa99999 x})");
    expectPara(doc.paragraphs.at(0), {Align::Left, Direction::LeftToRight, -31680, 31680, -31680, 0, 31680}, 0);
}

}  // namespace
