// The state machine of the RTF reader: it takes the tokenizer's tokens, keeps the group state on
// an explicit stack and writes the text into paragraphs and runs as it goes.
#include "rtf/reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "error/messages.h"
#include "rtf/keywords.h"
#include "rtf/tableindex.h"
#include "rtf/tokenizer.h"
#include "text/codepage.h"

namespace rtf {

NotRtf::NotRtf() : std::runtime_error(std::string(kitab::message::kNotRtf)) {}

TooLarge::TooLarge() : std::runtime_error(std::string(kitab::message::kRtfTooLarge)) {}

namespace {

// Deeper groups are still counted, so that the braces balance, but share the state of the
// deepest saved one: a hostile file cannot make the stack grow without bound.
constexpr std::size_t kMaxGroupDepth = 1024;
constexpr int kDefaultFontSize = 24;
constexpr int kMaxFontSize = 3276;  // 1638 points, the largest size Word accepts
constexpr int kMaxTwips = 31680;    // 22 inches, Word's widest page
constexpr char16_t kReplacement = 0xFFFD;
// Text is gathered from the input in pieces of this size at most, so that its buffer stays small
// beside a document of one long paragraph.
constexpr std::size_t kTextPiece = 16 << 10;

constexpr bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr int kUnset = INT_MIN;
constexpr std::uint32_t kNoColor = UINT32_MAX;

// The character formatting as the file states it, by font and colour number; turned into a
// CharFormat only when a run starts, so that copying it on every group costs nothing.
struct CharState {
    int font = -1;   // -1: the document's default font
    int color = -1;  // -1: the view's text colour
    int size = kDefaultFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    Direction direction = Direction::LeftToRight;
    // Word and LibreOffice give right-to-left text its own font, size, bold and italic (\af,
    // \afs, \ab, \ai) beside the left-to-right ones. They count in \rtlch text when stated;
    // the rich-edit control knows only the plain ones and uses them for both directions.
    int assocFont = kUnset;
    int assocSize = kUnset;
    int assocBold = kUnset;
    int assocItalic = kUnset;

    bool operator==(const CharState&) const = default;

    int pick(int plain, int assoc) const
    {
        return direction == Direction::RightToLeft && assoc != kUnset ? assoc : plain;
    }
    int effectiveFont() const { return pick(font, assocFont); }
    int effectiveSize() const { return pick(size, assocSize); }
    bool effectiveBold() const { return pick(bold, assocBold) != 0; }
    bool effectiveItalic() const { return pick(italic, assocItalic) != 0; }
};

// The fallback bytes each \u is followed by: \uc alone keeps the format's default of one, as a
// writer that leaves the number out means.
int unicodeSkip(const Token& token)
{
    return token.hasParameter ? std::max(token.parameter, 0) : 1;
}

// Word processors set Arabic and Hebrew letters in the associated bold and italic (\ab, \ai) by
// their script, whichever direction word came last: LibreOffice writes \rtlch\ab \ltrch\loch
// before Arabic text. Text after \ltrch whose associated bold or italic differs from the plain
// ones is split into runs by script.
bool splitsByScript(const CharState& c)
{
    return c.direction == Direction::LeftToRight && ((c.assocBold != kUnset && (c.assocBold != 0) != c.bold) ||
                                                     (c.assocItalic != kUnset && (c.assocItalic != 0) != c.italic));
}

// The state right-to-left script is set in: the associated bold and italic where stated.
CharState inRightToLeftScript(CharState c)
{
    if (c.assocBold != kUnset)
        c.bold = c.assocBold != 0;
    if (c.assocItalic != kUnset)
        c.italic = c.assocItalic != 0;
    return c;
}

// 1 for a letter of a right-to-left script, 0 for any other letter, -1 for what takes its
// neighbours' (spaces, digits, punctuation).
int scriptSide(char16_t c)
{
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return 1;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
        (c >= 0x00C0 && c < 0x0590 && c != 0x00D7 && c != 0x00F7))
        return 0;
    return -1;
}

int fontSize(int parameter)
{
    return parameter > 0 ? std::min(parameter, kMaxFontSize) : kDefaultFontSize;
}

// Where the text of a group goes. Groups with nothing to show are not states: the reader skips
// them by counting braces.
enum class Destination : std::uint8_t {
    Text,
    FontTable,
    ColorTable,
    UnicodePair,     // \upr: its first part repeats \ud's text in the ANSI code page
    NestTableProps,  // row properties of a nested table, where its \nestrow stands
};

struct GroupState {
    CharState chars;
    ParagraphFormat para;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    Destination beforeUnicodePair = Destination::Text;
    bool inFootnote = false;
};

// A font table entry; its name is kept in the reader's pool of names until a run uses it.
struct Font {
    int number = 0;
    int codePage = 0;  // 0: the document's code page
    std::uint32_t nameStart = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t documentFont = 0;  // its index in Document::fonts, once resolved
    bool resolved = false;
};

// Only the colour table's defined entries are kept: its empty ones stand for the view's text
// colour, and a hostile table may hold millions of them.
struct Color {
    std::uint32_t index = 0;
    std::uint32_t rgb = 0;
};

struct PendingColor {
    bool defined = false;
    std::uint32_t rgb = 0;
};

// Murmur3's finaliser: every bit of the value reaches every bit of the hash.
std::uint64_t mixed(std::uint64_t value)
{
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    return value ^ (value >> 33);
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value)
{
    return mixed(hash ^ mixed(value));
}

struct Identity {
    template <typename T>
    const T& operator()(const T& value) const
    {
        return value;
    }
};

struct FontNumber {
    int operator()(const Font& font) const { return font.number; }
};

struct EntryHash {
    std::size_t operator()(const CharFormat& f) const noexcept
    {
        const auto bit = [](bool on, unsigned at) { return static_cast<unsigned>(on) << at; };
        const unsigned flags = bit(f.bold, 0) | bit(f.italic, 1) | bit(f.underline, 2) | bit(f.hasColor, 3) |
                               static_cast<unsigned>(f.direction) << 4;
        return static_cast<std::size_t>(
            mix(std::uint64_t{f.font} << 32 | f.color, std::uint64_t{f.sizeHalfPoints} << 8 | flags));
    }
    std::size_t operator()(const ParagraphFormat& f) const noexcept
    {
        std::uint64_t h = static_cast<std::uint64_t>(f.align) << 8 | static_cast<std::uint64_t>(f.direction);
        for (const int twips :
             {f.leftIndentTwips, f.rightIndentTwips, f.firstIndentTwips, f.spaceBeforeTwips, f.spaceAfterTwips})
            h = mix(h, static_cast<std::uint32_t>(twips));
        return static_cast<std::size_t>(h);
    }
    std::size_t operator()(const std::string& name) const noexcept { return std::hash<std::string>{}(name); }
    std::size_t operator()(int number) const noexcept
    {
        return static_cast<std::size_t>(mixed(static_cast<std::uint32_t>(number)));
    }
};

template <typename T>
using InternIndex = TableIndex<std::deque<T>, Identity, EntryHash>;

// The position of value in table, where it is added when new.
template <typename T>
std::uint32_t intern(std::deque<T>& table, InternIndex<T>& index, T&& value)
{
    std::size_t position = index.find(value);
    if (position == index.npos) {
        position = table.size();
        table.push_back(std::forward<T>(value));
        index.addLast();
    }
    return static_cast<std::uint32_t>(position);
}

// A sequence of paragraphs being written: the body, or the footnotes collected for its end.
// A paragraph mark is held back until something follows it, so that a mark that merely closes a
// table cell or ends the text does not leave an empty paragraph behind.
struct Flow {
    enum class Mark : std::uint8_t { None, Par, ParInRow, Row };

    Flow(std::u16string& textOut, std::deque<Run>& runsOut, std::deque<Paragraph>& paragraphsOut)
        : text(textOut), runs(runsOut), paragraphs(paragraphsOut)
    {
    }

    // A paragraph's runs are the flow's last ones, so only the last paragraph can gain one.
    bool lastIsEmpty() const { return paragraphs.back().firstRun == runs.size(); }
    void startParagraph() { paragraphs.push_back(Paragraph{static_cast<std::uint32_t>(runs.size()), 0}); }

    std::u16string& text;
    std::deque<Run>& runs;
    std::deque<Paragraph>& paragraphs;
    Mark pendingMark = Mark::None;
    int pendingTabs = 0;   // cells ended since the last text; tabs only between cells
    bool rowOpen = false;  // from \trowd or \intbl to \row: a \par here may close a cell
    bool runKeyValid = false;
    CharState runKey;                // the state the last run was made from
    std::uint32_t runKeyFormat = 0;  // and the format it gave
};

int clampTwips(int value)
{
    return std::clamp(value, -kMaxTwips, kMaxTwips);
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : tokens_(bytes) {}

    Document run();

private:
    GroupState& state() { return stack_.back(); }
    Flow& flow() { return state().inFootnote ? notes_ : body_; }

    // groups
    void openGroup();
    void closeGroup();
    void skipGroup();
    void skipToken(const Token& token);
    void finish();
    void appendNotes();

    // tokens
    void onWord(const Token& token);
    void onDestination(Keyword id);
    void onTextWord(Keyword id, const Token& token);
    void onFontTableWord(Keyword id, const Token& token);
    void onColorTableWord(Keyword id, int parameter);
    void onSymbol(unsigned char symbol);
    void onByte(unsigned char byte);
    void onText(std::string_view bytes);
    void onTextRun(std::string_view taken);
    void onUnicode(int value);
    bool consumeFallback();

    // text
    void emit(char16_t c);
    void emitBytes(std::string_view bytes);
    void flushSurrogate();
    std::u16string& runForText();
    void splitByScript(std::size_t from);
    std::uint32_t formatOf(const CharState& chars);
    std::uint32_t paragraphFormatOf(const ParagraphFormat& format);
    std::uint32_t colorOf(int number) const;
    int currentCodePage();

    // marks
    void endParagraph();
    void endSoft();
    void endCell();
    void endRow();
    void startFootnote();
    void endFootnote(const GroupState& leaving);

    // font and colour tables
    void startFont(int number);
    void commitFont();
    Font* findFont(int number);
    std::uint32_t documentFont(Font& font);
    void commitColor();

    Tokenizer tokens_;
    std::unique_ptr<char[]> textRun_;  // kTextPiece bytes, made when the first text comes
    Document doc_;
    InternIndex<CharFormat> charFormatIndex_{doc_.charFormats};
    InternIndex<ParagraphFormat> paragraphFormatIndex_{doc_.paragraphFormats};
    InternIndex<std::string> fontNameIndex_{doc_.fonts};
    ParagraphFormat lastParagraphFormat_;  // paragraphs come in series of one format
    std::uint32_t lastParagraphFormatIndex_ = 0;

    // Footnotes are written apart and moved behind the body at the end.
    std::u16string notesText_;
    std::deque<Run> notesRuns_;
    std::deque<Paragraph> notesParagraphs_;
    Flow body_{doc_.text, doc_.runs, doc_.paragraphs};
    Flow notes_{notesText_, notesRuns_, notesParagraphs_};
    int footnoteCount_ = 0;

    std::vector<GroupState> stack_;
    std::size_t overflowDepth_ = 0;  // groups opened beyond kMaxGroupDepth
    std::size_t skipDepth_ = 0;      // open groups of a destination being skipped
    bool starPending_ = false;       // \* seen: an unknown destination that follows is skipped
    bool finished_ = false;
    int fallbackToSkip_ = 0;    // characters after \u that stand in for it
    char16_t pendingHigh_ = 0;  // a high surrogate waiting for its low half

    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    std::deque<Font> fonts_;
    TableIndex<std::deque<Font>, FontNumber, EntryHash> fontIndex_{fonts_};
    std::u16string fontNames_;  // every name the font table gave, one after another
    int cachedFontNumber_ = -1;
    int cachedFontCodePage_ = 0;
    bool fontCacheValid_ = false;

    bool fontOpen_ = false;
    int fontNumber_ = 0;
    int fontCodePage_ = 0;
    std::size_t fontNameStart_ = 0;  // where the open font's name begins in fontNames_

    std::deque<Color> colors_;
    std::uint32_t colorCount_ = 0;  // entries the colour table has had, empty ones too
    PendingColor color_;
};

Document Reader::run()
{
    while (!finished_) {
        const Token token = tokens_.next();
        if (token.kind == Token::Kind::End)
            break;
        if (skipDepth_ > 0) {
            skipToken(token);
            continue;
        }
        if (token.kind != Token::Kind::Word)
            starPending_ = false;
        switch (token.kind) {
        case Token::Kind::GroupStart: openGroup(); break;
        case Token::Kind::GroupEnd: closeGroup(); break;
        case Token::Kind::Word: onWord(token); break;
        case Token::Kind::Symbol: onSymbol(token.value); break;
        case Token::Kind::HexByte: onByte(token.value); break;
        case Token::Kind::Text: onText(token.text); break;
        case Token::Kind::Binary: consumeFallback(); break;  // pictures and objects: nothing to show
        case Token::Kind::End: break;
        }
    }
    finish();
    return std::move(doc_);
}

void Reader::openGroup()
{
    fallbackToSkip_ = 0;  // a fallback never reaches into another group
    if (stack_.size() >= kMaxGroupDepth) {
        ++overflowDepth_;
        return;
    }
    stack_.push_back(stack_.empty() ? GroupState{} : stack_.back());
}

void Reader::closeGroup()
{
    fallbackToSkip_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.size() <= 1) {
        finished_ = true;  // the document's own group has closed; what follows is not RTF
        return;
    }
    const GroupState& leaving = stack_.back();
    const GroupState& outer = stack_[stack_.size() - 2];
    if (leaving.destination == Destination::FontTable && outer.destination != Destination::FontTable)
        commitFont();
    if (leaving.inFootnote && !outer.inFootnote)
        endFootnote(leaving);
    stack_.pop_back();
}

void Reader::skipGroup()
{
    skipDepth_ = 1;
}

void Reader::skipToken(const Token& token)
{
    if (token.kind == Token::Kind::GroupStart) {
        ++skipDepth_;
    } else if (token.kind == Token::Kind::GroupEnd && --skipDepth_ == 0) {
        closeGroup();
    }
}

void Reader::finish()
{
    if (stack_.empty())
        stack_.emplace_back();
    flushSurrogate();
    const GroupState& last = stack_.back();
    if (last.inFootnote)
        endFootnote(last);
    if (last.destination == Destination::FontTable)
        commitFont();

    if (notesParagraphs_.empty()) {
        if (body_.pendingMark != Flow::Mark::None)
            body_.startParagraph();
        if (body_.lastIsEmpty())
            doc_.paragraphs.back().format = paragraphFormatOf(last.para);
        return;
    }
    // Footnotes follow the body, each as the paragraphs it wrote, in the order of their marks.
    if (body_.pendingMark == Flow::Mark::None && body_.lastIsEmpty())
        doc_.paragraphs.pop_back();
    appendNotes();
}

// Moves the footnotes behind the body, freeing each part as it goes.
void Reader::appendNotes()
{
    const auto textBase = static_cast<std::uint32_t>(doc_.text.size());
    const auto runBase = static_cast<std::uint32_t>(doc_.runs.size());
    doc_.text.reserve(doc_.text.size() + notesText_.size());
    doc_.text += notesText_;
    std::u16string().swap(notesText_);
    for (; !notesRuns_.empty(); notesRuns_.pop_front()) {
        const Run& note = notesRuns_.front();
        doc_.runs.push_back(Run{note.start + textBase, note.format});
    }
    for (; !notesParagraphs_.empty(); notesParagraphs_.pop_front()) {
        const Paragraph& note = notesParagraphs_.front();
        doc_.paragraphs.push_back(Paragraph{note.firstRun + runBase, note.format});
    }
}

// --- tokens ---

bool Reader::consumeFallback()
{
    if (fallbackToSkip_ == 0)
        return false;
    --fallbackToSkip_;
    return true;
}

void Reader::onWord(const Token& token)
{
    const bool starred = std::exchange(starPending_, false);
    if (consumeFallback())
        return;
    const KeywordEntry* keyword = findKeyword(token.text);
    if (!keyword || (starred && keyword->kind != KeywordKind::Destination)) {
        if (starred)
            skipGroup();
        return;
    }
    if (keyword->kind == KeywordKind::Destination) {
        onDestination(keyword->id);
        return;
    }
    switch (state().destination) {
    case Destination::Text: onTextWord(keyword->id, token); break;
    case Destination::FontTable: onFontTableWord(keyword->id, token); break;
    case Destination::ColorTable: onColorTableWord(keyword->id, token.parameter); break;
    case Destination::UnicodePair: break;
    case Destination::NestTableProps:
        if (keyword->id == Keyword::NestRow)
            endRow();
        break;
    }
}

void Reader::onDestination(Keyword id)
{
    GroupState& s = state();
    const bool inText = s.destination == Destination::Text;
    switch (id) {
    case Keyword::FontTable:
    case Keyword::ColorTable:
        if (!inText) {
            skipGroup();
            return;
        }
        s.destination = id == Keyword::FontTable ? Destination::FontTable : Destination::ColorTable;
        return;
    case Keyword::Footnote:
        if (!inText || s.inFootnote) {
            skipGroup();
            return;
        }
        startFootnote();
        return;
    case Keyword::UnicodePair:
        s.beforeUnicodePair = s.destination;
        s.destination = Destination::UnicodePair;
        return;
    case Keyword::UnicodeAlternative:
        if (s.destination == Destination::UnicodePair)
            s.destination = s.beforeUnicodePair;
        return;
    case Keyword::NestTableProps:
        if (inText)
            s.destination = Destination::NestTableProps;
        else
            skipGroup();
        return;
    case Keyword::Keep: return;
    default: skipGroup(); return;
    }
}

void Reader::onTextWord(Keyword id, const Token& token)
{
    GroupState& s = state();
    const bool on = !token.hasParameter || token.parameter != 0;
    const int parameter = token.parameter;
    switch (id) {
    case Keyword::Ansi: documentCodePage_ = 1252; break;
    case Keyword::Mac: documentCodePage_ = 10000; break;
    case Keyword::Pc: documentCodePage_ = 437; break;
    case Keyword::Pca: documentCodePage_ = 850; break;
    case Keyword::AnsiCodePage:
        if (parameter > 0)
            documentCodePage_ = parameter;
        break;
    case Keyword::DefaultFont: defaultFont_ = parameter; break;

    case Keyword::Plain: s.chars = CharState{}; break;
    case Keyword::Font: s.chars.font = parameter; break;
    case Keyword::FontSize: s.chars.size = fontSize(parameter); break;
    case Keyword::AssocFont: s.chars.assocFont = parameter; break;
    case Keyword::AssocFontSize: s.chars.assocSize = fontSize(parameter); break;
    case Keyword::AssocBold: s.chars.assocBold = on; break;
    case Keyword::AssocItalic: s.chars.assocItalic = on; break;
    case Keyword::Bold: s.chars.bold = on; break;
    case Keyword::Italic: s.chars.italic = on; break;
    case Keyword::Underline: s.chars.underline = on; break;
    case Keyword::UnderlineNone: s.chars.underline = false; break;
    case Keyword::Hidden: s.chars.hidden = on; break;
    case Keyword::Color: s.chars.color = parameter; break;
    case Keyword::RightToLeftChars: s.chars.direction = Direction::RightToLeft; break;
    case Keyword::LeftToRightChars: s.chars.direction = Direction::LeftToRight; break;
    case Keyword::UnicodeSkip: s.unicodeSkip = unicodeSkip(token); break;
    case Keyword::Unicode: onUnicode(parameter); break;

    case Keyword::Pard: s.para = ParagraphFormat{}; break;
    case Keyword::RightToLeftPar: s.para.direction = Direction::RightToLeft; break;
    case Keyword::LeftToRightPar: s.para.direction = Direction::LeftToRight; break;
    case Keyword::AlignCenter: s.para.align = Align::Center; break;
    case Keyword::AlignRight: s.para.align = Align::Right; break;
    case Keyword::AlignLeft: s.para.align = Align::Left; break;
    case Keyword::AlignJustify: s.para.align = Align::Justify; break;
    case Keyword::LeftIndent: s.para.leftIndentTwips = clampTwips(parameter); break;
    case Keyword::RightIndent: s.para.rightIndentTwips = clampTwips(parameter); break;
    case Keyword::FirstIndent: s.para.firstIndentTwips = clampTwips(parameter); break;
    case Keyword::SpaceBefore: s.para.spaceBeforeTwips = std::clamp(parameter, 0, kMaxTwips); break;
    case Keyword::SpaceAfter: s.para.spaceAfterTwips = std::clamp(parameter, 0, kMaxTwips); break;
    case Keyword::RowDefaults:
    case Keyword::InTable: flow().rowOpen = true; break;
    case Keyword::TableLevel:
        if (parameter > 0)
            flow().rowOpen = true;
        break;

    case Keyword::Par: endParagraph(); break;
    case Keyword::Page:
    case Keyword::Sect: endSoft(); break;
    case Keyword::Cell:
    case Keyword::NestCell: endCell(); break;
    case Keyword::Row:
    case Keyword::NestRow: endRow(); break;
    case Keyword::Line: emit(0x2028); break;
    case Keyword::Tab: emit(u'\t'); break;
    case Keyword::FootnoteNumber: {
        // In the text it numbers the footnote about to open; in a footnote, that footnote.
        const int number = s.inFootnote ? footnoteCount_ : footnoteCount_ + 1;
        const std::string digits = std::to_string(number);
        for (const char digit : digits)
            emit(static_cast<char16_t>(digit));
        break;
    }
    case Keyword::EmDash: emit(0x2014); break;
    case Keyword::EnDash: emit(0x2013); break;
    case Keyword::LeftQuote: emit(0x2018); break;
    case Keyword::RightQuote: emit(0x2019); break;
    case Keyword::LeftDoubleQuote: emit(0x201C); break;
    case Keyword::RightDoubleQuote: emit(0x201D); break;
    case Keyword::Bullet: emit(0x2022); break;
    case Keyword::EmSpace: emit(0x2003); break;
    case Keyword::EnSpace: emit(0x2002); break;
    case Keyword::QuarterEmSpace: emit(0x2005); break;
    case Keyword::ZeroWidthJoiner: emit(0x200D); break;
    case Keyword::ZeroWidthNonJoiner: emit(0x200C); break;
    case Keyword::ZeroWidthBreak: emit(0x200B); break;
    case Keyword::ZeroWidthNoBreak: emit(0xFEFF); break;
    case Keyword::LeftToRightMark: emit(0x200E); break;
    case Keyword::RightToLeftMark: emit(0x200F); break;
    default: break;
    }
}

void Reader::onFontTableWord(Keyword id, const Token& token)
{
    const int parameter = token.hasParameter ? token.parameter : 0;
    switch (id) {
    case Keyword::Font: startFont(parameter); break;
    case Keyword::Charset: fontCodePage_ = text::codePageForCharset(parameter); break;
    case Keyword::CodePage: fontCodePage_ = std::max(parameter, 0); break;
    case Keyword::UnicodeSkip: state().unicodeSkip = unicodeSkip(token); break;
    case Keyword::Unicode: onUnicode(parameter); break;
    default: break;
    }
}

void Reader::onColorTableWord(Keyword id, int parameter)
{
    const std::uint32_t component = static_cast<std::uint32_t>(std::clamp(parameter, 0, 255));
    switch (id) {
    case Keyword::Red: color_.rgb = (color_.rgb & 0x00FFFF) | component << 16; break;
    case Keyword::Green: color_.rgb = (color_.rgb & 0xFF00FF) | component << 8; break;
    case Keyword::Blue: color_.rgb = (color_.rgb & 0xFFFF00) | component; break;
    default: return;
    }
    color_.defined = true;
}

void Reader::onSymbol(unsigned char symbol)
{
    if (symbol == '*') {
        starPending_ = true;
        return;
    }
    if (consumeFallback())
        return;
    switch (symbol) {
    case '\n':
        if (state().destination == Destination::Text)
            endParagraph();
        break;
    case '~': emit(0x00A0); break;
    case '_': emit(0x2011); break;
    case '{':
    case '}':
    case '\\': emit(symbol); break;
    default: break;  // \- optional hyphen, \: index subentry, \| formula, stray \'
    }
}

void Reader::onByte(unsigned char byte)
{
    if (consumeFallback())
        return;
    const char c = static_cast<char>(byte);
    switch (state().destination) {
    case Destination::Text: onTextRun({&c, 1}); break;
    case Destination::FontTable: onText({&c, 1}); break;
    default: break;
    }
}

void Reader::onText(std::string_view bytes)
{
    const auto skipped = std::min<std::size_t>(static_cast<std::size_t>(fallbackToSkip_), bytes.size());
    bytes.remove_prefix(skipped);
    fallbackToSkip_ -= static_cast<int>(skipped);

    switch (state().destination) {
    case Destination::Text: onTextRun(bytes); break;
    case Destination::FontTable: {
        const int codePage = fontCodePage_ ? fontCodePage_ : documentCodePage_;
        for (const char c : bytes) {
            if (c == ';')
                commitFont();
            else if (fontOpen_ && static_cast<unsigned char>(c) >= 0x20)
                fontNames_.push_back(text::decodeByte(codePage, static_cast<unsigned char>(c)));
        }
        break;
    }
    case Destination::ColorTable:
        for (const char c : bytes) {
            if (c == ';')
                commitColor();
        }
        break;
    default: break;
    }
}

// With no fallback left to skip, the text and escapes right after the bytes taken are text of
// the same run: taken together, the run's format and code page are looked up once for them all.
void Reader::onTextRun(std::string_view taken)
{
    emitBytes(taken);
    if (fallbackToSkip_ != 0)
        return;
    if (!textRun_)
        textRun_ = std::make_unique_for_overwrite<char[]>(kTextPiece);
    while (const std::size_t count = tokens_.takeText({textRun_.get(), kTextPiece}))
        emitBytes({textRun_.get(), count});
}

void Reader::onUnicode(int value)
{
    if (value < 0)
        value += 65536;  // writers give the upper half as negative 16-bit numbers
    const char16_t c = value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : kReplacement;
    fallbackToSkip_ = state().unicodeSkip;
    if (c < 0x20 && c != u'\t')
        return;  // control characters, as in plain text
    if (state().destination == Destination::FontTable) {
        if (fontOpen_)
            fontNames_.push_back(c);
    } else if (state().destination == Destination::Text) {
        emit(c);
    }
}

// --- text ---

void Reader::emit(char16_t c)
{
    if (state().destination != Destination::Text || state().chars.hidden)
        return;
    if (isHighSurrogate(c)) {
        flushSurrogate();
        pendingHigh_ = c;
        return;
    }
    std::u16string& text = runForText();
    if (pendingHigh_) {
        if (isLowSurrogate(c)) {
            text.push_back(std::exchange(pendingHigh_, 0));
            text.push_back(c);
            return;
        }
        text.push_back(kReplacement);
        pendingHigh_ = 0;
    }
    text.push_back(isLowSurrogate(c) ? kReplacement : c);
    if (splitsByScript(state().chars))
        splitByScript(text.size() - 1);
}

void Reader::emitBytes(std::string_view bytes)
{
    const auto isShown = [](char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\t'; };
    // Stray control bytes are dropped; a raw tab is a tab.
    const auto first = std::ranges::find_if(bytes, isShown);
    if (first == bytes.end() || state().chars.hidden)
        return;
    flushSurrogate();
    std::u16string& text = runForText();
    const text::UpperHalf& upper = text::upperHalf(currentCodePage());
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(bytes.end() - first));
    char16_t* out = text.data() + start;
    for (auto c = first; c != bytes.end(); ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (isShown(*c))
            *out++ = byte < 0x80 ? byte : upper[byte - 0x80];
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    if (splitsByScript(state().chars))
        splitByScript(start);
}

// The text from `from` on, in the current run, split where its script changes between the run's
// format and the one right-to-left script takes.
void Reader::splitByScript(std::size_t from)
{
    Flow& f = flow();
    const std::uint32_t plain = f.runKeyFormat;
    const std::uint32_t script = formatOf(inRightToLeftScript(state().chars));
    std::uint32_t current = f.runs.back().format;
    for (std::size_t at = from; at < f.text.size(); ++at) {
        const int side = scriptSide(f.text[at]);
        const std::uint32_t wanted = side == 1 ? script : plain;
        if (side < 0 || wanted == current)
            continue;
        if (f.runs.back().start == at)
            f.runs.back().format = wanted;
        else
            f.runs.push_back(Run{static_cast<std::uint32_t>(at), wanted});
        current = wanted;
    }
    // Text that follows in the same state goes on in the run this ended in, as spaces and digits
    // do; a letter of the other script splits it again.
}

void Reader::flushSurrogate()
{
    if (pendingHigh_ == 0)
        return;
    pendingHigh_ = 0;
    if (state().destination == Destination::Text && !state().chars.hidden)
        runForText().push_back(kReplacement);
}

// The text of the flow's current run, after a new run where the format changes.
std::u16string& Reader::runForText()
{
    Flow& f = flow();
    if (f.pendingMark != Flow::Mark::None) {
        f.startParagraph();
        f.pendingMark = Flow::Mark::None;
    }
    const bool first = f.lastIsEmpty();
    if (first) {
        // A paragraph that never sees its mark keeps the properties it was written with.
        f.paragraphs.back().format = paragraphFormatOf(state().para);
    }
    const CharState& chars = state().chars;
    if (first || !f.runKeyValid || !(f.runKey == chars)) {
        f.runKey = chars;
        f.runKeyValid = true;
        f.runKeyFormat = formatOf(chars);
        if (first || f.runs.back().format != f.runKeyFormat)
            f.runs.push_back(Run{static_cast<std::uint32_t>(f.text.size()), f.runKeyFormat});
    }
    if (f.pendingTabs > 0) {
        f.text.append(static_cast<std::size_t>(f.pendingTabs), u'\t');
        f.pendingTabs = 0;
    }
    return f.text;
}

std::uint32_t Reader::formatOf(const CharState& chars)
{
    CharFormat format;
    const int number = chars.effectiveFont();
    if (Font* font = findFont(number < 0 ? defaultFont_ : number))
        format.font = documentFont(*font);
    format.sizeHalfPoints = static_cast<std::uint16_t>(chars.effectiveSize());
    format.bold = chars.effectiveBold();
    format.italic = chars.effectiveItalic();
    format.underline = chars.underline;
    if (const std::uint32_t rgb = colorOf(chars.color); rgb != kNoColor) {
        format.hasColor = true;
        format.color = rgb;
    }
    format.direction = chars.direction;
    return intern(doc_.charFormats, charFormatIndex_, std::move(format));
}

std::uint32_t Reader::paragraphFormatOf(const ParagraphFormat& format)
{
    if (format != lastParagraphFormat_) {
        lastParagraphFormat_ = format;
        lastParagraphFormatIndex_ = intern(doc_.paragraphFormats, paragraphFormatIndex_, ParagraphFormat(format));
    }
    return lastParagraphFormatIndex_;
}

// The colour of a \cf number, or kNoColor for the view's text colour.
std::uint32_t Reader::colorOf(int number) const
{
    if (number < 0)
        return kNoColor;
    const auto index = static_cast<std::uint32_t>(number);
    const auto color = std::ranges::lower_bound(colors_, index, {}, &Color::index);
    return color != colors_.end() && color->index == index ? color->rgb : kNoColor;
}

int Reader::currentCodePage()
{
    const int font = state().chars.effectiveFont();
    const int number = font < 0 ? defaultFont_ : font;
    if (!fontCacheValid_ || number != cachedFontNumber_) {
        const Font* defined = findFont(number);
        cachedFontNumber_ = number;
        cachedFontCodePage_ = defined ? defined->codePage : 0;
        fontCacheValid_ = true;
    }
    return cachedFontCodePage_ ? cachedFontCodePage_ : documentCodePage_;
}

// --- marks ---

void Reader::endParagraph()
{
    flushSurrogate();
    Flow& f = flow();
    if (f.pendingMark != Flow::Mark::None)
        f.startParagraph();
    f.paragraphs.back().format = paragraphFormatOf(state().para);
    f.pendingMark = f.rowOpen ? Flow::Mark::ParInRow : Flow::Mark::Par;
    f.pendingTabs = 0;
}

// \page and \sect end a paragraph, but after a paragraph mark they add no empty one.
void Reader::endSoft()
{
    if (flow().pendingMark == Flow::Mark::None)
        endParagraph();
}

void Reader::endCell()
{
    flushSurrogate();
    Flow& f = flow();
    if (f.pendingMark == Flow::Mark::ParInRow)
        f.pendingMark = Flow::Mark::None;  // the cell's last paragraph ends with the cell
    ++f.pendingTabs;
}

void Reader::endRow()
{
    flushSurrogate();
    Flow& f = flow();
    if (f.pendingMark == Flow::Mark::ParInRow)
        f.pendingMark = Flow::Mark::None;
    f.pendingTabs = 0;
    f.rowOpen = false;
    if (f.pendingMark == Flow::Mark::None) {
        f.paragraphs.back().format = paragraphFormatOf(state().para);
        f.pendingMark = Flow::Mark::Row;
    }
}

void Reader::startFootnote()
{
    flushSurrogate();
    state().inFootnote = true;
    ++footnoteCount_;
    notes_.startParagraph();
    notes_.pendingMark = Flow::Mark::None;
    notes_.pendingTabs = 0;
    notes_.rowOpen = false;
}

void Reader::endFootnote(const GroupState& leaving)
{
    flushSurrogate();  // the leaving state is still the current one
    if (notes_.pendingMark == Flow::Mark::None && notes_.lastIsEmpty())
        notesParagraphs_.back().format = paragraphFormatOf(leaving.para);
    notes_.pendingMark = Flow::Mark::None;  // a footnote's last mark closes only the footnote
    notes_.pendingTabs = 0;
}

// --- font and colour tables ---

void Reader::startFont(int number)
{
    commitFont();
    fontOpen_ = true;
    fontNumber_ = number;
    fontCodePage_ = 0;
    fontNameStart_ = fontNames_.size();
}

void Reader::commitFont()
{
    if (!fontOpen_)
        return;
    fontOpen_ = false;
    const std::u16string_view written = std::u16string_view(fontNames_).substr(fontNameStart_);
    const std::u16string_view name = trimmed(written);
    Font font{fontNumber_, fontCodePage_,
              static_cast<std::uint32_t>(fontNameStart_ + static_cast<std::size_t>(name.data() - written.data())),
              static_cast<std::uint32_t>(name.size())};
    if (Font* known = findFont(fontNumber_)) {
        *known = font;
    } else {
        fonts_.push_back(font);
        fontIndex_.addLast();
    }
    fontCacheValid_ = false;
}

Font* Reader::findFont(int number)
{
    const std::size_t index = fontIndex_.find(number);
    return index == fontIndex_.npos ? nullptr : &fonts_[index];
}

// The font's name in the document's table, entered there when a run first uses it.
std::uint32_t Reader::documentFont(Font& font)
{
    if (!font.resolved) {
        font.resolved = true;
        std::string name = text::toUtf8(std::u16string_view(fontNames_).substr(font.nameStart, font.nameLength));
        font.documentFont = name.empty() ? kNoFont : intern(doc_.fonts, fontNameIndex_, std::move(name));
    }
    return font.documentFont;
}

void Reader::commitColor()
{
    if (color_.defined)
        colors_.push_back(Color{colorCount_, color_.rgb});
    ++colorCount_;
    color_ = PendingColor{};
}

}  // namespace

Document read(std::string_view bytes)
{
    if (bytes.size() >= kMaxInputBytes)
        throw TooLarge();
    const auto skipSpace = [&bytes] {
        while (!bytes.empty() && (bytes.front() == ' ' || (bytes.front() >= '\t' && bytes.front() <= '\r')))
            bytes.remove_prefix(1);
    };
    skipSpace();
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        skipSpace();
    }
    if (!bytes.starts_with("{\\rtf"))
        throw NotRtf();
    return Reader(bytes).run();
}

}  // namespace rtf
