// The lexical half of the RTF reader: bytes to groups, control words, escapes and text.
// It knows no keyword's meaning except \bin, whose data must not be read as RTF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rtf {

// Longer control words are malformed; they are passed on nameless so that no table matches them.
inline constexpr std::size_t kMaxKeywordLength = 32;

struct Token {
    enum class Kind : std::uint8_t {
        GroupStart,
        GroupEnd,
        Word,     // \name or \nameN; name empty when it was too long
        Symbol,   // \ and one other character; a line break after \ is given as '\n'
        HexByte,  // \'hh
        Text,     // bytes without braces, backslashes or line breaks
        Binary,   // the data of \binN, cut short by the end of the input
        End,
    };

    Kind kind = Kind::End;
    std::string_view text;  // Word: the name; Text and Binary: the bytes
    int parameter = 0;      // clamped to the range of int
    bool hasParameter = false;
    unsigned char value = 0;  // Symbol: the character; HexByte: the byte
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view input) : input_(input) {}

    Token next();

    // Copies the text that follows at once into out, plain bytes and the bytes of \'hh escapes
    // alike, and moves past it: text in a non-Latin code page is mostly escapes with spaces
    // between. Line breaks in it are passed over, as next() passes them. It stops before any
    // other token or when out is full, and gives the number of bytes copied.
    std::size_t takeText(std::span<char> out);

private:
    Token control();
    Token word();
    Token hexByte();
    Token text();

    std::string_view input_;
    std::size_t pos_ = 0;
};

}  // namespace rtf
