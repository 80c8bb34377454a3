#include "ui/highlight.h"

#include <QPainter>

namespace ui {

namespace {

// A warm light that shows on the dark pictures without hiding the caption under it.
const QColor kEdge(255, 220, 120, 230);
const QColor kFill(255, 220, 120, 60);
constexpr int kEdgeWidth = 2;

}  // namespace

Highlight::Highlight(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void Highlight::frame(const QRect& rect)
{
    setGeometry(rect);
    show();
    raise();
}

void Highlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = kEdgeWidth / 2.0;
    painter.setPen(QPen(kEdge, kEdgeWidth));
    painter.setBrush(kFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
}

}  // namespace ui
