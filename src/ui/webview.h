// The page window's HTML view: shows a local page in the charset it declares, right to left when
// its markup asks, and reads nothing but the files in the page's own folder.
#pragma once

#include <optional>

#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "ui/zoom.h"

namespace ui {

// Qt lays a table out again for each table around it, so the time to show a page about doubles
// with every level of nesting (16 levels of a few words take seconds). Pages laid out with tables
// nest them three or four deep; tables past this depth show as plain paragraphs of their text.
constexpr int kMaxTableNesting = 4;

class WebView : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent);

    // Replaces the page with the file at path, scrolled to its top. A file that cannot be read
    // throws kitab::Error (text/readfile.h) and leaves the page that was shown.
    void navigate(const QString& path);

    QString text() const { return toPlainText(); }

    // The page's text size, which holds for every page shown from now on; the pictures and the
    // tables' own widths keep theirs, and the text reflows inside them.
    int zoomPercent() const { return zoom_.percent(); }
    void zoom(ZoomStep step);

    // Counts the pages shown, so that what is built from a page knows when it has gone.
    int pageNumber() const { return pageNumber_; }
    // Follows a link of the page as a click on it does.
    void openLink(const QUrl& link) { followLink(link); }

    // Whether all of the page is laid out yet: a long page's first screen goes in before its
    // first paint, the rest after it, a slice at a time.
    bool pageComplete() const { return hiddenFrom_ < 0; }

signals:
    // A link to the web or to mail was followed: the page stays, the address is for the desktop.
    void linkLeavesBook(const QUrl& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Tab moves from link to link; a screen reader hears of each.
    bool focusNextPrevChild(bool next) override;
    // Pictures and style sheets come only from the page's folder; nothing else is fetched.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void followLink(const QUrl& link);
    // The page as Qt can lay it out in bounded time: tables nested too deep become plain text.
    QString withTablesNestedAtMostCap(const QString& html);
    // The direction the page's markup asks for, given to its text, its tables and its paragraphs.
    static std::optional<Qt::LayoutDirection> applyDirection(QTextDocument& page, const QString& html);

    void revealTimerTimer();
    // Everything still held back, laid out at once: for whatever reaches past the first screen.
    void revealAll();

    QUrl page_;
    QTimer revealTimer_;
    int hiddenFrom_ = -1;  // where the paragraphs held back start; -1 when none is
    Zoom zoom_;
    int pageNumber_ = 0;
    QString folder_;  // canonical, with a trailing separator
};

// The text of an HTML file: a byte order mark decides first, then the charset a <meta> declares
// near the top; a page that declares none is UTF-8 if it decodes as such, else windows-1256.
// Bytes the charset does not define become U+FFFD.
QString decodeHtml(QByteArrayView bytes);

// The font a page is shown in where it names none: a Naskh face, first of those installed.
QFont pageFont();

}  // namespace ui
