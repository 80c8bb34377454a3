// The document an RTF file reads into: paragraphs of formatted runs, no Qt.
// Its plain text defines the positions every text view of the program uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtf {

enum class Align { Left, Right, Center, Justify };
enum class Direction { LeftToRight, RightToLeft };

struct CharFormat {
    std::string font;          // the font table's name, UTF-8; empty when none was chosen
    int sizeHalfPoints = 24;   // \fs: 24 = 12 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;     // false: the view's default text colour
    std::uint32_t color = 0;   // 0xRRGGBB when hasColor
    Direction direction = Direction::LeftToRight;

    bool operator==(const CharFormat&) const = default;
};

struct Run {
    std::u16string text;  // UTF-16; may hold '\t' and U+2028 for \line, never '\n'
    CharFormat format;
};

struct ParagraphFormat {
    Align align = Align::Left;
    Direction direction = Direction::LeftToRight;
    int leftIndentTwips = 0;
    int rightIndentTwips = 0;
    int firstIndentTwips = 0;
    int spaceBeforeTwips = 0;
    int spaceAfterTwips = 0;

    bool operator==(const ParagraphFormat&) const = default;
};

struct Paragraph {
    ParagraphFormat format;
    std::vector<Run> runs;
};

// Every paragraph but the last one ended with a paragraph mark; the last holds what followed the
// final mark (often nothing). So the plain text is the paragraphs' texts joined by '\n', and a
// document always has at least one paragraph.
struct Document {
    std::vector<Paragraph> paragraphs{Paragraph{}};

    std::u16string plainText() const;
};

}  // namespace rtf
