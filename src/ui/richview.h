// The read-only rich text view of the book and search windows, fed by our RTF reader.
// Positions are plain-text positions from 0, one character per paragraph end; the plain text
// is cached per load because its length is asked inside search loops.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTextEdit>
#include <QTimer>

#include "rtf/document.h"
#include "ui/prepared_document.h"
#include "ui/zoom.h"

class QPagedPaintDevice;

namespace ui {

class RichView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichView(QWidget* parent);
    ~RichView() override;

    // Replaces the content with the RTF file; afterwards the caret is at 0 with nothing selected.
    // A file that cannot be read or is not RTF throws, and the view keeps what it showed. A file
    // loaded or read ahead before is not read again: its document is kept, laid out.
    void loadFile(const std::filesystem::path& path);
    // The same for the bytes of such a file, held in memory.
    void loadBytes(std::string bytes);
    void loadDocument(rtf::Document document);

    const QString& text() const;
    int textLength() const { return static_cast<int>(text().size()); }

    // The first occurrence of term lying wholly within [start, start + length), case-sensitive
    // and exact; -1 when there is none or the term is empty. A range past the end stops there.
    int find(const QString& term, int start, int length) const;

    int selStart() const;
    int selLength() const;
    // Places the caret and empties the selection.
    void setSelStart(int position);
    // Selects that many characters from the selection start (clamped to the text).
    void setSelLength(int length);
    void scrollCaret();
    void focus();
    void copySelection();

    // Prints the whole document laid out inside pageRect (device pixels) on every page; throws
    // kitab::Error when the device cannot be painted on.
    void print(QPagedPaintDevice& device, const QRect& pageRect);

    // Whether the whole text is in the shown document yet: a long section goes in a slice at a
    // time after its first screen, so the event loop keeps turning.
    bool contentComplete() const;

    // The text's size, which holds for every document the view shows from now on, those read
    // ahead included; printing and copying stay at the book's own size. A zoom keeps the caret in
    // view when it was, else the line at the top.
    int zoomPercent() const { return zoom_.percent(); }
    void zoom(ZoomStep step);

    // Where the caret is, on the screen, kept inside the visible text: where a popup menu asked
    // for from the keyboard opens.
    QPoint caretOnScreen() const;

    // Documents read ahead: each source gives the bytes of a file that may be loaded later. In
    // the event loop's idle turns, once the view has been painted or at once while it is hidden,
    // their documents are built and laid out a slice at a time, after the rest of the shown one;
    // loading one of those files then shows its document as it was laid out. Sources go before
    // those still waiting; a file already kept is not read again.
    void prepareAhead(std::vector<std::function<std::string()>> sources);
    // Whether no document is waiting to be built and laid out.
    bool preparedAll() const;
    // The documents kept, the one shown among them: one for every different file loaded or
    // read ahead.
    std::size_t keptDocuments() const { return kept_.size(); }

signals:
    // The reader asked for the popup menu: a right click where the pointer is, or the Menu key or
    // Shift+F10 at the caret.
    void popupRequested(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The one place a document is given the view's look (its font, its options, its width)
    // before it is built, so that the view shows it as laid out.
    DocumentLook look();
    qreal pageWidth();
    void show(PreparedDocument& prepared);
    PreparedDocument* keptFor(const std::string& bytes) const;
    bool isKept(const QTextDocument* doc) const;
    // Deletes a document of ours the view no longer shows, unless it is kept.
    void retire(QTextDocument* doc);
    bool hasIdleWork() const;
    // A view that is never shown (the search buffer) answers from the cached text alone; the
    // formatted document is built when the view is shown, printed or copied from.
    void ensureDocument();
    void idleTimerTimer();
    // The next document the idle turns work on, made from the first source waiting when no kept
    // one is left unfinished; null when there is none.
    PreparedDocument* nextToPrepare();
    void startIdleWork();
    void ensureBuiltTo(qint64 position);
    void completeDocument();

    std::vector<std::unique_ptr<PreparedDocument>> kept_;
    std::unique_ptr<PreparedDocument> loose_;  // a document loaded from no file
    PreparedDocument* shown_ = nullptr;
    std::deque<std::function<std::string()>> ahead_;
    QTimer idleTimer_;
    Zoom zoom_;
    bool painted_ = false;
    bool documentBuilt_ = true;
    int pendingStart_ = 0;
    int pendingLength_ = 0;
    bool pendingScroll_ = false;
};

// Maps the font names the book's RTF uses to the Naskh faces installed here; idempotent.
void installArabicFontSubstitutes();

}  // namespace ui
