// The tokenizer on its own: each small input and the tokens it must give, written one a word
// ("{", "}", "\fs24", "sym ~", "hex c7", "text ab", "bin ab"), and the text runs the reader takes
// in one go, which must read every escape as next() does.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rtf/tokenizer.h"

namespace {

std::string describe(const rtf::Token& token)
{
    using Kind = rtf::Token::Kind;
    switch (token.kind) {
    case Kind::GroupStart: return "{";
    case Kind::GroupEnd: return "}";
    case Kind::Word:
        return "\\" + (token.text.empty() ? std::string("<nameless>") : std::string(token.text)) +
               (token.hasParameter ? std::to_string(token.parameter) : "");
    // A line break is spelled as a backslash and an n, so it can't split the description over two
    // lines.
    case Kind::Symbol: return token.value == '\n' ? "sym \\n" : "sym " + std::string(1, static_cast<char>(token.value));
    case Kind::HexByte: {
        // Two digits and the terminating zero; %02x pads, so the value 0x0c reads "0c".
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", token.value);
        return "hex " + std::string(hex);
    }
    case Kind::Text: return "text " + std::string(token.text);
    case Kind::Binary: return "bin " + std::string(token.text);
    case Kind::End: return "end";
    }
    return "?";
}

// Runs the tokenizer to its End token, which is left out of the list; empty input therefore gives
// an empty list.
std::vector<std::string> tokensOf(std::string_view input)
{
    rtf::Tokenizer tokens(input);
    std::vector<std::string> out;
    for (rtf::Token token = tokens.next(); token.kind != rtf::Token::Kind::End; token = tokens.next())
        out.push_back(describe(token));
    return out;
}

struct TokenCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string input;
    std::vector<std::string> tokens;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of the struct.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class Tokens : public testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, AreWhatTheInputSays)
{
    EXPECT_EQ(tokensOf(GetParam().input), GetParam().tokens) << GetParam().input;
}

// Has to stand before kCases, which reads it during initialization: objects in one source file are
// initialized in the order they are defined.
const std::string kLongestName(rtf::kMaxKeywordLength, 'a');

// Inputs are C++ literals, so each doubled backslash is one in the RTF. In "\bin3 {}\x" the space
// ends the word, the next three bytes "{}\" are data, and the "x" after them is text again.
// Numbers outside the int range stick at its ends, as 99999999999 gives 2147483647.
const TokenCase kCases[] = {
    // Groups and text.
    {"groups_around_text", "{ab{c}}", {"{", "text ab", "{", "text c", "}", "}"}},
    {"unbalanced_edges_are_passed_on", "}x{", {"}", "text x", "{"}},
    {"empty_input", "", {}},
    {"line_breaks_only_wrap_the_source", "a\r\nb\nc", {"text a", "text b", "text c"}},
    {"text_keeps_spaces", " a b ", {"text  a b "}},
    // Control words.
    {"word_and_its_delimiter", "\\b x", {"\\b", "text x"}},
    {"only_one_space_is_the_delimiter", "\\b  x", {"\\b", "text  x"}},
    {"word_ends_at_a_non_letter", "\\par}", {"\\par", "}"}},
    {"parameter", "\\fs24x", {"\\fs24", "text x"}},
    {"negative_parameter", "\\u-3913?", {"\\u-3913", "text ?"}},
    {"minus_without_digits_is_text", "\\li-x", {"\\li", "text -x"}},
    {"parameter_saturates_high", "\\fs99999999999 x", {"\\fs2147483647", "text x"}},
    {"parameter_saturates_low", "\\li-99999999999 x", {"\\li-2147483648", "text x"}},
    {"longest_name_is_kept", "\\" + kLongestName + " x", {"\\" + kLongestName, "text x"}},
    {"longer_name_is_nameless", "\\" + kLongestName + "a1 x", {"\\<nameless>1", "text x"}},
    {"uc_without_number", "\\uc\\u1575?", {"\\uc", "\\u1575", "text ?"}},
    {"uc_with_number", "\\uc0\\uc2 x", {"\\uc0", "\\uc2", "text x"}},
    // Symbols.
    {"escaped_specials", "\\{\\}\\\\\\~\\-\\_\\*", {"sym {", "sym }", "sym \\", "sym ~", "sym -", "sym _", "sym *"}},
    {"backslash_line_break_is_a_paragraph", "\\\na\\\r\nb", {"sym \\n", "text a", "sym \\n", "text b"}},
    {"backslash_at_the_end", "a\\", {"text a"}},
    // \'hh escapes.
    {"hex_byte", "\\'c7", {"hex c7"}},
    {"hex_upper_case", "\\'C7\\'fF", {"hex c7", "hex ff"}},
    {"hex_reads_two_digits_only", "\\'c71 x", {"hex c7", "text 1 x"}},
    {"hex_with_one_digit", "\\'cz", {"hex 0c", "text z"}},
    {"hex_with_one_digit_at_the_end", "\\'c", {"hex 0c"}},
    {"stray_quote", "\\'zz", {"sym '", "text zz"}},
    {"stray_quote_at_the_end", "\\'", {"sym '"}},
    // \bin: its bytes are data, braces and backslashes included.
    {"bin_data_is_not_rtf", "\\bin3 {}\\x", {"bin {}\\", "text x"}},
    {"bin_cut_short_by_the_end", "\\bin5 ab", {"bin ab"}},
    {"bin_zero", "\\bin0 x", {"bin ", "text x"}},
    {"bin_negative_takes_nothing", "\\bin-2 x", {"bin ", "text x"}},
    {"bin_without_number_takes_nothing", "\\bin x", {"bin ", "text x"}},
    {"bin_inside_a_group", "{\\bin1}}", {"{", "bin }", "}"}},
};
INSTANTIATE_TEST_SUITE_P(Table, Tokens, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text run taken at once, then what next() gives after it.
struct RunCase {
    const char* name;
    std::string input;
    std::string run;
    // Written as describe() gives it; "end" can appear here, though tokensOf() drops it.
    std::string after;  // the next token, described
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextRuns : public testing::TestWithParam<RunCase> {};

// takeText() reports how many bytes it wrote, and the string is built from that count. A case's
// run must be shorter than the 64-byte buffer, or it would stop for lack of room instead of at the
// token under test.
TEST_P(TextRuns, ReadEscapesAsTheTokensDo)
{
    const RunCase& c = GetParam();
    rtf::Tokenizer tokens(c.input);
    char out[64];
    const std::size_t taken = tokens.takeText(out);
    EXPECT_EQ(std::string(out, taken), c.run) << c.input;
    EXPECT_EQ(describe(tokens.next()), c.after) << c.input;
}

// Some expected runs are split into adjacent literals because a C++ hex escape swallows every hex
// digit after it: "\xc71" would be one escape, while "\xc7" "1" is two bytes. "\x0cz" needs no
// split, as z is no hex digit.
const RunCase kRuns[] = {
    {"plain_and_escapes", "\\'c7\\'e1 ab\\'cd}", "\xc7\xe1 ab\xcd", "}"},
    {"escape_reads_two_digits_only", "\\'c71 x{",
     "\xc7"
     "1 x",
     "{"},
    {"escape_with_one_digit", "\\'cz", "\x0cz", "end"},
    {"line_breaks_are_passed_over", "a\r\n\\'c7\nb\\par",
     "a\xc7"
     "b",
     "\\par"},
    {"stops_at_a_control_word", "ab\\b x", "ab", "\\b"},
    {"stops_at_a_stray_quote", "ab\\'zz", "ab", "sym '"},
    {"stops_at_a_symbol", "ab\\~", "ab", "sym ~"},
};
INSTANTIATE_TEST_SUITE_P(Table, TextRuns, testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Room is counted in bytes written, not source characters: the four characters of \'c7 fill one
// place, so the second call fits the escape and the "d" into two.
TEST(TextRun, StopsWhenItsBufferIsFullAndGoesOnFromThere)
{
    rtf::Tokenizer tokens("ab\\'c7d");
    char out[2];
    ASSERT_EQ(tokens.takeText(out), 2u);
    EXPECT_EQ(std::string(out, 2), "ab");
    ASSERT_EQ(tokens.takeText(out), 2u);
    EXPECT_EQ(std::string(out, 2), "\xc7"
                                   "d");
    // A count of zero with room left means no text comes next; next() then tells what does, here
    // the end.
    EXPECT_EQ(tokens.takeText(out), 0u);
    EXPECT_EQ(tokens.next().kind, rtf::Token::Kind::End);
}

}  // namespace
