// What each RTF control word the reader knows is: a flag, a value, a symbol or a destination.
// Words not in the table are ignored, as RTF asks of readers.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

enum class KeywordKind : std::uint8_t {
    Flag,         // on, or off with parameter 0
    Value,        // takes its parameter
    Symbol,       // stands for a character or a mark in the text
    Destination,  // opens a kind of text, at the start of a group
};

// clang-format off
enum class Keyword : std::uint8_t {
    // document
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont,
    // character formatting
    Plain, Font, FontSize, Bold, Italic, Underline, UnderlineNone, Hidden, Color,
    RightToLeftChars, LeftToRightChars, UnicodeSkip, Unicode,
    // the right-to-left ("associated") variants of font, size, bold and italic
    AssocFont, AssocFontSize, AssocBold, AssocItalic,
    // paragraph formatting and tables
    Pard, RightToLeftPar, LeftToRightPar, AlignCenter, AlignRight, AlignLeft, AlignJustify,
    LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter, RowDefaults, InTable, TableLevel,
    // font and colour tables
    Charset, CodePage, Red, Green, Blue,
    // marks
    Par, Line, Tab, Page, Sect, Cell, NestCell, Row, NestRow, FootnoteNumber,
    // characters
    EmDash, EnDash, LeftQuote, RightQuote, LeftDoubleQuote, RightDoubleQuote, Bullet,
    EmSpace, EnSpace, QuarterEmSpace, ZeroWidthJoiner, ZeroWidthNonJoiner, ZeroWidthBreak,
    ZeroWidthNoBreak, LeftToRightMark, RightToLeftMark,
    // destinations
    FontTable, ColorTable, Footnote, UnicodePair, UnicodeAlternative, NestTableProps,
    Keep,  // a group whose text is shown as it stands: field results, list numbers
    Skip,  // a group with nothing to show
};
// clang-format on

struct KeywordEntry {
    std::string_view name;
    KeywordKind kind;
    Keyword id;
};

// nullptr for the words the reader does not know.
const KeywordEntry* findKeyword(std::string_view name);

}  // namespace rtf
