#include "ui/hotarea.h"

#include <QMouseEvent>

#include "ui/accessible_hotarea.h"

namespace ui {

namespace {

// The owning window shows the hand; the area itself keeps the default cursor.
void pointerOver(QWidget* window)
{
    window->setCursor(Qt::PointingHandCursor);
}

void pointerLeft(QWidget* window)
{
    window->setCursor(Qt::ArrowCursor);
}

}  // namespace

HotArea::HotArea(QWidget* parent, const QRect& rect, QStringView caption) : QWidget(parent)
{
    setGeometry(rect);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    // Before the name is set: setting it already asks for the area's accessible interface.
    describeHotAreasToAssistiveTechnology();
    setAccessibleName(caption.toString());
}

void HotArea::click()
{
    emit clicked();
}

void HotArea::mouseMoveEvent(QMouseEvent*)
{
    pointerOver(window());
}

void HotArea::enterEvent(QEnterEvent*)
{
    // Moving straight from a touching area delivers its leave first; entering counts as a move,
    // so the hand stays.
    pointerOver(window());
}

void HotArea::leaveEvent(QEvent*)
{
    pointerLeft(window());
}

void HotArea::mouseReleaseEvent(QMouseEvent* event)
{
    // The action may open a modal window; run it after the release has been delivered, or the
    // nested loop would start with the mouse still grabbed by this area.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QMetaObject::invokeMethod(this, &HotArea::click, Qt::QueuedConnection);
}

}  // namespace ui
