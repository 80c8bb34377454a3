#include "ui/webview.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QWheelEvent>

#include "text/codepage.h"
#include "text/pagecharset.h"
#include "text/readfile.h"
#include "ui/accessible_page.h"
#include "ui/bind.h"
#include "ui/kept_layout.h"
#include "ui/richview.h"

namespace ui {

namespace {

// Qt's UTF-16 decoder lets a lone surrogate through, which no charset defines.
QString withoutLoneSurrogates(QString text)
{
    if (text.isValidUtf16())
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Stateless: a sequence cut short at the end of the file is an error too, not a wait for more.
// The byte order mark is taken off before; a U+FEFF after it is text, not a second mark.
QString decodeWhole(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    const QStringConverter::Flags flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    return withoutLoneSurrogates(QStringDecoder(encoding, flags)(bytes));
}

QString fromSingleByte(int codePage, QByteArrayView bytes)
{
    return QString::fromStdU16String(text::decode(codePage, {bytes.data(), static_cast<std::size_t>(bytes.size())}));
}

// The direction the <html> or <body> tag asks for; body has the last word.
std::optional<Qt::LayoutDirection> declaredDirection(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(html|body)(\\s[^>]*)?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dir(QStringLiteral(R"re(\bdir\s*=\s*["']?\s*(rtl|ltr)\b)re"),
                                        QRegularExpression::CaseInsensitiveOption);
    std::optional<Qt::LayoutDirection> direction;
    for (auto tags = tag.globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch found = tags.next();
        const QRegularExpressionMatch value = dir.match(found.captured(2));
        if (value.hasMatch())
            direction = value.captured(1).compare(u"rtl", Qt::CaseInsensitive) == 0 ? Qt::RightToLeft : Qt::LeftToRight;
        if (found.captured(1).compare(u"body", Qt::CaseInsensitive) == 0)
            break;
    }
    return direction;
}

// What a picture that is not read shows: nothing, and no room taken.
const QImage& blankImage()
{
    static const QImage blank = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return blank;
}

// Every table of the document, inner tables before the tables that hold them.
void collectTables(QTextFrame* frame, std::vector<QTextTable*>& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        collectTables(child, tables);
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.push_back(table);
    }
}

// Qt lays a table's columns out from the left whatever its direction; in a right-to-left table
// the first column belongs at the right. Each cell, spans included, moves to its mirror place.
void mirrorColumns(QTextTable& table)
{
    struct Cell {
        int row, column, rows, columns;
        QTextCharFormat format;
        QTextBlockFormat firstBlock;
        QTextDocumentFragment content;
    };
    const int columns = table.columns();
    std::vector<Cell> cells;
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;  // covered by a spanning cell
            QTextCursor content = cell.firstCursorPosition();
            content.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells.push_back({row, column, cell.rowSpan(), cell.columnSpan(), cell.format(),
                             cell.firstCursorPosition().blockFormat(), content.selection()});
        }
    }
    for (const Cell& cell : cells) {
        if (cell.rows > 1 || cell.columns > 1)
            table.splitCell(cell.row, cell.column, 1, 1);
    }
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            QTextCursor content = cell.firstCursorPosition();
            content.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            content.removeSelectedText();
        }
    }
    for (const Cell& cell : cells) {
        const int mirrored = columns - cell.column - cell.columns;
        QTextTableCell target = table.cellAt(cell.row, mirrored);
        target.setFormat(cell.format);
        QTextCursor at = target.firstCursorPosition();
        at.setBlockFormat(cell.firstBlock);
        at.insertFragment(cell.content);
        if (cell.rows > 1 || cell.columns > 1)
            table.mergeCells(cell.row, mirrored, cell.rows, cell.columns);
    }
    QTextTableFormat format = table.format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    std::reverse(widths.begin(), widths.end());
    format.setColumnWidthConstraints(widths);
    table.setFormat(format);
}

void mirrorTables(QTextDocument& document, std::optional<Qt::LayoutDirection> pageDirection)
{
    std::vector<QTextTable*> tables;
    collectTables(document.rootFrame(), tables);
    for (QTextTable* table : tables) {
        const Qt::LayoutDirection own = table->format().layoutDirection();
        if (own == Qt::RightToLeft || (own == Qt::LayoutDirectionAuto && pageDirection == Qt::RightToLeft))
            mirrorColumns(*table);
    }
}

// A block that names no alignment is pinned to the side its text starts from, whatever Qt later
// makes of its direction. And Qt reads CSS "text-align: right" as the trailing edge, which is the
// left in a right-to-left block, where HTML means the physical right.
void pinAlignments(QTextDocument& document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
        if (!format.hasProperty(QTextFormat::BlockAlignment))
            format.setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        else if ((format.alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight)
            format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        else
            continue;
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// How many tables the markup can open at most: Qt's parser allows white space after the "<" and
// any letter case. Anything else that looks like one (a comment, "<tablet>") only counts extra.
int tableTagBound(const QString& html)
{
    static const QString table = QStringLiteral("table");
    int count = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        qsizetype name = at + 1;
        while (name < html.size() && html[name].isSpace())
            ++name;
        if (name + table.size() > html.size())
            break;
        bool same = true;
        for (qsizetype i = 0; i < table.size() && same; ++i)
            same = html[name + i].toLower() == table[i];
        count += same;
    }
    return count;
}

// The tables nested deeper than the cap, the outermost of each such branch, in document order.
void collectTooDeep(QTextFrame* frame, int depth, std::vector<QTextTable*>& found)
{
    for (QTextFrame* child : frame->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(child);
        const int level = depth + (table ? 1 : 0);
        if (table && level > kMaxTableNesting)
            found.push_back(table);
        else
            collectTooDeep(child, level, found);
    }
}

// Each table too deep becomes its cells' text, one paragraph a line, in place; false when there
// was none.
bool flattenTooDeep(QTextDocument& document)
{
    std::vector<QTextTable*> tables;
    collectTooDeep(document.rootFrame(), 0, tables);
    if (tables.empty())
        return false;
    QTextCursor cursor(&document);
    // From the last, so the positions of those before stay as they were.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        cursor.setPosition((*table)->firstPosition());
        cursor.setPosition((*table)->lastPosition(), QTextCursor::KeepAnchor);
        QStringList lines = cursor.selection().toPlainText().split(u'\n');
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        cursor.setPosition((*table)->firstPosition() - 1);
        cursor.setPosition((*table)->lastPosition() + 1, QTextCursor::KeepAnchor);
        cursor.insertText(lines.join(u'\n'));
    }
    return true;
}

// About a screen of a page: what is laid out before its first paint. Qt's own lazy layout stops
// only every 2000 pixels, some four screens, each of whose Arabic lines is shaped first.
constexpr int kFirstScreenCharacters = 1500;
// How long one turn of the event loop spends laying out the rest.
constexpr int kRevealSliceMs = 8;
// The least a slice shows at a time, so that a table's cells go in together as far as can be.
constexpr int kRevealStepCharacters = 400;

bool atTopLevel(const QTextBlock& block)
{
    return QTextCursor(block).currentFrame() == block.document()->rootFrame();
}

// The paragraphs after about a screen are hidden, where nothing lays them out, from the first
// paragraph of the page's own flow (not inside a table) past that length; where they start, or
// -1 when the page is no longer.
int holdBackBeyondFirstScreen(QTextDocument& page)
{
    QTextBlock from = page.findBlock(kFirstScreenCharacters);
    while (from.isValid() && !atTopLevel(from))
        from = from.next();
    if (!from.isValid() || from == page.firstBlock())
        return -1;
    for (QTextBlock block = from; block.isValid(); block = block.next())
        block.setVisible(false);
    return from.position();
}

// A page's lines keep their shaped glyphs, so painting and scrolling do not shape the Arabic again.
void keepShapedGlyphs(QTextDocument& page)
{
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
}

}  // namespace

QString decodeHtml(QByteArrayView bytes)
{
    const text::PageCharset charset = text::pageCharset({bytes.data(), static_cast<std::size_t>(bytes.size())});
    const QByteArrayView body = bytes.sliced(static_cast<qsizetype>(charset.byteOrderMark));
    switch (charset.encoding) {
    case text::PageEncoding::Utf8: return decodeWhole(QStringConverter::Utf8, body);
    case text::PageEncoding::Utf16LittleEndian: return decodeWhole(QStringConverter::Utf16LE, body);
    case text::PageEncoding::Utf16BigEndian: return decodeWhole(QStringConverter::Utf16BE, body);
    case text::PageEncoding::SingleByte: break;
    }
    return fromSingleByte(charset.codePage, body);
}

QFont pageFont()
{
    // What a browser shows a page that names no font: its medium size, in a Naskh face.
    QFont font;
    font.setFamilies({QStringLiteral("Amiri"), QStringLiteral("Scheherazade"), QStringLiteral("KacstBook"),
                      QStringLiteral("serif")});
    font.setPointSize(12);
    return font;
}

WebView::WebView(QWidget* parent) : QTextBrowser(parent)
{
    installArabicFontSubstitutes();
    describePagesToAssistiveTechnology();
    setFont(pageFont());
    setUndoRedoEnabled(false);
    // The vertical bar is always there: the text width then stays the same while a long page is
    // still being laid out, so no passing horizontal bar appears.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    bindEvent(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { followLink(link); });
    revealTimer_.setInterval(0);
    connect(&revealTimer_, &QTimer::timeout, this, &WebView::revealTimerTimer);
}

void WebView::navigate(const QString& path)
{
    // Read first: a page that cannot be read is an error, and the view keeps what it showed.
    const std::string bytes = text::readDocument(path.toStdU16String());
    const QString html = decodeHtml(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    ++pageNumber_;
    const QFileInfo info(path);
    page_ = QUrl::fromLocalFile(info.absoluteFilePath());
    folder_ = info.canonicalPath();
    if (!folder_.isEmpty())
        folder_ += u'/';

    // The page is made apart, where nothing lays it out, and handed to the view whole: laid out
    // once, at the view's width, its first screen before the rest. Made in the view, the markup,
    // the direction and the mirrored tables would each lay the whole page out again.
    auto* page = new QTextDocument(this);
    page->setPageSize(QSizeF(0, 0));
    keepLayoutWhenNothingChanges(*page);
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(font());
    page->setDefaultTextOption(document()->defaultTextOption());
    page->setBaseUrl(page_);
    page->setHtml(withTablesNestedAtMostCap(html));
    const std::optional<Qt::LayoutDirection> direction = applyDirection(*page, html);
    keepShapedGlyphs(*page);
    revealTimer_.stop();
    hiddenFrom_ = holdBackBeyondFirstScreen(*page);
    if (zoom_.percent() != 100)
        zoomDocument(*page, zoom_.percent());
    // The first document belongs to the text control, which deletes it when it is replaced.
    QTextDocument* previous = document();
    const bool previousIsOurs = previous->parent() == this;
    setDocument(page);
    if (previousIsOurs)
        previous->deleteLater();
    if (direction)
        setLayoutDirection(*direction);  // the scroll bar moves to the page's leading side too
    else
        unsetLayoutDirection();
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

QString WebView::withTablesNestedAtMostCap(const QString& html)
{
    if (tableTagBound(html) <= kMaxTableNesting)
        return html;
    // A document of its own has no layout until one is asked for, so parsing costs nothing
    // extra; as our child it reads resources through us, from the page's folder only.
    QTextDocument parsed(this);
    parsed.setBaseUrl(page_);
    parsed.setDefaultFont(unzoomedDefaultFont(*document()));  // written into the markup it gives back
    parsed.setHtml(html);
    // Only a page that needs it goes through Qt's rewriting of the markup.
    return flattenTooDeep(parsed) ? parsed.toHtml() : html;
}

std::optional<Qt::LayoutDirection> WebView::applyDirection(QTextDocument& page, const QString& html)
{
    const std::optional<Qt::LayoutDirection> direction = declaredDirection(html);
    QTextOption option = page.defaultTextOption();
    option.setTextDirection(direction.value_or(Qt::LayoutDirectionAuto));
    page.setDefaultTextOption(option);
    mirrorTables(page, direction);
    pinAlignments(page);
    return direction;
}

void WebView::zoom(ZoomStep step)
{
    if (!zoom_.apply(step))
        return;
    revealAll();
    // The same place in the page stays in view, as far down it as it was.
    QScrollBar* bar = verticalScrollBar();
    const double down = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    zoomDocument(*document(), zoom_.percent());
    bar->setValue(qRound(down * bar->maximum()));
}

void WebView::paintEvent(QPaintEvent* event)
{
    QTextBrowser::paintEvent(event);
    // The rest goes in once the first screen is up.
    if (hiddenFrom_ >= 0 && !revealTimer_.isActive())
        revealTimer_.start();
}

void WebView::revealTimerTimer()
{
    QElapsedTimer slice;
    slice.start();
    QTextDocument* page = document();
    while (hiddenFrom_ >= 0 && slice.elapsed() < kRevealSliceMs) {
        // Up to a paragraph of the page's own flow, so a table goes in whole.
        QTextBlock block = page->findBlock(hiddenFrom_);
        int end = hiddenFrom_;
        for (; block.isValid() && (end - hiddenFrom_ < kRevealStepCharacters || !atTopLevel(block));
             block = block.next()) {
            block.setVisible(true);
            end = block.position() + block.length();
        }
        page->markContentsDirty(hiddenFrom_, end - hiddenFrom_);
        hiddenFrom_ = block.isValid() ? block.position() : -1;
    }
    if (hiddenFrom_ < 0)
        revealTimer_.stop();
}

void WebView::revealAll()
{
    if (hiddenFrom_ < 0)
        return;
    QTextDocument* page = document();
    for (QTextBlock block = page->findBlock(hiddenFrom_); block.isValid(); block = block.next())
        block.setVisible(true);
    page->markContentsDirty(hiddenFrom_, page->characterCount() - hiddenFrom_);
    hiddenFrom_ = -1;
    revealTimer_.stop();
}

bool WebView::focusNextPrevChild(bool next)
{
    revealAll();
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    const QTextCursor cursor = textCursor();
    if (moved && cursor.hasSelection() && cursor.charFormat().isAnchor())
        announceLinkFocus(*this, cursor.selectionStart());
    return moved;
}

void WebView::keyPressEvent(QKeyEvent* event)
{
    revealAll();
    if (const std::optional<ZoomStep> step = zoomStepForKey(event->key(), event->modifiers())) {
        zoom(*step);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void WebView::wheelEvent(QWheelEvent* event)
{
    revealAll();
    // Qt's own Ctrl+wheel would set the widget's font, which the page's sized text ignores.
    if (const std::optional<ZoomStep> step = zoomStepForWheel(*event)) {
        zoom(*step);
        event->accept();
        return;
    }
    QTextBrowser::wheelEvent(event);
}

QVariant WebView::loadResource(int type, const QUrl& name)
{
    QByteArray bytes;
    const QUrl url = page_.resolved(name);
    if (!folder_.isEmpty() && url.isLocalFile()) {
        const QFileInfo target(url.toLocalFile());
        const QString canonical = target.canonicalFilePath();  // links resolved: no way out
        QFile file(canonical);
        if (target.isFile() && canonical.startsWith(folder_) && file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // Given nothing, the document and Qt's image handler read the file themselves, wherever it
    // is (a picture even relative to the process's current folder): refused means empty, not none.
    if (type == QTextDocument::ImageResource) {
        const QImage image = QImage::fromData(bytes);
        return image.isNull() ? blankImage() : image;
    }
    return bytes.isNull() ? QByteArray("") : bytes;
}

void WebView::followLink(const QUrl& link)
{
    const QUrl target = page_.resolved(link);
    if (target.adjusted(QUrl::RemoveFragment) == page_) {
        if (target.hasFragment()) {
            revealAll();
            scrollToAnchor(target.fragment());
        }
        return;
    }
    // The reader's own browser opens what lies outside the page; a local file or any other scheme
    // goes nowhere.
    static const QStringList outside = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    if (outside.contains(target.scheme(), Qt::CaseInsensitive))
        emit linkLeavesBook(target);
}

}  // namespace ui
