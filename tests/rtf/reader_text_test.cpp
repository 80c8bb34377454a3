// The text the reader finds: escapes, Unicode and its fallbacks, code pages, marks,
// destinations, fields, footnotes and tables, each as a small RTF and the text it must give.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error/messages.h"
#include "rtf/reader.h"
#include "text/codepage.h"

namespace {

struct TextCase {
    // Becomes the last part of the test's name, so it must be unique within its table and consist
    // of letters, digits and underscores.
    const char* name;
    // A std::string and not a C string, because one of the inputs contains a zero byte.
    std::string rtf;
    std::string text;  // UTF-8 of the plain text
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Carries no state. The tables below all feed this one fixture, so a new case is a new row and
// needs no code.
class ReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(ReaderText, FindsText)
{
    // The RTF is added to the failure message, since the case's name alone doesn't show the input.
    EXPECT_EQ(text::toUtf8(rtf::read(GetParam().rtf).plainText()), GetParam().text) << GetParam().rtf;
}

// \- leaves no character, and \'zz loses just the backslash and quote because z is no hex digit.
// The literal with \x01 is split before "c", as a C++ hex escape would take that letter for
// another digit, and the zero byte is appended as a char because it would end a literal converted
// to a string.
const TextCase kEscapes[] = {
    {"symbols", R"({\rtf1 a\~b\-c\_d\{\}\\})", "a\u00A0bc\u2011d{}\\"},
    {"typography", R"({\rtf1 \lquote x\rquote \ldblquote y\rdblquote \emdash \endash \bullet})",
     "\u2018x\u2019\u201Cy\u201D\u2014\u2013\u2022"},
    {"spaces_and_marks", R"({\rtf1 \emspace\enspace\qmspace\zwj\zwnj\ltrmark\rtlmark})",
     "\u2003\u2002\u2005\u200D\u200C\u200E\u200F"},
    {"delimiter_space_is_consumed", R"({\rtf1 \b  two\b0 x})", " twox"},
    {"line_breaks_in_source_are_ignored", "{\\rtf1 a\r\nb\nc\rd}", "abcd"},
    {"backslash_newline_is_a_paragraph", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc"},
    {"raw_tab_and_control_bytes",
     std::string("{\\rtf1 a\tb\x01"
                 "c") +
         '\0' + "d}",
     "a\tbcd"},
    {"unknown_words_are_ignored", R"({\rtf1 a\foo b\bar12 c{\baz d}})", "abcd"},
    {"stray_quote", R"({\rtf1 a\'zz})", "azz"},
};
// The prefix keeps this table's tests apart from those of the other tables on the same fixture.
// The lambda names them after their cases, so a failure reads as a name and not as a number.
INSTANTIATE_TEST_SUITE_P(Escapes, ReaderText, testing::ValuesIn(kEscapes),
                         [](const auto& info) { return std::string(info.param.name); });

const TextCase kUnicode[] = {
    {"fallback_char_skipped", R"({\rtf1 \u1575?\u1604?})", "\u0627\u0644"},
    {"negative_is_upper_half", R"({\rtf1 \u-3913?})", "\uF0B7"},
    {"fallback_hex_skipped", R"({\rtf1 \u1575\'c7x})", "\u0627x"},
    {"uc2_skips_two", R"({\rtf1{\uc2\u228\'e8a}b})", "\u00E4b"},
    {"uc0_skips_none", R"({\rtf1\uc0\u1575\u1604 x})", "\u0627\u0644x"},
    {"uc_without_number_skips_one", R"({\rtf1\uc2{\uc\u1575??x}})", "\u0627?x"},
    {"uc_is_restored_after_group", R"({\rtf1{\uc0\u1575}\u1604?})", "\u0627\u0644"},
    {"fallback_ends_with_group", R"({\rtf1{\uc3\u1575}bc})", "\u0627bc"},
    {"fallback_stops_at_a_new_group", R"({\rtf1\uc3\u1575?{b}c})", "\u0627bc"},
    {"fallback_may_be_a_control_word", R"({\rtf1 \u1575\bullet x})", "\u0627x"},
    {"surrogate_pair", R"({\rtf1\uc0\u-10179\u-8704})", "\U0001F600"},
    {"lone_high_surrogate", R"({\rtf1\uc0\u-10179 x})", "\uFFFDx"},
    {"lone_low_surrogate", R"({\rtf1\uc0\u-8704 x})", "\uFFFDx"},
    {"out_of_range", R"({\rtf1\uc0\u99999 x\u-99999 y})", "\uFFFDx\uFFFDy"},
};
INSTANTIATE_TEST_SUITE_P(Unicode, ReaderText, testing::ValuesIn(kUnicode),
                         [](const auto& info) { return std::string(info.param.name); });

// A font's charset or \cpg wins over the document's code page, except charset 2, which falls back
// to the document's. In default_font_charset \deff1 comes before the font table, so the number has
// to be kept until font 1 is defined. With \ansi alone, byte 80 is the euro sign, as in
// Windows-1252.
const TextCase kCodePages[] = {
    {"ansicpg", R"({\rtf1\ansi\ansicpg1256 \'c7\'e1})", "\u0627\u0644"},
    // An escape is two digits: a digit after it is text, at a run's start and within it.
    {"digit_after_an_escape", R"({\rtf1\ansi\ansicpg1256 \'c71 x\'c7\'e12})", "\u06271 x\u0627\u06442"},
    {"ansi_default", R"({\rtf1\ansi \'e9\'80})", "\u00E9\u20AC"},
    {"font_charset_wins", R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset178 A;}{\f1\fnil\fcharset161 G;}}\f0\'c7\f1\'e1})",
     "\u0627\u03B1"},
    {"default_font_charset", R"({\rtf1\ansi\deff1{\fonttbl{\f0 X;}{\f1\fcharset204 C;}}\'c0})", "\u0410"},
    {"symbol_charset_uses_document_page", R"({\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fcharset2 Symbol;}}\f0\'c7})",
     "\u0627"},
    {"plain_returns_to_default_font", R"({\rtf1{\fonttbl{\f0\fcharset0 L;}{\f1\fcharset178 A;}}\f1\'c7\plain\'c7})",
     "\u0627\u00C7"},
    {"font_code_page", R"({\rtf1{\fonttbl{\f0\cpg1251 C;}}\f0\'c0})", "\u0410"},
    {"raw_eight_bit_text", "{\\rtf1\\ansicpg1256 \xC7\xE1}", "\u0627\u0644"},
    {"mac", R"({\rtf1\mac \'8e})", "\u00E9"},
};
INSTANTIATE_TEST_SUITE_P(CodePages, ReaderText, testing::ValuesIn(kCodePages),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes a count of copies, not a size, so that an input and its expected text can be repeated in
// step: 5000 copies of a 12-byte unit make 60000 bytes of RTF and must give 5000 copies of its
// five characters.
std::string repeated(const std::string& unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// Escapes and the text between them are read together; whatever may stand between or inside them
// still counts one escape at a time.
const TextCase kHexRuns[] = {
    {"run", R"({\rtf1\ansicpg1256 \'c7\'e1\'da\'d1\'c8\'ed\'c9})", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629"},
    {"fallback_takes_the_first_of_a_run", R"({\rtf1\ansicpg1256 \u1575\'c7\'e1\'da})", "\u0627\u0644\u0639"},
    {"uc2_fallback_takes_two_of_a_run", R"({\rtf1\ansicpg1256{\uc2\u1575\'c7\'e1\'da}})", "\u0627\u0639"},
    {"run_ends_at_a_bad_digit", R"({\rtf1\ansicpg1256 \'c7\'z1\'e1})", "\u0627z1\u0644"},
    {"run_ends_at_a_one_digit_escape", R"({\rtf1\ansicpg1256 \'c7\'e})", "\u0627"},
    {"run_ends_at_the_input", "{\\rtf1\\ansicpg1256 \\'c7\\'e1", "\u0627\u0644"},
    {"run_of_control_bytes", R"({\rtf1\ansicpg1256 \'c7\'01\'09\'e1})", "\u0627\t\u0644"},
    {"hidden_run", R"({\rtf1\ansicpg1256 {\v\'c7\'e1}\'da})", "\u0639"},
    {"run_split_by_a_font_change",
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset178 A;}{\f1\fcharset161 G;}}\f0\'c7\'e1\f1\'e1\'e1})",
     "\u0627\u0644\u03B1\u03B1"},
    {"run_with_text_and_source_lines_between", "{\\rtf1\\ansicpg1256 \\'c7\\'e1 ab\r\n\\'da\nc}",
     "\u0627\u0644 ab\u0639c"},
    {"run_ends_at_a_control_word", R"({\rtf1\ansicpg1256 \'c7 x\tab\'e1})", "\u0627 x\t\u0644"},
    {"run_after_a_fallback_in_text", R"({\rtf1\ansicpg1256 \u1575?b\'e1})", "\u0627b\u0644"},
    {"run_longer_than_the_reader_takes_at_once", "{\\rtf1\\ansicpg1256 " + repeated("\\'c7\\'e1 ab ", 5000) + "}",
     repeated("\u0627\u0644 ab ", 5000)},
    {"long_text_then_a_run", "{\\rtf1\\ansicpg1256 " + repeated("a", 40000) + "\\'c7}",
     repeated("a", 40000) + "\u0627"},
};
INSTANTIATE_TEST_SUITE_P(HexRuns, ReaderText, testing::ValuesIn(kHexRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Paragraphs are joined by newlines, so "a\par" gives "a\n": a full paragraph and an empty one
// after it. \page and \sect end a paragraph that has text but add nothing right after a mark, or
// page breaks would show up as blank lines. Hiding ends with the group or with \v0.
const TextCase kMarks[] = {
    {"empty", R"({\rtf1 })", ""},
    {"par", R"({\rtf1 a\par b})", "a\nb"},
    {"final_par_leaves_empty_paragraph", R"({\rtf1 a\par})", "a\n"},
    {"two_pars", R"({\rtf1 a\par\par})", "a\n\n"},
    {"tab_and_line", R"({\rtf1 a\tab b\line c})", "a\tb\u2028c"},
    {"page_ends_paragraph", R"({\rtf1 a\page b})", "a\nb"},
    {"page_after_par_adds_none", R"({\rtf1 a\par\page b\par\sect c})", "a\nb\nc"},
    {"hidden_text", R"({\rtf1 a{\v hidden}b\v c\v0 d})", "abd"},
};
INSTANTIATE_TEST_SUITE_P(Marks, ReaderText, testing::ValuesIn(kMarks),
                         [](const auto& info) { return std::string(info.param.name); });

// A star skips the whole group even before a known word such as \b, if that word is no
// destination; without a star an unknown word is dropped and its group shown. After \bin3 three of
// the four closing braces are data and the fourth ends the group. \chftn counts up in the body and
// repeats the current number inside the footnote. The footnotes come after the body, and the empty
// paragraph left by the last \par is dropped before them.
const TextCase kDestinations[] = {
    {"skipped",
     R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\header h}{\footerl f})"
     R"({\pict\wmetafile8 0102}{\object{\objdata 01}{\result{\pict 02}}}{\*\themedata 5a}a})",
     "a"},
    {"star_skips_unknown_with_nested_groups", R"({\rtf1 a{\*\unknown{x{y}}z}b})", "ab"},
    {"star_before_known_flag_skips_group", R"({\rtf1 a{\*\b x}b})", "ab"},
    {"group_of_unknown_word_is_shown", R"({\rtf1{\foo x}})", "x"},
    {"field_result_shown", R"({\rtf1{\field{\*\fldinst HYPERLINK "u"}{\fldrslt{link}}}})", "link"},
    {"field_instruction_without_star", R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 7}}})", "7"},
    {"list_numbers_kept", R"({\rtf1{\listtext 1.\tab}A\par{\pntext\'b7\tab}B})", "1.\tA\n\u00B7\tB"},
    {"legacy_numbering_definition_skipped", R"({\rtf1{\*\pn\pnlvlblt{\pntxtb \'b7}}x})", "x"},
    {"unicode_pair_takes_unicode_part", R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})", "uni"},
    {"font_and_colour_tables_are_not_text", R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}x})", "x"},
    {"bookmarks_skipped", R"({\rtf1{\*\bkmkstart b}x{\*\bkmkend b}})", "x"},
    {"binary_data_skipped", "{\\rtf1 a{\\*\\blipuid \\bin3 }}}}b\\bin2 {}c}", "abc"},
    {"binary_negative_length", R"({\rtf1 a\bin-5 x})", "ax"},
    {"footnotes_follow_the_text",
     R"({\rtf1 a\chftn{\footnote\pard\plain{\chftn} one}b\chftn{\footnote{\chftn} two\par}c\par})",
     "a1b2c\n1 one\n2 two"},
    {"footnote_in_last_paragraph", R"({\rtf1 a{\footnote n}})", "a\nn"},
};
INSTANTIATE_TEST_SUITE_P(Destinations, ReaderText, testing::ValuesIn(kDestinations),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells are joined by tabs and rows end in a newline. A tab is written when a later cell has text:
// "A\cell\cell C\cell\cell" gives "A\t\tC", with the empty cell between kept and the one at the
// end dropped. A \par just before \cell adds no line of its own. Rows of a nested table come out
// as lines ahead of the outer cell's text, and the \nonesttables group is left out so that its
// fallback isn't shown twice.
const TextCase kTables[] = {
    {"cells_and_rows",
     R"({\rtf1\trowd\cellx1\cellx2\pard\intbl A\cell B\cell\row\pard\intbl C\cell D\cell\row\pard after\par})",
     "A\tB\nC\tD\nafter\n"},
    {"empty_cells_between_kept_at_end_dropped", R"({\rtf1\trowd\pard\intbl A\cell\cell C\cell\cell\row})", "A\t\tC\n"},
    {"empty_first_cell", R"({\rtf1 intro\par\trowd\cellx1\cellx2\pard\intbl\cell B\cell\row})", "intro\n\tB\n"},
    {"cell_paragraph_ends_with_the_cell",
     R"({\rtf1{\trowd\cellx1\cellx2\intbl{\pard A\par}\cell{\pard B\par}\cell\intbl\row}})", "A\tB\n"},
    {"paragraphs_in_a_cell", R"({\rtf1\trowd\pard\intbl A\par B\cell C\cell\row})", "A\nB\tC\n"},
    {"empty_row_leaves_nothing", R"({\rtf1\trowd\pard\intbl A\cell\row\trowd\pard\intbl\cell\row after})", "A\nafter"},
    {"nested",
     R"({\rtf1\trowd\cellx5\pard\intbl\itap2 A\nestcell B\nestcell{\*\nesttableprops\trowd\cellx1\nestrow})"
     R"({\nonesttables fallback\par}\pard\intbl\itap1 outer\cell\row\pard\itap0 out\par})",
     "A\tB\nouter\nout\n"},
};
INSTANTIATE_TEST_SUITE_P(Tables, ReaderText, testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers what surrounds a name in the font table: charset bytes, inner groups such as \panose and
// \falt, stray spaces, entries without braces of their own, and a missing semicolon, where the
// group's end closes the name.
TEST(ReaderFonts, NamesInTheirOwnCodePageTrimmedAndWithoutAlternatives)
{
    const auto fontOf = [](const std::string& rtf) {
        const rtf::Document doc = rtf::read(rtf);
        const auto runs = doc.runsOf(0);
        // "no run" keeps a document without text apart from a run whose font has no name. The name
        // is copied because doc is gone once the lambda returns.
        return runs.empty() ? std::string("no run") : std::string(doc.fontName(runs[0].format));
    };
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl{\f0\fnil\fcharset178 \'c7\'e1;}}\f0 x})"), "\u0627\u0644");
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl{\f0\fswiss\fcharset0\fprq2{\*\panose 020b}  Arial ;}}\f0 x})"), "Arial");
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl{\f3 Liberation Serif{\*\falt Times New Roman};}}\f3 x})"), "Liberation Serif");
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1 Courier;}\f1 x})"), "Courier");
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl{\f0{\upr{A?;}{\*\ud{\uc0\u1575;}}}}}\f0 x})"), "\u0627");
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl{\f0 NoSemicolon}}\f0 x})"), "NoSemicolon");
    // A number missing from the table gives an empty name; it doesn't fall back to font 0, which
    // is defined here.
    EXPECT_EQ(fontOf(R"({\rtf1{\fonttbl{\f0 A;}}\f7 x})"), "");
}

TEST(ReaderRefuses, InputThatIsNotRtf)
{
    // The signature has to be an opening brace with \rtf directly after it, so "{ \rtf1 x}" is
    // refused for its space. The last entry passes its length of 8, since the leading zero byte
    // would otherwise make it an empty string and repeat the first entry.
    const std::vector<std::string> notRtf = {
        "", "   ", "hello", "{\\rt", "{rtf1}", "{ \\rtf1 x}", "\\rtf1", "<html>", std::string("\0{\\rtf1}", 8)};
    for (const std::string& bytes : notRtf)
        EXPECT_THROW(rtf::read(bytes), rtf::NotRtf) << bytes;

    // EXPECT_THROW would check the type alone; the exception is caught here so that its message
    // can be compared too. The input starts like a zip file.
    try {
        rtf::read("PK\x03\x04");
        // Reached when read returns without throwing; it records a failure and leaves the test.
        FAIL();
    } catch (const rtf::NotRtf& error) {
        EXPECT_EQ(error.what(), kitab::message::kNotRtf);
    }
}

TEST(ReaderRefuses, NothingThatStartsAsRtf)
{
    // White space, a UTF-8 byte order mark, or the mark followed by white space may come before
    // the brace. The first entry shows that neither a version number nor a closing brace is
    // needed, while "{\rt" in the test above is one letter too short.
    for (const std::string bytes :
         {"{\\rtf", " \r\n\t{\\rtf1 x}", "\xEF\xBB\xBF{\\rtf1 x}", "\xEF\xBB\xBF \n{\\rtf1 x}"})
        EXPECT_NO_THROW(rtf::read(bytes)) << bytes;
}

}  // namespace
