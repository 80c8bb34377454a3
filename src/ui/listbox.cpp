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

ListBox::ListBox(QWidget* parent, const QRect& rect, int itemHeight) : QListWidget(parent)
{
    setGeometry(rect);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setLayoutDirection(Qt::RightToLeft);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this, itemHeight));
    setFrameShape(QFrame::NoFrame);
}

int ListBox::itemIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

void ListBox::setItemIndex(int row)
{
    const QSignalBlocker blocker(this);
    if (row < 0 || row >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// Qt's list selects with any button and empties the selection on a press beside the items;
// then a right-click would select an item without loading it, and the list and text disagree.
void ListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedOnItem_ = itemAt(event->position().toPoint()) != nullptr;
    if (pressedOnItem_)
        QListWidget::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    // A drag from below the items selects nothing either.
    if ((event->buttons() & Qt::LeftButton) && !pressedOnItem_)
        return;
    QListWidget::mouseMoveEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !std::exchange(pressedOnItem_, false))
        return;
    QListWidget::mouseReleaseEvent(event);
    // Queued like every click of the program: the handler may open a modal window.
    QMetaObject::invokeMethod(this, &ListBox::clicked, Qt::QueuedConnection);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &ListBox::doubleClicked, Qt::QueuedConnection);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = itemIndex();
    QListWidget::keyPressEvent(event);
    // Queued like the mouse's click, so every click reaches its handler the same way.
    if (itemIndex() != before)
        QMetaObject::invokeMethod(this, &ListBox::clicked, Qt::QueuedConnection);
}

}  // namespace ui
