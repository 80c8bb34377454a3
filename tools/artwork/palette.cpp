/*
 * Makes the gold brushes and pen as vertical gradients fixed to the box they are given, so the
 * caller's choice of box decides where the bright and dark parts fall on a shape.
 */
#include "palette.h"

#include <QLinearGradient>

namespace palette {

QBrush gold(const QRectF& box)
{
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.0, goldLight);
    g.setColorAt(0.30, goldMid);
    g.setColorAt(0.52, goldDeep.lighter(125));
    g.setColorAt(0.70, goldMid);
    g.setColorAt(0.88, goldLight);
    g.setColorAt(1.0, goldDeep);
    return g;
}

QBrush lightGold(const QRectF& box)
{
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.0, goldGlint);
    g.setColorAt(0.45, goldLight);
    g.setColorAt(1.0, goldMid);
    return g;
}

QPen goldPen(const QRectF& box, qreal width)
{
    QPen pen(gold(box), width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

}  // namespace palette
