#include "ui/richview.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "error/error.h"
#include "error/messages.h"
#include "rtf/reader.h"
#include "text/readfile.h"

namespace ui {

namespace {

// Device-independent pixels per twip at 96 dpi.
constexpr double kPixelsPerTwip = 96.0 / 1440.0;

// What goes into the document before its first layout: about a screen of the book's text.
constexpr int kFirstScreenCharacters = 300;
// How long one turn of the event loop spends adding and laying out paragraphs: well inside what
// keeps scrolling and typing smooth.
constexpr int kFillSliceMs = 8;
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
    // Nothing loaded yet: the empty document shown is the whole of it.
    builtParagraphs_ = source_.paragraphs.size();
    fillTimer_.setInterval(0);
    connect(&fillTimer_, &QTimer::timeout, this, &RichView::fillTimerTimer);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document()->setDefaultTextOption(option);
}

void RichView::loadFile(const std::filesystem::path& path)
{
    std::string bytes = text::readDocument(path);
    if (bytes == loadedBytes_ && !loadedBytes_.empty()) {
        // The same section again: what it shows and how it is laid out stand; the caret and the
        // text go back to the top, as after any load.
        setSelStart(0);
        verticalScrollBar()->setValue(0);
        pendingScroll_ = false;
        return;
    }
    loadDocument(rtf::read(bytes));
    loadedBytes_ = std::move(bytes);
}

void RichView::loadDocument(rtf::Document document)
{
    source_ = std::move(document);
    loadedBytes_.clear();
    text_ = fromUtf16(source_.plainText());
    pendingStart_ = 0;
    pendingLength_ = 0;
    pendingScroll_ = false;
    documentBuilt_ = false;
    fillTimer_.stop();
    if (isVisible())
        ensureDocument();
}

void RichView::ensureDocument()
{
    if (documentBuilt_)
        return;
    documentBuilt_ = true;
    // Built apart from the view with a null page size, a document is laid out by nothing while it
    // fills or when its layout is made; the view lays it out once it gives it its width. A
    // document of undefined page size is laid out whole, unwrapped, as soon as its layout is
    // made, and the view's own document would be laid out whole at the end of the edit.
    QTextDocument* previous = document();
    auto* doc = new QTextDocument(this);
    doc->setPageSize(QSizeF(0, 0));
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(previous->defaultFont());
    doc->setDefaultTextOption(previous->defaultTextOption());
    doc->setDocumentMargin(previous->documentMargin());
    blockFormats_ = convertedFormats<QTextBlockFormat>(source_.paragraphFormats, blockFormat);
    charFormats_ = convertedFormats<QTextCharFormat>(
        source_.charFormats, [this](const rtf::CharFormat& format) { return charFormat(source_, format); });
    builtParagraphs_ = 0;
    builtLength_ = 0;
    // Only the paragraphs of the first screen go in before the view lays them out and paints;
    // the rest follow from the event loop, a slice at a time, each laid out as it goes in.
    appendParagraphs(*doc, paragraphsReaching(kFirstScreenCharacters));
    // The first document belongs to the text control, which deletes it when it is replaced; ours
    // go once the new one is painted.
    const bool previousIsOurs = previous->parent() == this;
    setDocument(doc);
    if (previousIsOurs)
        previous->deleteLater();
    const QAbstractTextDocumentLayout* layout = doc->documentLayout();
    while (!contentComplete() && layout->blockBoundingRect(doc->lastBlock()).bottom() < viewport()->height())
        appendParagraphs(*doc, builtParagraphs_ + 1);
    setSelStart(pendingStart_);
    setSelLength(pendingLength_);
    if (std::exchange(pendingScroll_, false)) {
        // The viewport has its size only once the show is through.
        QMetaObject::invokeMethod(this, &RichView::ensureCursorVisible, Qt::QueuedConnection);
    }
}

bool RichView::contentComplete() const
{
    return documentBuilt_ && builtParagraphs_ == source_.paragraphs.size();
}

std::size_t RichView::paragraphsReaching(qint64 length) const
{
    std::size_t paragraph = builtParagraphs_;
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

void RichView::appendParagraphs(QTextDocument& doc, std::size_t upTo)
{
    upTo = std::min(upTo, source_.paragraphs.size());
    if (builtParagraphs_ >= upTo)
        return;
    QTextCursor cursor(&doc);
    // Inside the edit the move skips working out the caret's x, which shapes the last line.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const int firstNewBlock = cursor.blockNumber() + (builtParagraphs_ == 0 ? 0 : 1);
    for (; builtParagraphs_ < upTo; ++builtParagraphs_) {
        const std::size_t paragraph = builtParagraphs_;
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
        for (QTextBlock block = doc.findBlockByNumber(firstNewBlock); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
    }
    cursor.endEditBlock();
    if (contentComplete())
        fillTimer_.stop();
}

void RichView::fillTimerTimer()
{
    // One paragraph an edit, so each is laid out as it goes in and the slice ends on time.
    QElapsedTimer slice;
    slice.start();
    while (!contentComplete() && slice.elapsed() < kFillSliceMs)
        appendParagraphs(*document(), builtParagraphs_ + 1);
}

void RichView::ensureBuiltTo(qint64 position)
{
    ensureDocument();
    appendParagraphs(*document(), paragraphsReaching(position));
}

void RichView::completeDocument()
{
    ensureDocument();
    appendParagraphs(*document(), source_.paragraphs.size());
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
    ensureBuiltTo(position);
    QTextCursor cursor = textCursor();
    // A caret at the end of what is in so far stays put while the rest goes in after it.
    cursor.setKeepPositionOnInsert(true);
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
    ensureBuiltTo(start + length);
    QTextCursor cursor = textCursor();
    cursor.setKeepPositionOnInsert(true);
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
    completeDocument();
    std::unique_ptr<QTextDocument> doc(document()->clone());
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    doc->setPageSize(pageRect.size());
    QPainter painter;
    if (!painter.begin(&device))
        throw kitab::Error(kitab::message::kPrinterCannotBeUsed);
    const int pages = doc->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            throw kitab::Error(kitab::message::kPrinterStopped);
        painter.save();
        painter.translate(pageRect.left(), pageRect.top() - page * pageRect.height());
        doc->drawContents(&painter, QRectF(0, page * pageRect.height(), pageRect.width(), pageRect.height()));
        painter.restore();
    }
    if (!painter.end())
        throw kitab::Error(kitab::message::kPrinterStopped);
}

void RichView::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach for the whole text or its end find all of it, even while it still goes in.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::MoveToEndOfDocument) ||
        event->matches(QKeySequence::SelectEndOfDocument))
        completeDocument();
    QTextEdit::keyPressEvent(event);
}

void RichView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // The rest goes in once the first screen is up; a timer that fired first would hold it back.
    if (!contentComplete() && documentBuilt_ && !fillTimer_.isActive())
        fillTimer_.start();
}

void RichView::showEvent(QShowEvent* event)
{
    ensureDocument();
    QTextEdit::showEvent(event);
}

}  // namespace ui
