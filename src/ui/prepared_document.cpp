#include "ui/prepared_document.h"

#include <algorithm>
#include <deque>
#include <string_view>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/kept_layout.h"
#include "ui/zoom.h"

namespace ui {

namespace {

// Device-independent pixels per twip at 96 dpi.
constexpr double kPixelsPerTwip = 96.0 / 1440.0;

// Up to this length the shaped glyphs are kept with the layout: a few megabytes at most, while
// a section a hundred times ours would hold on to some forty.
constexpr qsizetype kGlyphCacheCharacters = 256 * 1024;

Qt::Alignment alignment(rtf::Align align)
{
    switch (align) {
    case rtf::Align::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case rtf::Align::Center: return Qt::AlignHCenter;
    case rtf::Align::Justify: return Qt::AlignJustify;
    case rtf::Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

QTextBlockFormat blockFormat(const rtf::ParagraphFormat& paragraph)
{
    QTextBlockFormat format;
    format.setAlignment(alignment(paragraph.align));
    format.setLayoutDirection(paragraph.direction == rtf::Direction::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    format.setLeftMargin(paragraph.leftIndentTwips * kPixelsPerTwip);
    format.setRightMargin(paragraph.rightIndentTwips * kPixelsPerTwip);
    format.setTextIndent(paragraph.firstIndentTwips * kPixelsPerTwip);
    format.setTopMargin(paragraph.spaceBeforeTwips * kPixelsPerTwip);
    format.setBottomMargin(paragraph.spaceAfterTwips * kPixelsPerTwip);
    return format;
}

QTextCharFormat charFormat(const rtf::Document& document, const rtf::CharFormat& source)
{
    QTextCharFormat format;
    if (const std::string_view font = document.fontName(source); !font.empty())
        format.setFontFamilies({QString::fromUtf8(font.data(), static_cast<qsizetype>(font.size()))});
    format.setFontPointSize(std::max(1, int{source.sizeHalfPoints}) / 2.0);
    format.setFontWeight(source.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(source.italic);
    format.setFontUnderline(source.underline);
    if (source.hasColor)
        format.setForeground(QColor::fromRgb(source.color));
    return format;
}

QString fromUtf16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Each of the document's formats converted once, in the order of its tables.
template <typename To, typename From, typename Convert>
std::vector<To> convertedFormats(const std::deque<From>& formats, Convert convert)
{
    std::vector<To> converted;
    converted.reserve(formats.size());
    for (const From& format : formats)
        converted.push_back(convert(format));
    return converted;
}

}  // namespace

PreparedDocument::PreparedDocument(rtf::Document source, std::string bytes)
    : source_(std::move(source)), bytes_(std::move(bytes)), text_(fromUtf16(source_.plainText()))
{
}

void PreparedDocument::start(QObject* owner, const DocumentLook& look)
{
    // Until the view's width is known the page size stays null, and a document of null page size
    // is laid out by nothing while it fills; the view lays it out once it gives it its width.
    auto* doc = new QTextDocument(owner);
    keepLayoutWhenNothingChanges(*doc);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(look.font);
    doc->setDefaultTextOption(look.option);
    doc->setDocumentMargin(look.margin);
    doc->setPageSize(look.pageWidth > 0 ? QSizeF(look.pageWidth, -1) : QSizeF(0, 0));
    blockFormats_ = convertedFormats<QTextBlockFormat>(source_.paragraphFormats, blockFormat);
    charFormats_ = convertedFormats<QTextCharFormat>(
        source_.charFormats, [this](const rtf::CharFormat& format) { return charFormat(source_, format); });
    document_ = doc;
    built_ = 0;
    builtLength_ = 0;
    zoomPercent_ = 100;
    setZoom(look.zoomPercent);
}

void PreparedDocument::setZoom(int percent)
{
    if (percent == zoomPercent_)
        return;
    zoomPercent_ = percent;
    for (QTextCharFormat& format : charFormats_)
        format = zoomedFormat(format, percent);
    if (document_)
        zoomDocument(*document_, percent);
}

std::size_t PreparedDocument::paragraphsReaching(qint64 length) const
{
    std::size_t paragraph = built_;
    qint64 reached = builtLength_;
    for (; paragraph < source_.paragraphs.size() && reached < length; ++paragraph) {
        if (paragraph > 0)
            ++reached;
        const auto [first, last] = source_.runRange(paragraph);
        for (std::size_t run = first; run < last; ++run)
            reached += static_cast<qint64>(source_.runText(run).size());
    }
    return paragraph;
}

void PreparedDocument::appendParagraphs(std::size_t upTo)
{
    upTo = std::min(upTo, source_.paragraphs.size());
    if (!document_ || built_ >= upTo)
        return;
    QTextCursor cursor(document_);
    // Inside the edit the move skips working out the caret's x, which shapes the last line.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const int firstNewBlock = cursor.blockNumber() + (built_ == 0 ? 0 : 1);
    for (; built_ < upTo; ++built_) {
        const std::size_t paragraph = built_;
        const QTextBlockFormat& block = blockFormats_[source_.paragraphs[paragraph].format];
        if (paragraph == 0) {
            cursor.setBlockFormat(block);
        } else {
            cursor.insertBlock(block);
            ++builtLength_;
        }
        const auto [first, last] = source_.runRange(paragraph);
        for (std::size_t run = first; run < last; ++run) {
            const std::u16string_view text = source_.runText(run);
            cursor.insertText(fromUtf16(text), charFormats_[source_.runs[run].format]);
            builtLength_ += static_cast<qint64>(text.size());
        }
    }
    // A layout that keeps its shaped glyphs paints a line (and justifies it) without shaping the
    // Arabic again on every paint, at about 40 bytes a character.
    if (text_.size() <= kGlyphCacheCharacters) {
        for (QTextBlock block = document_->findBlockByNumber(firstNewBlock); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
    }
    cursor.endEditBlock();
}

}  // namespace ui
