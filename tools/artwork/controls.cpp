/*
 * Paints the controls in layers, each laid over the one before. Every button begins with plate(),
 * which puts down shadow, body, sheen and rim, and then gets its lettering or symbol on top. For
 * buttons that must share a letter size, sharedFit() runs first and its result goes to
 * captionButton() for each of them. No state is kept between calls, and painter settings changed
 * here are put back by save() and restore().
 */
#include "controls.h"

#include "ornament.h"
#include "palette.h"
#include "surface.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace controls {
namespace {

// The band between two distances outside a rectangle, as a ring to fill.
QPainterPath ring(const QRect& rect, qreal from, qreal to)
{
    QPainterPath path;
    // Odd-even filling leaves the inner rectangle empty, because it lies inside both outlines.
    // From 1 to 3 gives a band two pixels wide that starts one pixel outside the rectangle.
    path.setFillRule(Qt::OddEvenFill);
    const QRectF r(rect);
    path.addRect(r.adjusted(-to, -to, to, to));
    path.addRect(r.adjusted(-from, -from, from, from));
    return path;
}

qreal cornerRadius(const QRect& rect)
{
    // A quarter of the shorter side, at most 6: a 25 by 20 button gets 5, a 129 by 49 plate gets
    // 6.
    return std::min(6.0, std::min(rect.width(), rect.height()) / 4.0);
}

QPainterPath roundedBox(const QRectF& box, qreal radius)
{
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    return shape;
}

QPainterPath printer(const QRectF& box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal x = box.left();
    const qreal y = box.top();
    QPainterPath body;
    body.addRoundedRect(QRectF(x, y + h * 0.34, w, h * 0.42), 1.5, 1.5);
    QPainterPath sheetIn;
    sheetIn.addRect(QRectF(x + w * 0.22, y, w * 0.56, h * 0.30));
    QPainterPath sheetOut;
    sheetOut.addRect(QRectF(x + w * 0.22, y + h * 0.62, w * 0.56, h * 0.38));
    QPainterPath slot;
    slot.addRect(QRectF(x + w * 0.14, y + h * 0.60, w * 0.72, h * 0.07));
    // The slot is cut before the sheets are joined on. Cut afterwards, it would also take a strip
    // out of the outgoing sheet, which starts at 0.62 of the height while the slot runs from 0.60
    // to 0.67.
    return body.subtracted(slot).united(sheetIn).united(sheetOut);
}

}  // namespace

void plate(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = cornerRadius(rect);
    const QPainterPath shape = roundedBox(QRectF(rect), radius);
    surface::dropShadow(painter, shape, QPointF(0, 2), 2, 0.8);

    QLinearGradient body(rect.topLeft(), rect.bottomLeft());
    body.setColorAt(0.0, palette::plateTop);
    body.setColorAt(0.55, palette::plateTop.darker(150));
    body.setColorAt(1.0, palette::plateBottom);
    painter.fillPath(shape, body);

    // Light from above catches the upper half of the plate.
    QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
    sheen.setColorAt(0.0, QColor(255, 255, 255, 55));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The bottom is pulled up by half the height, so on a plate 49 high the sheen ends 24.5 below
    // the top. It starts 2 inside the edge, and the gold rim painted next covers only the outer
    // 1.6.
    painter.fillPath(roundedBox(QRectF(rect).adjusted(2, 2, -2, -rect.height() / 2.0), radius - 2), sheen);

    const qreal rim = 1.6;
    // Taking an inset copy from the plate's shape leaves just the rim. The inner radius shrinks by
    // the same 1.6, which keeps the band equally wide round the corners.
    painter.fillPath(shape.subtracted(roundedBox(QRectF(rect).adjusted(rim, rim, -rim, -rim), radius - rim)),
                     palette::gold(rect));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
    // One pixel wide and centred 2.1 in, this dark line covers 1.6 to 2.6 and so begins exactly
    // where the rim ends. A different rim width needs a different inset here.
    painter.drawRoundedRect(QRectF(rect).adjusted(2.1, 2.1, -2.1, -2.1), radius - 2.1, radius - 2.1);
    // Only tall plates have room for a second gold line: those 49 high get it, those 28 high do
    // not. captionBox() switches its margins at the same height, so the two limits belong
    // together.
    if (rect.height() >= 40) {
        painter.setPen(QPen(palette::gold(rect), 0.8));
        painter.drawRoundedRect(QRectF(rect).adjusted(3.4, 3.4, -3.4, -3.4), radius - 3, radius - 3);
    }
    painter.restore();
}

QRectF captionBox(const QRect& rect)
{
    const bool large = rect.height() >= 40;
    const qreal side = large ? 6 : 5;
    const qreal top = large ? 4 : 3;
    // A 129 by 49 plate leaves 117 by 41 for its caption, a 65 by 28 one leaves 55 by 22.
    return QRectF(rect).adjusted(side, top, -side, -top);
}

lettering::Fit sharedFit(std::span<const layout::Button> buttons, const lettering::Fit& fit)
{
    lettering::Fit shared = fit;
    // Each caption starts from the size the earlier ones came down to. If the second of five needs
    // 17, the rest are tried from 17 downwards. A caption that does not fit even at the smallest
    // size makes largestSize() throw.
    for (const layout::Button& button : buttons)
        shared.largest = lettering::largestSize(button.caption, captionBox(button.rect), shared);
    // With both limits equal, captionButton() must use this very size or throw; it cannot shrink
    // one caption below its neighbours.
    shared.smallest = shared.largest;
    return shared;
}

void captionButton(QPainter& painter, const layout::Button& button, const lettering::Fit& fit)
{
    plate(painter, button.rect);
    lettering::gild(painter, lettering::fitted(button.caption, captionBox(button.rect), fit), true);
}

void printButton(QPainter& painter, const layout::Button& button)
{
    plate(painter, button.rect);
    const QRectF box = captionBox(button.rect);
    const QSizeF symbol(17, 14);
    const qreal gap = 5;
    // The caption is fitted to what the symbol and gap leave: an 80 by 28 plate has a box 70 wide,
    // less 17 and 5, so 48 for the lettering.
    QPainterPath text = lettering::fitted(
        button.caption, QRectF(box.topLeft(), QSizeF(box.width() - symbol.width() - gap, box.height())), {17, 11});
    // Centre text and symbol together, the symbol on the right where a right-to-left line starts.
    const qreal groupWidth = text.boundingRect().width() + gap + symbol.width();
    // Lettering 30 wide makes a group of 30 + 5 + 17 = 52, which starts 26 left of the centre. The
    // text then moves sideways only, as fitted() has already centred it vertically in a box of the
    // same height. The shift is taken from the ink's left edge, which need not be at zero.
    const qreal left = box.center().x() - groupWidth / 2;
    text.translate(left - text.boundingRect().left(), 0);
    const QRectF symbolBox(QPointF(left + groupWidth - symbol.width(), box.center().y() - symbol.height() / 2), symbol);
    lettering::gild(painter, text, true);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath icon = printer(symbolBox);
    surface::dropShadow(painter, icon, QPointF(0, 1.5), 1, 0.85);
    painter.fillPath(icon, palette::lightGold(symbolBox));
    painter.restore();
}

void closeButton(QPainter& painter, const QRect& rect)
{
    plate(painter, rect);
    const QPointF c = QRectF(rect).center();
    // Half the width of the cross: on a 33 by 25 button the shorter side gives 5, so the arms span
    // 10 pixels each way.
    const qreal s = std::min(rect.width(), rect.height()) * 0.2;
    QPainterPath cross;
    cross.moveTo(c + QPointF(-s, -s));
    cross.lineTo(c + QPointF(s, s));
    cross.moveTo(c + QPointF(s, -s));
    cross.lineTo(c + QPointF(-s, s));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ornament::tooledStroke(painter, cross, 2.4);
    painter.restore();
}

void minimiseButton(QPainter& painter, const QRect& rect)
{
    plate(painter, rect);
    const QPointF c = QRectF(rect).center();
    const qreal s = std::min(rect.width(), rect.height()) * 0.24;
    QPainterPath bar;
    // The bar sits below the centre by half of s. On a 33 by 25 button it is 12 long and 3 below
    // the middle.
    bar.moveTo(c + QPointF(-s, s * 0.5));
    bar.lineTo(c + QPointF(s, s * 0.5));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ornament::tooledStroke(painter, bar, 2.6);
    painter.restore();
}

void controlFrame(QPainter& painter, const QRect& control, const QColor& inside)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The bands filled below run 0 to 1, 1 to 3 and 3 to 4, so together they reach exactly
    // frameWidth. Change them and the constant together, or the shadow and the clearance others
    // keep will no longer match the frame.
    outline.addRect(QRectF(control).adjusted(-frameWidth, -frameWidth, frameWidth, frameWidth));
    surface::dropShadow(painter, outline, QPointF(0, 2), 3, 0.75);
    painter.fillPath(ring(control, 0, 1), palette::groove);
    painter.fillPath(ring(control, 1, 3), palette::gold(QRectF(control).adjusted(0, -3, 0, 3)));
    painter.fillPath(ring(control, 3, 4), QColor(0, 0, 0, 150));
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Painted after the shadow so that an opaque colour hides what falls within the control.
    // Smoothing is off to keep the edges of this fill hard.
    painter.fillRect(control, inside);
    painter.restore();
}

void heading(QPainter& painter, QStringView text, const QRectF& band, int pixels, qreal flank)
{
    // The lettering may shrink by at most four pixels, from 20 to 16 for example; if it still does
    // not fit, the call throws.
    heading(painter, lettering::fitted(text, band, {pixels, pixels - 4}), band, flank);
}

void heading(QPainter& painter, const QPainterPath& title, const QRectF& band, qreal flank)
{
    lettering::gild(painter, title, band.height() < 24);
    const QRectF ink = title.boundingRect();
    const qreal y = ink.center().y() + 1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath lines;
    lines.moveTo(ink.left() - 10, y);
    // Distances count from the ink, not from the band. With a flank of 40 the rule runs from 10 to
    // 50 outside the lettering, the lozenge is centred at 54 and the small bead at 6. Only the
    // lettering is held to the band, so callers have to leave room for the rest at both sides.
    lines.lineTo(ink.left() - 10 - flank, y);
    lines.moveTo(ink.right() + 10, y);
    lines.lineTo(ink.right() + 10 + flank, y);
    ornament::tooledStroke(painter, lines, 1.0);
    QPainterPath beads;
    beads.addPath(ornament::lozenge(QPointF(ink.left() - 10 - flank - 4, y), 4, 2.5));
    beads.addPath(ornament::lozenge(QPointF(ink.right() + 10 + flank + 4, y), 4, 2.5));
    beads.addEllipse(QPointF(ink.left() - 6, y), 1.5, 1.5);
    beads.addEllipse(QPointF(ink.right() + 6, y), 1.5, 1.5);
    ornament::tooledFill(painter, beads);
    painter.restore();
}

}  // namespace controls
