// The document an RTF file reads into: paragraphs of formatted runs, no Qt.
// Its plain text defines the positions every text view of the program uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace rtf {

enum class Align : std::uint8_t { Left, Right, Center, Justify };
enum class Direction : std::uint8_t { LeftToRight, RightToLeft };

inline constexpr std::uint32_t kNoFont = UINT32_MAX;

struct CharFormat {
    std::uint32_t font = kNoFont;       // index into Document::fonts; kNoFont when none was chosen
    std::uint32_t color = 0;            // 0xRRGGBB when hasColor
    std::uint16_t sizeHalfPoints = 24;  // \fs: 24 = 12 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;  // false: the view's default text colour
    Direction direction = Direction::LeftToRight;

    bool operator==(const CharFormat&) const = default;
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

// A run's text is Document::text from its start to the next run's start (or the text's end).
struct Run {
    std::uint32_t start = 0;
    std::uint32_t format = 0;  // index into Document::charFormats
};

// A paragraph's runs go from its first run to the next paragraph's first run (or the last run).
struct Paragraph {
    std::uint32_t firstRun = 0;
    std::uint32_t format = 0;  // index into Document::paragraphFormats
};

struct RunView {
    std::u16string_view text;  // may hold '\t' and U+2028 for \line, never '\n'
    const CharFormat& format;
};

struct Document;

// The runs of one paragraph, each seen with its text and format.
class RunList {
public:
    class Iterator {
    public:
        Iterator(const Document& document, std::size_t run) : document_(&document), run_(run) {}
        RunView operator*() const;
        Iterator& operator++()
        {
            ++run_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const Document* document_;
        std::size_t run_;
    };

    RunList(const Document& document, std::pair<std::size_t, std::size_t> runs)
        : document_(document), first_(runs.first), last_(runs.second)
    {
    }
    Iterator begin() const { return {document_, first_}; }
    Iterator end() const { return {document_, last_}; }
    std::size_t size() const { return last_ - first_; }
    bool empty() const { return first_ == last_; }
    RunView operator[](std::size_t index) const { return *Iterator(document_, first_ + index); }

private:
    const Document& document_;
    std::size_t first_;
    std::size_t last_;
};

// Every paragraph but the last one ended with a paragraph mark; the last holds what followed the
// final mark (often nothing). So the plain text is the paragraphs' texts joined by '\n', and a
// document always has at least one paragraph.
//
// Formats and font names are stored once and referred to by index. What grows with the input is
// kept in deques, which grow without copying what they hold, so that reading never needs room
// for a second copy of them; the text is one string, two bytes a character.
struct Document {
    std::u16string text;  // the runs' texts one after another, UTF-16, without paragraph ends
    std::deque<Run> runs;
    std::deque<Paragraph> paragraphs{Paragraph{}};
    std::deque<CharFormat> charFormats;
    std::deque<ParagraphFormat> paragraphFormats{ParagraphFormat{}};
    std::deque<std::string> fonts;  // the font table's names, UTF-8, none of them empty

    // The runs [first, last) of a paragraph, as indices into runs.
    std::pair<std::size_t, std::size_t> runRange(std::size_t paragraph) const;
    std::u16string_view runText(std::size_t run) const;
    RunView run(std::size_t index) const { return {runText(index), charFormats[runs[index].format]}; }
    RunList runsOf(std::size_t paragraph) const { return {*this, runRange(paragraph)}; }
    std::u16string_view paragraphText(std::size_t paragraph) const;
    const ParagraphFormat& paragraphFormat(std::size_t paragraph) const
    {
        return paragraphFormats[paragraphs[paragraph].format];
    }
    // The format's font name, empty when it has none.
    std::string_view fontName(const CharFormat& format) const
    {
        return format.font == kNoFont ? std::string_view() : std::string_view(fonts[format.font]);
    }

    std::u16string plainText() const;

private:
    std::size_t textStart(std::size_t run) const { return run < runs.size() ? runs[run].start : text.size(); }
};

inline RunView RunList::Iterator::operator*() const
{
    return document_->run(run_);
}

}  // namespace rtf
