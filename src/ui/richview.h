// The read-only rich text view of the book and search windows, fed by our RTF reader.
// Positions are plain-text positions from 0, one character per paragraph end; the plain text
// is cached per load because its length is asked inside search loops.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QTextEdit>
#include <QTimer>

#include "rtf/document.h"
#include "ui/zoom.h"

class QPagedPaintDevice;

namespace ui {

class RichView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichView(QWidget* parent);

    // Replaces the content with the RTF file; afterwards the caret is at 0 with nothing selected.
    // A file that cannot be read or is not RTF throws, and the view keeps what it showed. The
    // same file again keeps the document and its layout.
    void loadFile(const std::filesystem::path& path);
    void loadDocument(rtf::Document document);

    const QString& text() const { return text_; }
    int textLength() const { return static_cast<int>(text_.size()); }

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

    // The text's size, which holds for every document the view shows from now on; printing and
    // copying stay at the book's own size. A zoom that changes the size keeps the caret in view
    // when it was, else the line at the top.
    int zoomPercent() const { return zoom_.percent(); }
    void zoom(ZoomStep step);

    // Where the caret is, on the screen, kept inside the visible text: where a popup menu asked
    // for from the keyboard opens.
    QPoint caretOnScreen() const;

    // Whether the whole text is in the shown document yet: a long section goes in a slice at a
    // time after its first screen, so the event loop keeps turning.
    bool contentComplete() const;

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
    // A view that is never shown (the search buffer) answers from the cached text alone; the
    // formatted document is built when the view is shown, printed or copied from.
    void ensureDocument();
    // How many paragraphs the document must hold to reach that length in positions.
    std::size_t paragraphsReaching(qint64 length) const;
    // Adds the paragraphs after those already in the document up to paragraph upTo, in one edit.
    void appendParagraphs(QTextDocument& doc, std::size_t upTo);
    void fillTimerTimer();
    void ensureBuiltTo(qint64 position);
    void completeDocument();

    rtf::Document source_;
    std::string loadedBytes_;  // the file the document was read from, when it came from one
    QString text_;
    std::vector<QTextBlockFormat> blockFormats_;
    std::vector<QTextCharFormat> charFormats_;
    std::size_t builtParagraphs_ = 0;
    qint64 builtLength_ = 0;  // the document's length in positions
    QTimer fillTimer_;
    Zoom zoom_;
    bool documentBuilt_ = true;
    int pendingStart_ = 0;
    int pendingLength_ = 0;
    bool pendingScroll_ = false;
};

// Maps the font names the book's RTF uses to the Naskh faces installed here; idempotent.
void installArabicFontSubstitutes();

}  // namespace ui
