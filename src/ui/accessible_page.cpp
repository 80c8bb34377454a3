/*
 * Builds a tree of accessibility nodes from the web view's text document and answers a screen
 * reader's questions from it. Qt's factory hook makes one page interface per view; that interface
 * walks the document's frames, blocks and tables into nodes when it is first asked, and again once
 * the page number or document has changed. A node stores only document positions, so geometry,
 * focus and text are worked out from the live view at each call, mostly through the page
 * interface. Nodes point at each other without owning: Qt's registry holds them, and the page
 * interface deletes them by id, so a node pointer must not be kept across a page change.
 */
#include "ui/accessible_page.h"

#include <memory>
#include <mutex>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include "ui/webview.h"

namespace ui {

namespace {

// Declared early because a node keeps a reference to its page; the node methods that call into the
// page are defined after that class is complete.
class PageInterface;

// The text of a stretch of the document, positions kept: frame marks and paragraph ends read as
// line ends, as the view's own plain text has them.
QString textBetween(const QTextDocument& document, int start, int end)
{
    // A cursor can only be made on a non-const document. The cast is harmless here, as the cursor
    // selects and reads but edits nothing.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QString text = cursor.selection().toPlainText();
    return text;
}

// One piece of the page's structure. It holds no object of its own: the page's interface owns it
// through Qt's registry and drops it when the page changes.
class Node : public QAccessibleInterface, public QAccessibleTextInterface, public QAccessibleActionInterface {
public:
    Node(PageInterface& page, QAccessibleInterface* parent, QAccessible::Role role, int start, int end)
        : page_(page), parent_(parent), role_(role), start_(start), end_(end)
    {
    }

    // Only links the child in for navigation. Ownership is separate, so a node must also have gone
    // through the page's own(), or nothing would delete it.
    void addChild(Node* child) { children_.push_back(child); }
    const std::vector<Node*>& children() const { return children_; }
    int start() const { return start_; }
    int end() const { return end_; }
    void setName(const QString& name) { name_ = name; }
    void setLink(const QUrl& link) { link_ = link; }
    const QUrl& link() const { return link_; }
    // Used while a page is being built, when a link turns out to continue in the next run of text.
    void extendTo(int end) { end_ = end; }
    void setTablePlace(int row, int column) { row_ = row, column_ = column; }
    int row() const { return row_; }
    int column() const { return column_; }

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tests direct children only, in screen coordinates, and returns the first hit, so
        // document order decides where two rectangles overlap.
        for (Node* child : children_) {
            if (child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int index) const override
    {
        // The index is checked for being negative before the cast to an unsigned type, which would
        // otherwise turn -1 into a huge number. An index out of range gives null.
        return index >= 0 && static_cast<std::size_t>(index) < children_.size()
                   ? children_[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    int childCount() const override { return static_cast<int>(children_.size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (children_[i] == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        // Headings, links and cells are given a name when built. A paragraph has none, and is read
        // through its text interface instead.
        if (t == QAccessible::Name)
            return name_;
        if (t == QAccessible::Value && role_ == QAccessible::Link)
            return link_.toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as void*, and the caller casts it straight back to the interface it
        // asked for. With several base classes each lies at its own address within the object, so
        // the cast to the exact base must come first; returning plain `this` would hand over a
        // wrong pointer. Tables and rows offer no text of their own, leaving that to the cells.
        if (type == QAccessible::TextInterface && role_ != QAccessible::Table && role_ != QAccessible::Row)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ActionInterface && role_ == QAccessible::Link)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTextInterface, over this node's stretch of the page
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    // A node reports no selection or caret and ignores requests to set them. Those belong to the
    // view as a whole, and the page interface handles them in document positions.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    // Offsets given to a node count from its own start, so a node covering positions 120 to 150
    // has 30 characters, and its offset 5 is document position 125.
    int characterCount() const override { return end_ - start_; }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int) override;
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleActionInterface: a link's press follows it, as a click does.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Stays valid for the node's whole life, since the page interface deletes its nodes in its
    // destructor and on each rebuild.
    PageInterface& page_;
    // Either the page interface itself, for a top-level node, or the enclosing row, cell, table or
    // block node.
    QAccessibleInterface* parent_;
    QAccessible::Role role_;
    int start_, end_;  // document positions
    QString name_;
    QUrl link_;
    // The place in a table's grid, set for cells only; -1 means the node is not a cell.
    int row_ = -1, column_ = -1;
    std::vector<Node*> children_;
};

// A table: its rows are its children, and the table interface finds a cell by row and column.
class TableNode : public Node, public QAccessibleTableInterface {
public:
    TableNode(PageInterface& page, QAccessibleInterface* parent, int start, int end, int rows, int columns)
        : Node(page, parent, QAccessible::Table, start, end), rows_(rows), columns_(columns)
    {
    }
    // Cells are kept here in a flat list as well as under their rows: the rows serve step-by-step
    // navigation, this list the lookup by row and column.
    void addCell(Node* cell) { cells_.push_back(cell); }

    // Answers for the table interface first and leaves the other types to the base class. A cell
    // does the same with its own interface.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return Node::interface_cast(type);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Matches the row and column where a cell begins, columns counted in reading order. In a
        // right-to-left table column 0 is therefore the rightmost one.
        for (Node* cell : cells_) {
            if (cell->row() == row && cell->column() == column)
                return cell;
        }
        return nullptr;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return columns_; }
    int rowCount() const override { return rows_; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    int rows_, columns_;
    std::vector<Node*> cells_;
};

// A table cell. It copies its place and spans out of Qt's cell when built and keeps no handle to
// the document's table, so later questions are answered from those copies.
class CellNode : public Node, public QAccessibleTableCellInterface {
public:
    CellNode(PageInterface& page, QAccessibleInterface* parent, TableNode& table, int start, int end,
             const QTextTableCell& cell, int readingColumn)
        : Node(page, parent, QAccessible::Cell, start, end), table_(table), rows_(cell.rowSpan()),
          columns_(cell.columnSpan())
    {
        // The row is the document's own number, but the column is the one the caller worked out in
        // reading order, which differs from Qt's in a mirrored table.
        setTablePlace(cell.row(), readingColumn);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return Node::interface_cast(type);
    }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column(); }
    int rowIndex() const override { return row(); }
    int columnExtent() const override { return columns_; }
    int rowExtent() const override { return rows_; }
    QAccessibleInterface* table() const override { return &table_; }

private:
    TableNode& table_;
    int rows_, columns_;
};

// The page view: Qt's text view interface would show the page as one flat text.
class PageInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PageInterface(WebView* view) : QAccessibleWidget(view, QAccessible::Document) {}
    ~PageInterface() override { dropNodes(); }

    // The cast holds because pageInterface() creates this class only for objects whose class name
    // is that of the web view.
    WebView& view() const { return *static_cast<WebView*>(widget()); }
    QTextDocument& document() const { return *view().document(); }

    // The structure as the page now stands, built when first asked for after a change.
    const std::vector<Node*>& nodes() const
    {
        // Qt's queries are const, yet the tree is built lazily inside them, hence the cast. Both
        // keys are compared, so either a new page number or another document object triggers a
        // rebuild, which deletes the old nodes. The returned reference and the pointers in it hold
        // only until then.
        auto* self = const_cast<PageInterface*>(this);
        if (builtFor_ != view().pageNumber() || builtDocument_ != &document())
            self->build();
        return top_;
    }
    Node* linkAt(int position) const
    {
        // Searches the list as last built and does not refresh it, so callers run nodes() first.
        // The end is exclusive: with links at 40 to 50 and 50 to 60, position 50 belongs to the
        // second.
        for (Node* link : links_) {
            if (link->start() <= position && position < link->end())
                return link;
        }
        return nullptr;
    }
    Node* focusedLink() const
    {
        // A focused link shows up as selected anchor text in a view that has the keyboard focus.
        // If one of the three conditions fails, no link is reported as focused.
        const QTextCursor cursor = view().textCursor();
        if (!view().hasFocus() || !cursor.hasSelection() || !cursor.charFormat().isAnchor())
            return nullptr;
        // Called for its effect: it brings the link list up to date with the page before the
        // search.
        nodes();
        return linkAt(cursor.selectionStart());
    }
    void own(Node* node)
    {
        // Registering hands the node to Qt, which will delete it; only the id is kept here, for
        // dropNodes(). Each new node must pass through here exactly once.
        QAccessible::registerAccessibleInterface(node);
        owned_.push_back(QAccessible::uniqueId(node));
    }

    // QAccessibleInterface
    int childCount() const override { return static_cast<int>(nodes().size()); }
    QAccessibleInterface* child(int index) const override
    {
        // Fetched once, so the bounds check and the element access work on the same list.
        const std::vector<Node*>& top = nodes();
        return index >= 0 && static_cast<std::size_t>(index) < top.size() ? top[static_cast<std::size_t>(index)]
                                                                          : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<Node*>& top = nodes();
        for (std::size_t i = 0; i < top.size(); ++i) {
            if (top[i] == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (Node* node : nodes()) {
            if (node->rect().contains(x, y))
                return node;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return focusedLink(); }
    QString text(QAccessible::Text t) const override
    {
        // The page's own title tells which of the pages it is.
        if (t == QAccessible::Description)
            return document().metaInformation(QTextDocument::DocumentTitle);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface, over the whole page, the caret being the view's
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        // On the page, offsets are document positions as they stand, without the shift a node
        // applies. The view has at most one selection, so an index other than 0 yields the empty
        // range 0 to 0.
        const QTextCursor cursor = view().textCursor();
        *startOffset = *endOffset = 0;
        if (index == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return view().textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        // The view hands out a copy of its cursor, so a change to it has no effect until
        // setTextCursor() puts it back.
        QTextCursor cursor = view().textCursor();
        cursor.clearSelection();
        view().setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor cursor = view().textCursor();
        // The first call moves anchor and caret together, the second only the caret. The caret
        // thus ends at endOffset, and passing the offsets in reverse gives a backward selection.
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        view().setTextCursor(cursor);
    }
    int cursorPosition() const override { return view().textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = view().textCursor();
        cursor.setPosition(position);
        view().setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override
    {
        return textBetween(document(), startOffset, endOffset);
    }
    // Qt counts the paragraph separator that ends the document. For a page holding just "abc" it
    // says 4, and 3 is reported here.
    int characterCount() const override { return document().characterCount() - 1; }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(&document());
        // The upper bound is itself a valid position, the one after the last character, so an
        // offset past the end gives the rectangle of the caret there.
        cursor.setPosition(std::clamp(offset, 0, characterCount()));
        const QRect at = view().cursorRect(cursor);
        return QRect(view().viewport()->mapToGlobal(at.topLeft()), at.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The reverse of characterRect(): the screen point is first mapped into the viewport, the
        // coordinates in which the view looks up positions.
        return view().cursorForPosition(view().viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int) override
    {
        // A fresh cursor carries no selection, so setting it moves the view's caret to the start
        // index and drops what was selected. The end index plays no part.
        QTextCursor cursor(&document());
        cursor.setPosition(startIndex);
        view().setTextCursor(cursor);
        view().ensureCursorVisible();
    }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    void dropNodes()
    {
        // Deleting by id removes the node from Qt's registry and frees it. The order does not
        // matter, as a node's destructor touches no other node. The two lists are cleared along
        // with the ids because their pointers now dangle.
        for (QAccessible::Id id : owned_)
            QAccessible::deleteAccessibleInterface(id);
        owned_.clear();
        top_.clear();
        links_.clear();
    }
    void build()
    {
        dropNodes();
        // Records what the tree is built for, the two values nodes() compares on its next call.
        builtFor_ = view().pageNumber();
        builtDocument_ = &document();
        addFrame(*document().rootFrame(), this, top_);
    }
    // The blocks and tables of a frame, in order, as children of `parent`.
    void addFrame(QTextFrame& frame, QAccessibleInterface* parent, std::vector<Node*>& into)
    {
        // The iterator yields either a block or a nested frame as one step. A table becomes a
        // single node with its contents beneath it, while any other frame is walked in place, so
        // its blocks join the same parent with no level of their own.
        for (auto it = frame.begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    into.push_back(addTable(*table, parent));
                else
                    addFrame(*child, parent, into);
            } else if (Node* block = addBlock(it.currentBlock(), parent)) {
                into.push_back(block);
            }
        }
    }
    Node* addBlock(const QTextBlock& block, QAccessibleInterface* parent)
    {
        if (QString(block.text()).remove(QChar::ObjectReplacementCharacter).trimmed().isEmpty())
            return nullptr;  // an empty line, or a picture alone: nothing to read
        const bool heading = block.blockFormat().headingLevel() > 0;
        // A block's length includes its closing separator, which is left out here: "Hello" at
        // position 10 has length 6 and gives the range 10 to 15.
        auto* node = new Node(*this, parent, heading ? QAccessible::Heading : QAccessible::Paragraph, block.position(),
                              block.position() + block.length() - 1);
        own(node);
        if (heading)
            node->setName(block.text().trimmed());
        // Each run of one link is a link; a link split over runs (a bold word in it) stays one.
        Node* link = nullptr;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            // Text that is no link, or an anchor without an address, ends the current run, so a
            // later link to the same address starts a node of its own.
            if (href.isEmpty()) {
                link = nullptr;
                continue;
            }
            const int start = fragment.fragment().position();
            const int end = start + fragment.fragment().length();
            // Qt splits text wherever its format changes. A link whose middle word is bold may
            // come as 40 to 44, 44 to 48 and 48 to 50; each part starts where the last ended and
            // has the same address, so one node grows to 40 to 50 and its name is read again over
            // the whole range. Neighbouring links to different addresses stay apart.
            if (link && link->link() == QUrl(href) && link->end() == start) {
                link->extendTo(end);
                link->setName(textBetween(document(), link->start(), end).trimmed());
                continue;
            }
            link = new Node(*this, node, QAccessible::Link, start, end);
            own(link);
            link->setLink(QUrl(href));
            link->setName(fragment.fragment().text().trimmed());
            node->addChild(link);
            // Links are also listed flat for the page, so that one can be found by position
            // wherever it is nested.
            links_.push_back(link);
        }
        return node;
    }
    Node* addTable(QTextTable& table, QAccessibleInterface* parent)
    {
        auto* node =
            new TableNode(*this, parent, table.firstPosition(), table.lastPosition(), table.rows(), table.columns());
        own(node);
        // A table without a direction of its own follows the view's.
        const Qt::LayoutDirection direction = table.format().layoutDirection();
        const bool mirrored = direction == Qt::RightToLeft ||
                              (direction == Qt::LayoutDirectionAuto && view().layoutDirection() == Qt::RightToLeft);
        for (int row = 0; row < table.rows(); ++row) {
            const QTextTableCell first = table.cellAt(row, 0);
            auto* rowNode = new Node(*this, node, QAccessible::Row, first.firstPosition(),
                                     table.cellAt(row, table.columns() - 1).lastPosition());
            own(rowNode);
            node->addChild(rowNode);
            // Cells in reading order, and counted so: from the right in a right-to-left table,
            // whose columns the view has laid out mirrored.
            for (int step = 0; step < table.columns(); ++step) {
                // Step 0 is the first cell a reader meets: column 0 normally, the last column when
                // mirrored.
                const int column = mirrored ? table.columns() - 1 - step : step;
                const QTextTableCell cell = table.cellAt(row, column);
                // For a place covered by a span, Qt returns the spanning cell, so each cell must
                // be accepted at just one step: where reading first meets it. That is its left
                // column normally and its right column when mirrored. With four columns and a cell
                // over columns 1 and 2, the mirrored walk accepts it at column 2 (2 - 1 = 1, its
                // own column) and skips it at column 1. The row check leaves out cells that began
                // in a row above.
                if (cell.row() != row || cell.column() != column - (mirrored ? cell.columnSpan() - 1 : 0))
                    continue;  // covered by a spanning cell
                // Counts the columns to the right of the cell when mirrored: for that cell at
                // column 1 spanning 2 of 4 columns, 4 - 1 - 2 = 1, since only column 3 precedes
                // it.
                const int readingColumn = mirrored ? table.columns() - cell.column() - cell.columnSpan() : column;
                auto* cellNode =
                    new CellNode(*this, rowNode, *node, cell.firstPosition(), cell.lastPosition(), cell, readingColumn);
                own(cellNode);
                // Line ends and runs of spaces become single spaces, so a cell of several
                // paragraphs still has a name of one line.
                cellNode->setName(textBetween(document(), cell.firstPosition(), cell.lastPosition()).simplified());
                std::vector<Node*> content;
                // The cell's content is built with the cell as parent before it is known whether
                // it will be attached; a nested table recurses through the same code.
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame* inner = it.currentFrame()) {
                        if (auto* innerTable = qobject_cast<QTextTable*>(inner))
                            content.push_back(addTable(*innerTable, cellNode));
                    } else if (Node* block = addBlock(it.currentBlock(), cellNode)) {
                        content.push_back(block);
                    }
                }
                // A cell of one plain paragraph is read by its name and its text alone.
                const bool plain = content.size() == 1 && content.front()->role() == QAccessible::Paragraph &&
                                   content.front()->children().empty();
                // A plain paragraph is left out of the tree but stays registered, and is freed
                // with the others at the next rebuild. A heading, a link, a nested table or a
                // second paragraph makes the cell keep its children.
                if (!plain) {
                    for (Node* child : content)
                        cellNode->addChild(child);
                }
                rowNode->addChild(cellNode);
                node->addCell(cellNode);
            }
        }
        return node;
    }

    std::vector<QAccessible::Id> owned_;
    std::vector<Node*> top_;
    // The page's links in document order, whatever block or cell they stand in; not owning.
    std::vector<Node*> links_;
    int builtFor_ = -1;
    // Only compared, never followed. The null start value makes the first call to nodes() build
    // the tree, as no document has that address.
    const QTextDocument* builtDocument_ = nullptr;
};

bool Node::isValid() const
{
    // With no object of its own, a node is as valid as the view behind its page.
    return page_.isValid();
}

QWindow* Node::window() const
{
    return page_.window();
}

QRect Node::rect() const
{
    // Worked out afresh at each call, since scrolling and resizing move the text. It starts from
    // the caret rectangles at both ends, which is as far as a link goes.
    WebView& view = page_.view();
    QTextCursor first(view.document());
    first.setPosition(start_);
    QTextCursor last(view.document());
    last.setPosition(end_);
    QRect area = view.cursorRect(first).united(view.cursorRect(last));
    const QTextBlock block = view.document()->findBlock(start_);
    if (role() != QAccessible::Link && block.isValid()) {
        // A block spans the view's width however short its lines.
        const QRectF laidOut = view.document()->documentLayout()->blockBoundingRect(block);
        // The layout measures from the top of the document, caret rectangles from the top of the
        // viewport, so the scroll offset is taken off before the two are joined: a block at 900
        // with the bar at 850 lies at 50.
        area = area.united(laidOut.translated(-view.horizontalScrollBar()->value(), -view.verticalScrollBar()->value())
                               .toAlignedRect());
    }
    return QRect(view.viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::State Node::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    // The viewport in screen coordinates, to compare with rect(), which is in them too. A node
    // scrolled out of it is marked offscreen, while invisible speaks of the view itself.
    const QRect shown(page_.view().viewport()->mapToGlobal(QPoint(0, 0)), page_.view().viewport()->size());
    state.invisible = !page_.view().isVisible();
    state.offscreen = !shown.intersects(rect());
    if (role_ == QAccessible::Link) {
        state.focusable = true;
        state.linked = true;
        state.focused = page_.focusedLink() == this;
    }
    return state;
}

QString Node::text(int startOffset, int endOffset) const
{
    return textBetween(*page_.view().document(), start_ + startOffset, start_ + endOffset);
}

QRect Node::characterRect(int offset) const
{
    return page_.characterRect(start_ + offset);
}

int Node::offsetAtPoint(const QPoint& point) const
{
    // The page finds the nearest position in the whole document; the clamp keeps it within this
    // node, so a point before it gives 0 and one beyond it the character count.
    return std::clamp(page_.offsetAtPoint(point) - start_, 0, characterCount());
}

void Node::scrollToSubstring(int startIndex, int endIndex)
{
    page_.scrollToSubstring(start_ + startIndex, start_ + endIndex);
}

void Node::doAction(const QString& actionName)
{
    if (actionName != pressAction() || role_ != QAccessible::Link)
        return;
    // Queued like a click, so a link that opens another program never runs inside the screen
    // reader's call.
    WebView* view = &page_.view();
    // Copied, as the page may change and this node be deleted before the queued call runs. The
    // view is the call's context object, so Qt drops the call if the view is destroyed first.
    const QUrl link = link_;
    QMetaObject::invokeMethod(
        view, [view, link] { view->openLink(link); }, Qt::QueuedConnection);
}

QAccessibleInterface* pageInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("ui::WebView"))
        return new PageInterface(static_cast<WebView*>(object));
    // Null tells Qt that this factory does not know the class, and it goes on to look elsewhere.
    return nullptr;
}

}  // namespace

void describePagesToAssistiveTechnology()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(pageInterface); });
}

void announceLinkFocus(WebView& view, int position)
{
    // Without assistive technology running, the tree is not built just because the focus moves.
    if (!QAccessible::isActive())
        return;
    // The cast relies on the view's interface having come from pageInterface(), so the factory
    // must be installed before the view is first queried.
    auto* page = static_cast<PageInterface*>(QAccessible::queryAccessibleInterface(&view));
    // Refreshes the link list first, as the focus may move right after a page change. A position
    // outside a link announces nothing.
    page->nodes();
    if (Node* link = page->linkAt(position)) {
        QAccessibleEvent focus(link, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

}  // namespace ui
