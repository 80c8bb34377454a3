#include "ui/listbox.h"

#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace ui {

namespace {

// Every row the same height, given once here rather than as a size on each item: setting an
// item's size is a change the view hears of, one notice per row.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

}  // namespace

QVariant DescribedLines::data(const QModelIndex& index, int role) const
{
    if (describe && index.isValid() && (role == Qt::AccessibleTextRole || role == Qt::AccessibleDescriptionRole)) {
        const LineDescription line = describe(index.row());
        return role == Qt::AccessibleTextRole ? line.name : line.description;
    }
    return QStringListModel::data(index, role);
}

ListBox::ListBox(QWidget* parent, const QRect& rect, int itemHeight) : QListView(parent)
{
    setGeometry(rect);
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The lines are results to pick, not text to change; a string model would let them be edited.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setLayoutDirection(Qt::RightToLeft);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this, itemHeight));
    setFrameShape(QFrame::NoFrame);
}

void ListBox::addItem(const QString& line)
{
    addItems({line});
}

// Into an empty list in one reset of the model, however many lines: the view hears of them all
// at once. Lines added after others keep the selection, as a list's new rows do.
void ListBox::addItems(const QStringList& lines)
{
    const int at = count();
    if (at == 0) {
        model_.setStringList(lines);
        return;
    }
    model_.insertRows(at, static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        model_.setData(model_.index(at + i), lines[i]);
}

void ListBox::clear()
{
    model_.setStringList({});
}

int ListBox::itemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void ListBox::setItemIndex(int row)
{
    const QSignalBlocker blocker(this);
    if (row < 0 || row >= count()) {
        clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
}

// Qt's list selects with any button and empties the selection on a press beside the items;
// then a right-click would select an item without loading it, and the list and text disagree.
void ListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedOnItem_ = indexAt(event->position().toPoint()).isValid();
    if (pressedOnItem_)
        QListView::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    // A drag from below the items selects nothing either.
    if ((event->buttons() & Qt::LeftButton) && !pressedOnItem_)
        return;
    QListView::mouseMoveEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !std::exchange(pressedOnItem_, false))
        return;
    QListView::mouseReleaseEvent(event);
    // Queued like every click of the program: the handler may open a modal window.
    QMetaObject::invokeMethod(this, &ListBox::clicked, Qt::QueuedConnection);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &ListBox::doubleClicked, Qt::QueuedConnection);
}

// The row a key picks where Qt's own answer is not what a list box does: the first Up or Down on
// a list with nothing selected picks the first line (Qt steps past the current row it keeps),
// and Home and End pick the ends even when that row is selected already. -1: Qt's answer stands.
int ListBox::rowForKey(const QKeyEvent& event) const
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || count() == 0)
        return -1;
    switch (event.key()) {
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return count() - 1;
    case Qt::Key_Up:
    case Qt::Key_Down: return itemIndex() < 0 ? 0 : -1;
    default: return -1;
    }
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = itemIndex();
    const int picked = rowForKey(*event);
    if (picked >= 0) {
        const QModelIndex index = model_.index(picked);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
        event->accept();
    } else {
        QListView::keyPressEvent(event);
    }
    // Queued like the mouse's click, so every click reaches its handler the same way. Home and End
    // act as a click on their line does, even on the line already selected.
    if (picked >= 0 || itemIndex() != before)
        QMetaObject::invokeMethod(this, &ListBox::clicked, Qt::QueuedConnection);
}

}  // namespace ui
