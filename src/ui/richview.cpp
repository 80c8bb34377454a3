#include "ui/richview.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "error/error.h"
#include "rtf/reader.h"
#include "text/readfile.h"

namespace ui {

namespace {

// Device-independent pixels per twip at 96 dpi.
constexpr double kPixelsPerTwip = 96.0 / 1440.0;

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

void installArabicFontSubstitutes()
{
    // The book and writers of Arabic RTF name Windows faces; these free Naskh faces take their place.
    const QStringList naskh = {"Amiri", "Scheherazade", "KacstBook", "KacstOne", "DejaVu Sans"};
    for (const char* name : {"Simplified Arabic", "Traditional Arabic", "Arabic Transparent", "Arial Unicode MS",
                             "Times New Roman (Arabic)", "Sakkal Majalla"})
        QFont::insertSubstitutions(name, naskh);
}

RichView::RichView(QWidget* parent) : QTextEdit(parent)
{
    installArabicFontSubstitutes();
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLayoutDirection(Qt::RightToLeft);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document()->setDefaultTextOption(option);
}

void RichView::loadFile(const std::filesystem::path& path)
{
    loadDocument(rtf::read(text::readDocument(path)));
}

void RichView::loadDocument(rtf::Document document)
{
    source_ = std::move(document);
    text_ = fromUtf16(source_.plainText());
    pendingStart_ = 0;
    pendingLength_ = 0;
    pendingScroll_ = false;
    documentBuilt_ = false;
    if (isVisible())
        ensureDocument();
}

void RichView::ensureDocument()
{
    if (documentBuilt_)
        return;
    documentBuilt_ = true;
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    const auto blockFormats = convertedFormats<QTextBlockFormat>(source_.paragraphFormats, blockFormat);
    const auto charFormats = convertedFormats<QTextCharFormat>(
        source_.charFormats, [this](const rtf::CharFormat& format) { return charFormat(source_, format); });
    for (std::size_t paragraph = 0; paragraph < source_.paragraphs.size(); ++paragraph) {
        const QTextBlockFormat& block = blockFormats[source_.paragraphs[paragraph].format];
        if (paragraph == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        const auto [first, last] = source_.runRange(paragraph);
        for (std::size_t run = first; run < last; ++run)
            cursor.insertText(fromUtf16(source_.runText(run)), charFormats[source_.runs[run].format]);
    }
    cursor.endEditBlock();
    setSelStart(pendingStart_);
    setSelLength(pendingLength_);
    if (std::exchange(pendingScroll_, false)) {
        // The viewport has its size only once the show is through.
        QMetaObject::invokeMethod(this, &RichView::ensureCursorVisible, Qt::QueuedConnection);
    }
}

int RichView::find(const QString& term, int start, int length) const
{
    const qsizetype size = text_.size();
    if (term.isEmpty() || start < 0 || start >= size || length <= 0)
        return -1;
    const qsizetype end = std::min<qsizetype>(size, qsizetype{start} + length);
    const qsizetype at = QStringView(text_).first(end).indexOf(term, start, Qt::CaseSensitive);
    return at < 0 ? -1 : static_cast<int>(at);
}

int RichView::selStart() const
{
    if (!documentBuilt_)
        return pendingStart_;
    return textCursor().selectionStart();
}

int RichView::selLength() const
{
    if (!documentBuilt_)
        return pendingLength_;
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichView::setSelStart(int position)
{
    position = std::clamp(position, 0, textLength());
    if (!documentBuilt_) {
        pendingStart_ = position;
        pendingLength_ = 0;
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

void RichView::setSelLength(int length)
{
    const int start = selStart();
    length = std::clamp(length, 0, textLength() - start);
    if (!documentBuilt_) {
        pendingLength_ = length;
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichView::scrollCaret()
{
    if (documentBuilt_)
        ensureCursorVisible();
    else
        pendingScroll_ = true;
}

void RichView::focus()
{
    setFocus(Qt::OtherFocusReason);
}

void RichView::copySelection()
{
    ensureDocument();
    // What the keyboard's copy puts there: the plain text and the rich forms, so that a paste
    // into a word processor keeps the fonts and the direction.
    copy();
}

void RichView::print(QPagedPaintDevice& device, const QRect& pageRect)
{
    ensureDocument();
    std::unique_ptr<QTextDocument> doc(document()->clone());
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    doc->setPageSize(pageRect.size());
    QPainter painter;
    if (!painter.begin(&device))
        throw kitab::Error("The printer cannot be used");
    const int pages = doc->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            throw kitab::Error("The printer stopped");
        painter.save();
        painter.translate(pageRect.left(), pageRect.top() - page * pageRect.height());
        doc->drawContents(&painter, QRectF(0, page * pageRect.height(), pageRect.width(), pageRect.height()));
        painter.restore();
    }
    if (!painter.end())
        throw kitab::Error("The printer stopped");
}

void RichView::showEvent(QShowEvent* event)
{
    ensureDocument();
    QTextEdit::showEvent(event);
}

}  // namespace ui
