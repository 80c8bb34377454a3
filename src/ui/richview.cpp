#include "ui/richview.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QWheelEvent>

#include "error/error.h"
#include "error/messages.h"
#include "rtf/reader.h"
#include "text/readfile.h"

namespace ui {

namespace {

// What goes into the document before its first layout: about a screen of the book's text.
constexpr int kFirstScreenCharacters = 300;
// How long one turn of the event loop spends adding and laying out paragraphs: well inside what
// keeps scrolling and typing smooth.
constexpr int kFillSliceMs = 8;

const QString& noText()
{
    static const QString empty;
    return empty;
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
    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, &RichView::idleTimerTimer);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document()->setDefaultTextOption(option);
}

RichView::~RichView() = default;

const QString& RichView::text() const
{
    return shown_ ? shown_->text() : noText();
}

void RichView::loadFile(const std::filesystem::path& path)
{
    loadBytes(text::readDocument(path));
}

void RichView::loadBytes(std::string bytes)
{
    if (shown_ && !bytes.empty() && bytes == shown_->bytes()) {
        // The same section again: what it shows and how it is laid out stand; the caret and the
        // text go back to the top, as after any load.
        setSelStart(0);
        verticalScrollBar()->setValue(0);
        pendingScroll_ = false;
        return;
    }
    if (PreparedDocument* kept = keptFor(bytes)) {
        show(*kept);
        return;
    }
    rtf::Document document = rtf::read(bytes);
    kept_.push_back(std::make_unique<PreparedDocument>(std::move(document), std::move(bytes)));
    show(*kept_.back());
}

void RichView::loadDocument(rtf::Document document)
{
    std::unique_ptr<PreparedDocument> previous = std::exchange(loose_, nullptr);
    loose_ = std::make_unique<PreparedDocument>(std::move(document), std::string());
    show(*loose_);
    if (previous)
        retire(previous->document());
}

PreparedDocument* RichView::keptFor(const std::string& bytes) const
{
    for (const std::unique_ptr<PreparedDocument>& kept : kept_)
        if (kept->bytes() == bytes)
            return kept.get();
    return nullptr;
}

bool RichView::isKept(const QTextDocument* doc) const
{
    return std::any_of(kept_.begin(), kept_.end(),
                       [doc](const std::unique_ptr<PreparedDocument>& kept) { return kept->document() == doc; });
}

void RichView::retire(QTextDocument* doc)
{
    // The first document belongs to the text control, which deletes it when it is replaced; ours
    // go once the view has let go of them, those kept for another showing never.
    if (doc && doc != document() && doc->parent() == this && !isKept(doc) && !(loose_ && loose_->document() == doc))
        doc->deleteLater();
}

void RichView::show(PreparedDocument& prepared)
{
    shown_ = &prepared;
    pendingStart_ = 0;
    pendingLength_ = 0;
    pendingScroll_ = false;
    documentBuilt_ = false;
    if (isVisible())
        ensureDocument();
}

qreal RichView::pageWidth()
{
    // A view not shown yet has not placed its viewport: it does so on the resize it is sent first.
    if (!isVisible() && testAttribute(Qt::WA_PendingResizeEvent)) {
        ensurePolished();
        QResizeEvent resize(size(), QSize());
        QCoreApplication::sendEvent(this, &resize);
    }
    return viewport()->width();
}

DocumentLook RichView::look()
{
    const QTextDocument* current = document();
    return {unzoomedDefaultFont(*current), current->defaultTextOption(), current->documentMargin(), pageWidth(),
            zoom_.percent()};
}

void RichView::ensureDocument()
{
    if (documentBuilt_)
        return;
    documentBuilt_ = true;
    PreparedDocument& prepared = *shown_;
    if (!prepared.started())
        prepared.start(this, look());
    else
        prepared.setZoom(zoom_.percent());  // read ahead, or shown before, at another size
    // Only the paragraphs of the first screen go in before the view lays them out and paints;
    // the rest follow from the event loop, a slice at a time, each laid out as it goes in.
    prepared.appendParagraphs(prepared.paragraphsReaching(kFirstScreenCharacters));
    // The control deletes its own first document as it lets it go: held so, it reads as gone.
    const QPointer<QTextDocument> previous = document();
    if (prepared.document() != previous) {
        setDocument(prepared.document());
        retire(previous.data());
    }
    verticalScrollBar()->setValue(0);
    const QAbstractTextDocumentLayout* layout = prepared.document()->documentLayout();
    while (!prepared.complete() &&
           layout->blockBoundingRect(prepared.document()->lastBlock()).bottom() < viewport()->height())
        prepared.appendParagraphs(prepared.builtParagraphs() + 1);
    setSelStart(pendingStart_);
    setSelLength(pendingLength_);
    if (std::exchange(pendingScroll_, false)) {
        // The viewport has its size only once the show is through.
        QMetaObject::invokeMethod(this, &RichView::ensureCursorVisible, Qt::QueuedConnection);
    }
}

bool RichView::contentComplete() const
{
    return documentBuilt_ && (!shown_ || shown_->complete());
}

void RichView::prepareAhead(std::vector<std::function<std::string()>> sources)
{
    ahead_.insert(ahead_.begin(), std::make_move_iterator(sources.begin()), std::make_move_iterator(sources.end()));
    // A view on the screen starts once it has been painted, so its first paint is not held back.
    if (painted_ || !isVisible())
        startIdleWork();
}

bool RichView::hasIdleWork() const
{
    const auto unfinished = [](const std::unique_ptr<PreparedDocument>& kept) { return !kept->complete(); };
    return !contentComplete() || !ahead_.empty() || std::any_of(kept_.begin(), kept_.end(), unfinished);
}

bool RichView::preparedAll() const
{
    return !hasIdleWork();
}

void RichView::startIdleWork()
{
    if (!idleTimer_.isActive() && hasIdleWork())
        idleTimer_.start();
}

PreparedDocument* RichView::nextToPrepare()
{
    // What is on the screen first, then what was read or loaded before, then what waits.
    if (!contentComplete())
        return documentBuilt_ ? shown_ : nullptr;
    for (const std::unique_ptr<PreparedDocument>& kept : kept_)
        if (!kept->complete())
            return kept.get();
    while (!ahead_.empty()) {
        const std::function<std::string()> source = std::move(ahead_.front());
        ahead_.pop_front();
        try {
            std::string bytes = source();
            if (keptFor(bytes))
                continue;
            rtf::Document document = rtf::read(bytes);
            kept_.push_back(std::make_unique<PreparedDocument>(std::move(document), std::move(bytes)));
            return kept_.back().get();
        } catch (const std::exception&) {
            // Reading ahead is only a head start: a file that cannot be read is left to the
            // load that asks for it, which says why.
        }
    }
    return nullptr;
}

void RichView::idleTimerTimer()
{
    // One paragraph an edit, so each is laid out as it goes in and the slice ends on time.
    QElapsedTimer slice;
    slice.start();
    while (slice.elapsed() < kFillSliceMs) {
        PreparedDocument* next = nextToPrepare();
        if (!next) {
            // A shown document not yet built waits for its showing, which builds its first screen.
            idleTimer_.stop();
            return;
        }
        if (!next->started())
            next->start(this, look());
        next->appendParagraphs(next->builtParagraphs() + 1);
    }
}

void RichView::ensureBuiltTo(qint64 position)
{
    ensureDocument();
    if (shown_)
        shown_->appendParagraphs(shown_->paragraphsReaching(position));
}

void RichView::completeDocument()
{
    ensureDocument();
    if (shown_)
        shown_->appendAll();
}

int RichView::find(const QString& term, int start, int length) const
{
    const QString& all = text();
    const qsizetype size = all.size();
    if (term.isEmpty() || start < 0 || start >= size || length <= 0)
        return -1;
    const qsizetype end = std::min<qsizetype>(size, qsizetype{start} + length);
    const qsizetype at = QStringView(all).first(end).indexOf(term, start, Qt::CaseSensitive);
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
    // On paper the section has the book's own size, whatever the reader's screen shows.
    doc->setDefaultFont(unzoomedDefaultFont(*document()));
    zoomDocument(*doc, 100);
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

void RichView::zoom(ZoomStep step)
{
    if (!zoom_.apply(step) || !documentBuilt_ || !shown_ || !shown_->started())
        return;  // a document is given the size when it is shown
    const QRect area = viewport()->rect();
    const bool caretShown = area.intersects(cursorRect());
    const int topLine = cursorForPosition(QPoint(area.width() / 2, 0)).position();
    shown_->setZoom(zoom_.percent());
    if (caretShown) {
        ensureCursorVisible();
        return;
    }
    QTextCursor top(document());
    top.setPosition(topLine);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + cursorRect(top).top());
}

// What a copy puts on the clipboard has the book's own size, as printing does: a word processor
// given the zoomed sizes would keep them.
QMimeData* RichView::createMimeDataFromSelection() const
{
    if (zoom_.percent() == 100)
        return QTextEdit::createMimeDataFromSelection();
    const QTextDocumentFragment selection = textCursor().selection();
    QTextDocument own;
    own.setDefaultFont(unzoomedDefaultFont(*document()));
    QTextCursor(&own).insertFragment(selection);
    zoomDocument(own, 100);
    auto* copied = new QMimeData;
    copied->setText(selection.toPlainText());
    copied->setHtml(own.toHtml());
    copied->setData(QStringLiteral("text/markdown"), own.toMarkdown().toUtf8());
    QBuffer odf;
    if (QTextDocumentWriter(&odf, "ODF").write(&own))
        copied->setData(QStringLiteral("application/vnd.oasis.opendocument.text"), odf.data());
    return copied;
}

QPoint RichView::caretOnScreen() const
{
    const QRect area = viewport()->rect();
    const QPoint caret = cursorRect().center();
    const QPoint inside(std::clamp(caret.x(), area.left(), area.right()),
                        std::clamp(caret.y(), area.top(), area.bottom()));
    return viewport()->mapToGlobal(inside);
}

void RichView::contextMenuEvent(QContextMenuEvent* event)
{
    emit popupRequested(event->reason() == QContextMenuEvent::Keyboard ? caretOnScreen() : event->globalPos());
    event->accept();
}

void RichView::wheelEvent(QWheelEvent* event)
{
    // Qt's own Ctrl+wheel would set the widget's font, which the book's sized text ignores.
    if (const std::optional<ZoomStep> step = zoomStepForWheel(*event)) {
        zoom(*step);
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

void RichView::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<ZoomStep> step = zoomStepForKey(event->key(), event->modifiers())) {
        zoom(*step);
        event->accept();
        return;
    }
    // The Menu key comes as a context menu event of its own; Shift+F10 is the other key for it.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit popupRequested(caretOnScreen());
        event->accept();
        return;
    }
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
    painted_ = true;
    startIdleWork();
}

void RichView::showEvent(QShowEvent* event)
{
    ensureDocument();
    QTextEdit::showEvent(event);
}

}  // namespace ui
