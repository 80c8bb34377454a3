#include "rtf/tokenizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace rtf {
namespace {

constexpr bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 for the bytes that are not hexadecimal digits.
constexpr auto kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
        values[static_cast<std::size_t>('0' + digit)] = static_cast<std::int8_t>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        values[static_cast<std::size_t>('a' + digit)] = static_cast<std::int8_t>(10 + digit);
        values[static_cast<std::size_t>('A' + digit)] = static_cast<std::int8_t>(10 + digit);
    }
    return values;
}();

constexpr int hexValue(char c)
{
    return kHexValues[static_cast<unsigned char>(c)];
}

// What a \'hh escape stands for, read from the bytes after its \': two hexadecimal digits, or a
// single one where the next byte is not a digit. No digit at all is a stray \'. Both the token
// and the text run read escapes through this one function, so the two can never disagree.
struct HexEscape {
    std::size_t digits = 0;
    unsigned char value = 0;
};

constexpr HexEscape hexEscape(std::string_view after)
{
    HexEscape escape;
    for (; escape.digits < 2 && escape.digits < after.size(); ++escape.digits) {
        const int digit = hexValue(after[escape.digits]);
        if (digit < 0)
            break;
        escape.value = static_cast<unsigned char>(escape.value << 4 | digit);
    }
    return escape;
}

constexpr bool endsText(char c)
{
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

Token tokenOf(Token::Kind kind, std::string_view text = {}, unsigned char value = 0)
{
    Token token;
    token.kind = kind;
    token.text = text;
    token.value = value;
    return token;
}

}  // namespace

Token Tokenizer::next()
{
    while (pos_ < input_.size()) {
        switch (input_[pos_]) {
        case '{': ++pos_; return tokenOf(Token::Kind::GroupStart);
        case '}': ++pos_; return tokenOf(Token::Kind::GroupEnd);
        case '\r':
        case '\n':
            ++pos_;  // line breaks in the source only wrap it
            continue;
        case '\\': return control();
        default: return text();
        }
    }
    return {};
}

Token Tokenizer::control()
{
    ++pos_;  // the backslash
    if (pos_ >= input_.size())
        return {};
    const char c = input_[pos_];
    if (isLetter(c))
        return word();
    ++pos_;
    if (c == '\'')
        return hexByte();
    // \ and a line break is a paragraph mark, whichever line break it is.
    return tokenOf(Token::Kind::Symbol, {}, static_cast<unsigned char>(c == '\r' ? '\n' : c));
}

Token Tokenizer::word()
{
    const std::size_t start = pos_;
    while (pos_ < input_.size() && isLetter(input_[pos_]))
        ++pos_;
    Token token = tokenOf(Token::Kind::Word);
    if (pos_ - start <= kMaxKeywordLength)
        token.text = input_.substr(start, pos_ - start);

    const bool negative = pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1]);
    if (negative)
        ++pos_;
    if (pos_ < input_.size() && isDigit(input_[pos_])) {
        // Saturate rather than overflow: the digits may go on for ever in a damaged file.
        std::int64_t magnitude = 0;
        for (; pos_ < input_.size() && isDigit(input_[pos_]); ++pos_)
            magnitude = std::min<std::int64_t>(magnitude * 10 + (input_[pos_] - '0'), std::int64_t{INT_MAX} + 1);
        const std::int64_t value = negative ? -magnitude : std::min<std::int64_t>(magnitude, INT_MAX);
        token.parameter = static_cast<int>(value);
        token.hasParameter = true;
    }
    if (pos_ < input_.size() && input_[pos_] == ' ')
        ++pos_;  // the delimiter belongs to the word

    if (token.text == "bin") {
        const std::size_t length = token.parameter > 0 ? static_cast<std::size_t>(token.parameter) : 0;
        const std::size_t taken = std::min(length, input_.size() - pos_);
        token = tokenOf(Token::Kind::Binary, input_.substr(pos_, taken));
        pos_ += taken;
    }
    return token;
}

Token Tokenizer::hexByte()
{
    const HexEscape escape = hexEscape(input_.substr(pos_));
    if (escape.digits == 0)
        return tokenOf(Token::Kind::Symbol, {}, '\'');  // a stray \', which stands for nothing
    pos_ += escape.digits;
    return tokenOf(Token::Kind::HexByte, {}, escape.value);
}

std::size_t Tokenizer::takeText(std::span<char> out)
{
    const char* in = input_.data() + pos_;
    const char* const end = input_.data() + input_.size();
    char* to = out.data();
    char* const full = to + out.size();
    while (in < end && to < full) {
        const char c = *in;
        if (c == '\\') {
            if (end - in < 2 || in[1] != '\'')
                break;
            const HexEscape escape = hexEscape({in + 2, static_cast<std::size_t>(end - in - 2)});
            if (escape.digits == 0)
                break;  // a stray \' is a token of its own
            *to++ = static_cast<char>(escape.value);
            in += 2 + escape.digits;
        } else if (c == '{' || c == '}') {
            break;
        } else {
            if (c != '\r' && c != '\n')
                *to++ = c;
            ++in;
        }
    }
    pos_ = static_cast<std::size_t>(in - input_.data());
    return static_cast<std::size_t>(to - out.data());
}

Token Tokenizer::text()
{
    const std::size_t start = pos_;
    while (pos_ < input_.size() && !endsText(input_[pos_]))
        ++pos_;
    return tokenOf(Token::Kind::Text, input_.substr(start, pos_ - start));
}

}  // namespace rtf
