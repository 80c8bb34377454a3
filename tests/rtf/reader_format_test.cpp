// The formatting the reader keeps: character formats of runs, and paragraph properties, with
// RTF's rule that a group's end restores both.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rtf/reader.h"
#include "text/codepage.h"

namespace {

using rtf::Align;
using rtf::CharFormat;
using rtf::Direction;

// A run's format with its font by name, as the tests state it.
struct Format {
    // Held by name because a font index has meaning within one document's font table, and the
    // expected formats are built without any document.
    std::string font;
    CharFormat rest;  // its font index unset

    // Compares the name and each field of CharFormat, so an attribute that leaks into a run fails
    // a test even if that test never names the attribute.
    bool operator==(const Format&) const = default;
};

// Builds an expected format. Colour, direction and the font index keep CharFormat's defaults, so a
// test that expects another colour or direction sets it on rest afterwards.
Format format(std::string font, std::uint16_t size, bool bold = false, bool italic = false, bool underline = false)
{
    CharFormat f;
    f.sizeHalfPoints = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return {std::move(font), f};
}

// Turns a run's format into the form that format() builds, so the two can be compared with ==.
Format formatOf(const rtf::Document& doc, const rtf::RunView& run)
{
    CharFormat rest = run.format;
    // The name has taken the index's place. Left in, the index would make equal formats differ,
    // since format() never sets one.
    rest.font = rtf::kNoFont;
    return {std::string(doc.fontName(run.format)), rest};
}

std::string text(const rtf::RunView& run)
{
    // The qualifier before :: is looked up among namespaces and types, so it finds the namespace
    // text although this function has the same name.
    return text::toUtf8(run.text);
}

// The first run of a one-paragraph document.
Format firstFormat(const std::string& rtf)
{
    const rtf::Document doc = rtf::read(rtf);
    const auto runs = doc.runsOf(0);
    // An ASSERT macro needs a function returning void, so a missing run is reported by an
    // exception, which fails the calling test before runs[0] is touched.
    if (runs.empty())
        throw std::runtime_error("no run in " + rtf);
    // The result owns its font name as a std::string, so it stays valid after doc is destroyed on
    // return.
    return formatOf(doc, runs[0]);
}

// One paragraph walks through six runs: a group adds italic for y and its end takes it away again
// for z, then single words change underline and bold, and \plain drops everything at once.
TEST(ReaderRuns, FormatChangesStartRunsAndGroupsRestoreThem)
{
    const rtf::Document doc =
        rtf::read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset178 Simplified Arabic;}}{\colortbl;\red255\green0\blue0;})"
                  R"(\f1\fs28\b\cf1\rtlch x{\i y}z\ul w\ulnone\b0 v\plain u})");
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const auto runs = doc.runsOf(0);
    // An ASSERT, because the loop below indexes runs by the expected list and would read past the
    // end if there were fewer.
    ASSERT_EQ(runs.size(), 6u);

    Format x = format("Simplified Arabic", 28, true);
    x.rest.hasColor = true;
    // Colours are packed as 0xRRGGBB. \cf1 picks the second table entry, since the lone semicolon
    // at the start of the table is entry 0.
    x.rest.color = 0xFF0000;
    x.rest.direction = Direction::RightToLeft;
    Format y = x;
    y.rest.italic = true;
    Format w = x;
    w.rest.underline = true;
    Format v = x;
    v.rest.bold = false;
    // z expects the very format of x, so six runs share five distinct formats. After \plain, u is
    // back to font 0 and 24 half-points, with neither colour nor right-to-left direction.
    const std::vector<std::pair<std::string, Format>> expected = {
        {"x", x}, {"y", y}, {"z", x}, {"w", w}, {"v", v}, {"u", format("Arial", 24)},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(text(runs[i]), expected[i].first);
        EXPECT_EQ(formatOf(doc, runs[i]), expected[i].second) << "run " << i;
    }
    // Each distinct format is stored once, however many runs use it.
    EXPECT_EQ(doc.charFormats.size(), 5u);
    EXPECT_EQ(doc.fonts.size(), 2u);
}

TEST(ReaderRuns, EqualFormatsShareOneRun)
{
    // Groups, repeated words and formats that end where they began make no new run.
    const rtf::Document doc = rtf::read(R"({\rtf1 a{b}{\b0 c}\b\b0 d{\i}e\f0\fs24 f})");
    // \b\b0 and {\i} enclose no text, \f0 has no table to name a font from, and \fs24 repeats the
    // default size, so f is still written in the format of a.
    ASSERT_EQ(doc.runsOf(0).size(), 1u);
    EXPECT_EQ(text(doc.runsOf(0)[0]), "abcdef");

    // Two font numbers of one name are one font.
    const rtf::Document twice = rtf::read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Arial ;}}\f0 a\f1 b})");
    // The space before the semicolon is trimmed from the second name, which makes both entries
    // "Arial" and lets a and b join in one run.
    ASSERT_EQ(twice.runsOf(0).size(), 1u);
    EXPECT_EQ(twice.fonts.size(), 1u);
}

// \uc alone skips one fallback byte in a font's name as it does in the text.
TEST(ReaderFonts, UcWithoutANumberSkipsOneInAFontName)
{
    const rtf::Document doc = rtf::read(R"({\rtf1{\fonttbl{\f0\uc2{\uc\u1575?B;}}}\f0 a})");
    ASSERT_EQ(doc.fonts.size(), 1u);
    EXPECT_EQ(doc.fonts[0], "\u0627B");
}

TEST(ReaderRuns, ToggleParameters)
{
    const rtf::Document doc = rtf::read(R"({\rtf1\b1\i1\ul1 a\b0\i0\ul0 b\b\i\uldb c})");
    const auto runs = doc.runsOf(0);
    ASSERT_EQ(runs.size(), 3u);
    // With no font table the name is empty, and with no \fs the size is 24 half-points, which is
    // 12 points.
    EXPECT_EQ(formatOf(doc, runs[0]), format("", 24, true, true, true));
    EXPECT_EQ(formatOf(doc, runs[1]), format("", 24));
    EXPECT_EQ(formatOf(doc, runs[2]), format("", 24, true, true, true));
}

TEST(ReaderRuns, Colours)
{
    // The first entry is the "auto" colour when empty; \cf past the table means none.
    const auto colourOf = [](const std::string& table, const std::string& cf) {
        const CharFormat f = firstFormat("{\\rtf1{\\colortbl" + table + "}" + cf + " x}").rest;
        // Minus one stands for "no colour". It lies outside the 24-bit range, so a run without
        // colour can't be mistaken for one that is explicitly black.
        return f.hasColor ? static_cast<long>(f.color) : -1L;
    };
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", "\\cf1"), 0x010203);
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", "\\cf0"), -1);
    // Here entry 0 has components of its own, so \cf0 is a real colour and not "auto".
    EXPECT_EQ(colourOf("\\red0\\green0\\blue128;", "\\cf0"), 0x000080);
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", "\\cf2"), -1);
    // Components are clamped one by one to 0..255: 999 becomes FF and -4 becomes 00, while blue
    // keeps its 3.
    EXPECT_EQ(colourOf(";\\red999\\green-4\\blue3;", "\\cf1"), 0xFF0003);
    EXPECT_EQ(colourOf(";\\red1\\green2\\blue3;", ""), -1);
}

TEST(ReaderRuns, FontSizes)
{
    const auto sizeOf = [](const std::string& words) {
        return firstFormat("{\\rtf1" + words + " x}").rest.sizeHalfPoints;
    };
    EXPECT_EQ(sizeOf(""), 24);
    EXPECT_EQ(sizeOf("\\fs28"), 28);
    // Zero and negative sizes fall back to the default of 24; they are not raised to the smallest
    // size.
    EXPECT_EQ(sizeOf("\\fs0"), 24);
    EXPECT_EQ(sizeOf("\\fs-10"), 24);
    // Twenty nines don't fit in 64 bits, so the number has to saturate while its digits are read.
    // The size then stops at its upper limit of 3276 half-points.
    EXPECT_EQ(sizeOf("\\fs99999999999999999999"), 3276);
}

// The associated words (\ab, \ai, \af, \afs) are kept beside the plain ones, and the direction in
// force picks between them. Without \deff, font 0 is the default, hence "Latin" in the plain
// format.
TEST(ReaderRuns, RightToLeftVariantsCountInRightToLeftText)
{
    const auto runOf = [](const std::string& words) {
        return firstFormat("{\\rtf1{\\fonttbl{\\f0 Latin;}{\\f1\\fcharset178 Arabic;}}" + words + " x}");
    };
    const Format plain = format("Latin", 24);
    Format bold = plain;
    bold.rest.bold = true;
    Format rtlBold = bold;
    rtlBold.rest.direction = Direction::RightToLeft;
    Format rtlPlain = plain;
    rtlPlain.rest.direction = Direction::RightToLeft;
    Format rtlArabic = format("Arabic", 32, false, true);
    rtlArabic.rest.direction = Direction::RightToLeft;

    EXPECT_EQ(runOf("\\ltrch \\rtlch\\ab"), rtlBold);                       // LibreOffice
    // No associated word has been given, so the plain \b counts in right-to-left text too.
    EXPECT_EQ(runOf("\\rtlch\\b"), rtlBold);                                // the rich-edit control
    EXPECT_EQ(runOf("\\rtlch\\fcs1\\ab\\af1 \\ltrch\\fcs0\\b\\f0"), bold);  // Word
    // \ab0 is an explicit "off" and overrides the plain \b once the direction is right to left.
    EXPECT_EQ(runOf("\\b\\rtlch\\ab0"), rtlPlain);
    EXPECT_EQ(runOf("\\rtlch\\af1\\afs32\\ai"), rtlArabic);
    // The same words as in the case above but without \rtlch: they are remembered, yet have no
    // effect on left-to-right Latin text.
    EXPECT_EQ(runOf("\\af1\\afs32\\ai"), plain);
    EXPECT_EQ(runOf("\\rtlch\\af1\\afs32\\ai\\plain"), plain);

    // Bytes are read in the code page of the font that shows them.
    const std::string fonts = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 L;}{\\f1\\fcharset178 A;}}\\f0\\af1";
    // The same byte C7 gives two letters: after \rtlch the font is f1 with the Arabic charset,
    // after \ltrch it is f0 with charset 0.
    EXPECT_EQ(text::toUtf8(rtf::read(fonts + "\\rtlch\\'c7\\ltrch\\'c7}").plainText()), "\u0627\u00C7");
}

// Word processors set Arabic letters in the associated bold and italic whichever direction word
// came last, as LibreOffice writes them (\rtlch\ab \ltrch\loch); Latin letters keep the plain ones.
TEST(ReaderRuns, ArabicLettersTakeTheAssociatedBoldAndItalicAfterLtrch)
{
    // Font, size and direction are left out on purpose: the cases below are about bold and italic
    // alone.
    struct Shown {
        std::string text;
        bool bold;
        bool italic;
        bool operator==(const Shown&) const = default;
    };
    const auto runsOf = [](const std::string& body) {
        const rtf::Document doc = rtf::read("{\\rtf1\\ansi\\ansicpg1256 " + body + "}");
        std::vector<Shown> runs;
        for (const rtf::RunView run : doc.runsOf(0)) {
            // Neighbouring runs that agree in both flags are joined, so a split caused by another
            // attribute doesn't change the expected list.
            if (!runs.empty() && runs.back().bold == run.format.bold && runs.back().italic == run.format.italic)
                runs.back().text += text::toUtf8(run.text);
            else
                runs.push_back({text::toUtf8(run.text), run.format.bold, run.format.italic});
        }
        return runs;
    };
    // A space goes with the letters before it: in the first case the four Arabic letters and their
    // space are bold and italic, then "Qt " is plain, then the last letter is bold and italic
    // again.
    const struct {
        const char* what;
        std::string body;
        std::vector<Shown> expected;
    } cases[] = {
        {"LibreOffice's complex-script bold and italic",
         "{\\rtlch\\ab\\ai \\ltrch\\loch \\'c8\\'c7\\'d1\\'d2 Qt \\u1576?}",
         {{"بارز ", true, true}, {"Qt ", false, false}, {"ب", true, true}}},
        {"the same in \\u escapes, a character at a time",
         "{\\rtlch\\ab \\ltrch\\loch \\u1576?\\u1575? x}",
         {{"با ", true, false}, {"x", false, false}}},
        {"complex-script bold off under a plain bold",
         "{\\b\\rtlch\\ab0 \\ltrch \\'c8\\'c7 Qt}",
         {{"با ", false, false}, {"Qt", true, false}}},
        {"no associated word: the plain bold for all text", "{\\b \\'c8\\'c7 Qt}", {{"با Qt", true, false}}},
        {"the text after the group as it was",
         "{\\rtlch\\ab \\ltrch \\'c8}\\'c7",
         {{"ب", true, false}, {"ا", false, false}}},
    };
    for (const auto& c : cases) {
        const std::vector<Shown> got = runsOf(c.body);
        EXPECT_TRUE(got == c.expected) << c.what;
    }
}

struct Para {
    Align align;
    Direction direction;
    // All five are twips, a twentieth of a point. They are filled by position, so two swapped
    // values in a test would still compile.
    int left, right, first, before, after;
};

// Uses EXPECT so that one call reports all the properties that differ; the index serves the
// messages alone.
void expectPara(const rtf::ParagraphFormat& p, const Para& e, int index)
{
    EXPECT_EQ(p.align, e.align) << "paragraph " << index;
    EXPECT_EQ(p.direction, e.direction) << "paragraph " << index;
    EXPECT_EQ(p.leftIndentTwips, e.left) << "paragraph " << index;
    EXPECT_EQ(p.rightIndentTwips, e.right) << "paragraph " << index;
    EXPECT_EQ(p.firstIndentTwips, e.first) << "paragraph " << index;
    EXPECT_EQ(p.spaceBeforeTwips, e.before) << "paragraph " << index;
    EXPECT_EQ(p.spaceAfterTwips, e.after) << "paragraph " << index;
}

// Paragraph b has no words of its own and inherits the set of a. \pard clears it for c, and \qj
// then changes the alignment of d, which ends without a mark.
TEST(ReaderParagraphs, PropertiesLastUntilPard)
{
    const rtf::Document doc =
        rtf::read(R"({\rtf1\pard\rtlpar\qr\li100\ri200\fi-50\sb10\sa20 a\par b\par\pard c\par\ltrpar\qj d})");
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    const Para set{Align::Right, Direction::RightToLeft, 100, 200, -50, 10, 20};
    expectPara(doc.paragraphFormat(0), set, 0);
    expectPara(doc.paragraphFormat(1), set, 1);
    expectPara(doc.paragraphFormat(2), {Align::Left, Direction::LeftToRight, 0, 0, 0, 0, 0}, 2);
    expectPara(doc.paragraphFormat(3), {Align::Justify, Direction::LeftToRight, 0, 0, 0, 0, 0}, 3);
    EXPECT_EQ(doc.paragraphFormats.size(), 3u);  // each stored once
}

TEST(ReaderParagraphs, Alignments)
{
    // \qd is reported as Justify, having no value of its own, and \pard takes back an alignment
    // given just before it.
    const std::vector<std::pair<std::string, Align>> cases = {
        {"\\ql", Align::Left},    {"\\qr", Align::Right},   {"\\qc", Align::Center},
        {"\\qj", Align::Justify}, {"\\qd", Align::Justify}, {"\\qc\\pard", Align::Left},
    };
    for (const auto& [words, align] : cases)
        EXPECT_EQ(rtf::read("{\\rtf1" + words + " x\\par}").paragraphFormat(0).align, align) << words;
}

TEST(ReaderParagraphs, GroupsRestoreThem)
{
    const rtf::Document doc = rtf::read(R"({\rtf1\qc\rtlpar a\par{\pard\qr\li5 b\par}c\par})");
    // Three marks make four paragraphs: the last is the empty one after the final \par.
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    expectPara(doc.paragraphFormat(0), {Align::Center, Direction::RightToLeft, 0, 0, 0, 0, 0}, 0);
    // \pard inside the group also dropped \rtlpar, so b is left to right. The closing brace brings
    // back centring and direction for c.
    expectPara(doc.paragraphFormat(1), {Align::Right, Direction::LeftToRight, 5, 0, 0, 0, 0}, 1);
    expectPara(doc.paragraphFormat(2), {Align::Center, Direction::RightToLeft, 0, 0, 0, 0, 0}, 2);
}

TEST(ReaderParagraphs, TheMarkDecides)
{
    // The properties in force at \par are the paragraph's; a paragraph without a mark keeps
    // those it was written with, and the empty one after the last mark those at the end.
    const rtf::Document doc = rtf::read(R"({\rtf1 a\qc\par{\qr b}\par{\qj c}})");
    // \qc comes after the letter a but before its mark, so it counts. The group around b has
    // closed before \par, so \qr is gone by then. c has no mark and keeps \qj although its group
    // has closed.
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphFormat(0).align, Align::Center);
    EXPECT_EQ(doc.paragraphFormat(1).align, Align::Center);
    EXPECT_EQ(doc.paragraphFormat(2).align, Align::Justify);

    const rtf::Document trailing = rtf::read(R"({\rtf1 a\par\pard\rtlpar\qr})");
    ASSERT_EQ(trailing.paragraphs.size(), 2u);
    EXPECT_EQ(trailing.paragraphFormat(1).align, Align::Right);
    EXPECT_EQ(trailing.paragraphFormat(1).direction, Direction::RightToLeft);
}

TEST(ReaderParagraphs, IndentsAreKeptInRange)
{
    const rtf::Document doc = rtf::read(R"({\rtf1\li-99999999999\ri99999\fi-99999\sb-5\sa99999 x})");
    // Indents are clamped to -31680..31680, which leaves room for hanging first lines, while
    // spacing is clamped to 0..31680, so \sb-5 becomes 0.
    expectPara(doc.paragraphFormat(0), {Align::Left, Direction::LeftToRight, -31680, 31680, -31680, 0, 31680}, 0);
}

}  // namespace
