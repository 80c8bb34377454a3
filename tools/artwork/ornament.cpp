/*
 * Builds star and lozenge outlines as paths, then lays them on a painter either as gold over a
 * dark copy one unit lower, or as a faint lattice without gold. The outline functions paint
 * nothing themselves; tooledStroke and tooledFill turn their paths into gold, and the bands,
 * medallions, rosettes and rules are put together from those. No state is kept between calls, and
 * painter settings changed on the way are put back by save and restore. Later layers cover earlier
 * ones, so the drawing order inside an ornament matters.
 */
#include "ornament.h"

#include "palette.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace ornament {
namespace {

constexpr qreal degree = std::numbers::pi / 180.0;

// Angles grow clockwise because y points down: 0 is to the right and -90 straight up.
QPointF polar(QPointF centre, qreal radius, qreal degrees)
{
    return centre + QPointF(std::cos(degrees * degree), std::sin(degrees * degree)) * radius;
}

// The dark bed of a tooled line sits a little below it, where the leather is pressed down.
constexpr QPointF bedOffset{0.0, 1.0};

}  // namespace

// The ratio comes to about 0.765, so a star of radius 10 has its notches 7.65 from the centre; any
// other value would bend the squares' sides.
QPainterPath octagram(QPointF centre, qreal radius, qreal turn)
{
    // Where the two squares' edges cross: cos 45 / cos 22.5 of the tip radius.
    return star(centre, radius, std::cos(45 * degree) / std::cos(22.5 * degree), turn);
}

// Sixteen points alternate between tip and notch, 22.5 degrees apart. With turn 0 the tips fall on
// the axes and diagonals; a turn of 22.5 puts notches there instead.
QPainterPath star(QPointF centre, qreal radius, qreal notch, qreal turn)
{
    const qreal inner = radius * notch;
    QPolygonF points;
    for (int k = 0; k < 8; ++k) {
        points << polar(centre, radius, turn - 90 + k * 45);
        points << polar(centre, inner, turn - 90 + k * 45 + 22.5);
    }
    QPainterPath path;
    path.addPolygon(points);
    // Joins the last notch to the first tip; without it a stroked star would lack that edge.
    path.closeSubpath();
    return path;
}

QPainterPath lozenge(QPointF centre, qreal halfWidth, qreal halfHeight)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(0, -halfHeight));
    path.lineTo(centre + QPointF(halfWidth, 0));
    path.lineTo(centre + QPointF(0, halfHeight));
    path.lineTo(centre + QPointF(-halfWidth, 0));
    path.closeSubpath();
    return path;
}

void tooledStroke(QPainter& painter, const QPainterPath& path, qreal width)
{
    const QRectF box = path.boundingRect().adjusted(-width, -width, width, width);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 150), width + 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path.translated(bedOffset));
    QPen gold = palette::goldPen(box, width);
    // Round caps and joins replace goldPen's mitred joins, so the gold ends and turns as the bed
    // beneath it does.
    gold.setCapStyle(Qt::RoundCap);
    gold.setJoinStyle(Qt::RoundJoin);
    painter.setPen(gold);
    painter.drawPath(path);
    painter.restore();
}

void tooledFill(QPainter& painter, const QPainterPath& path)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillPath(path.translated(bedOffset), QColor(0, 0, 0, 150));
    // The gradient spans the whole path's bounding box, so shapes passed together share one sweep
    // of gold.
    painter.fillPath(path, palette::gold(path.boundingRect()));
    painter.restore();
}

void blindLattice(QPainter& painter, const QRectF& area, qreal spacing)
{
    const qreal r = spacing * 0.3;
    const qreal tip = r * std::cos(45 * degree);
    const qreal diamond = spacing * 0.12;
    QPainterPath lattice;
    // The loops run past the right and bottom edges so that cells cut by an edge are filled too;
    // the clip below trims what sticks out.
    for (qreal y = area.top(); y <= area.bottom() + spacing; y += spacing) {
        for (qreal x = area.left(); x <= area.right() + spacing; x += spacing) {
            const QPointF c(x, y);
            lattice.addPath(octagram(c, r));
            // Straight tips run on to the next star, diagonal tips to the lozenge between four.
            lattice.moveTo(c + QPointF(r, 0));
            lattice.lineTo(c + QPointF(spacing - r, 0));
            lattice.moveTo(c + QPointF(0, r));
            lattice.lineTo(c + QPointF(0, spacing - r));
            const QPointF mid = c + QPointF(spacing, spacing) / 2;
            lattice.addPath(lozenge(mid, diamond, diamond));
            for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)}) {
                // Adding half the spacing reaches a neighbouring star's centre, and tip steps back
                // to its diagonal point. The line ends halfway along the lozenge's side: at
                // spacing 34 it runs from 9.79 to 2.04 from mid on each axis.
                lattice.moveTo(mid + corner * (spacing / 2) - corner * tip);
                lattice.lineTo(mid + corner * diamond * 0.5);
            }
        }
    }
    painter.save();
    painter.setClipRect(area);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 14), 1.0));
    painter.drawPath(lattice.translated(0, 1));
    painter.setPen(QPen(QColor(0, 0, 0, 55), 1.0));
    painter.drawPath(lattice);
    painter.restore();
}

void band(QPainter& painter, const QRectF& area)
{
    painter.save();
    const bool upright = area.height() > area.width();
    // Draw every band lying down; an upright one is the same band turned a quarter.
    QRectF flat = area;
    // With the origin at the centre and the axes turned, a strip 16 wide and 300 high becomes flat
    // at (-150, -8), 300 by 16, and the code below needs no second case.
    if (upright) {
        painter.translate(area.center());
        painter.rotate(90);
        flat = QRectF(-area.height() / 2, -area.width() / 2, area.height(), area.width());
    }
    const qreal h = flat.height();
    const qreal y = flat.center().y();
    painter.fillRect(flat.adjusted(0, 1, 0, -1), QColor(0, 0, 0, 45));

    QPainterPath edges;
    edges.moveTo(flat.left(), flat.top() + 1);
    edges.lineTo(flat.right(), flat.top() + 1);
    edges.moveTo(flat.left(), flat.bottom() - 1);
    edges.lineTo(flat.right(), flat.bottom() - 1);
    tooledStroke(painter, edges, 1.0);

    // Aims at units one and a half band heights long, then stretches them so a whole number fits:
    // 500 by 16 gives 20.8, rounded to 21 units of 23.8. The minimum of one avoids a division by
    // zero on a short band.
    const int units = std::max(1, int(std::lround(flat.width() / (h * 1.5))));
    const qreal unit = flat.width() / units;
    const qreal r = h * 0.33;
    QPainterPath stars, links, beads;
    for (int i = 0; i < units; ++i) {
        const QPointF c(flat.left() + unit * (i + 0.5), y);
        stars.addPath(octagram(c, r, 22.5));
        beads.addEllipse(c, h * 0.07, h * 0.07);
        // The last star has no neighbour to be linked to, so 21 stars get 20 lozenges.
        if (i + 1 < units) {
            const QPointF between(flat.left() + unit * (i + 1), y);
            beads.addPath(lozenge(between, unit * 0.16, h * 0.17));
            links.moveTo(c + QPointF(r, 0));
            links.lineTo(between - QPointF(unit * 0.16, 0));
            links.moveTo(between + QPointF(unit * 0.16, 0));
            links.lineTo(c + QPointF(unit - r, 0));
        }
    }
    tooledStroke(painter, stars, 1.0);
    tooledStroke(painter, links, 0.8);
    tooledFill(painter, beads);
    painter.restore();
}

void bandFrame(QPainter& painter, const QRectF& outer, qreal bandWidth)
{
    const qreal w = bandWidth;
    const QRectF inner = outer.adjusted(w, w, -w, -w);
    band(painter, QRectF(inner.left(), outer.top(), inner.width(), w));
    band(painter, QRectF(inner.left(), inner.bottom(), inner.width(), w));
    band(painter, QRectF(outer.left(), inner.top(), w, inner.height()));
    band(painter, QRectF(inner.right(), inner.top(), w, inner.height()));

    QPainterPath outline;
    outline.addRect(outer.adjusted(0.5, 0.5, -0.5, -0.5));
    outline.addRect(inner.adjusted(-0.5, -0.5, 0.5, 0.5));
    tooledStroke(painter, outline, 1.0);
    for (const QPointF corner : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
        // Half a band inward from the corner, the comparison with the centre choosing the
        // direction: corner (14, 14) with w 16 puts the star at (22, 22), in the square the four
        // bands leave free.
        const QPointF c = corner + QPointF(corner.x() < outer.center().x() ? w / 2 : -w / 2,
                                           corner.y() < outer.center().y() ? w / 2 : -w / 2);
        rosette(painter, c, w * 0.42);
    }
}

void medallion(QPainter& painter, QPointF centre, qreal radius)
{
    painter.save();
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QRadialGradient ground(centre - QPointF(0, radius * 0.3), radius * 1.2);
    ground.setColorAt(0.0, palette::plateTop);
    ground.setColorAt(1.0, palette::plateBottom.darker(130));
    painter.fillPath(disc, ground);

    // A scalloped rim of sixteen lobes, like the edge of a stamped sunburst.
    constexpr int lobes = 16;
    QPainterPath rim;
    for (int k = 0; k < lobes; ++k) {
        const qreal a = k * 360.0 / lobes;
        const QPointF c = polar(centre, radius, a - 90);
        rim.addEllipse(c, radius * 0.13, radius * 0.13);
    }
    // Subtracting the disc leaves the outer part of each lobe, so the gold does not cover the
    // ground. The rim reaches 1.13 times the radius, nearly 34 for a radius of 30.
    tooledFill(painter, rim.subtracted(disc));

    QPainterPath rings;
    rings.addEllipse(centre, radius * 0.92, radius * 0.92);
    tooledStroke(painter, rings, 1.0);
    tooledStroke(painter, octagram(centre, radius * 0.84), 1.2);
    tooledFill(painter, octagram(centre, radius * 0.5, 22.5));
    QPainterPath core;
    core.addEllipse(centre, radius * 0.16, radius * 0.16);
    painter.fillPath(core, palette::plateBottom);
    QPainterPath dot;
    dot.addEllipse(centre, radius * 0.07, radius * 0.07);
    painter.fillPath(dot, palette::goldLight);
    painter.restore();
}

void cornerPieces(QPainter& painter, const QRectF& panel, qreal radius)
{
    for (const QPointF corner : {panel.topLeft(), panel.topRight(), panel.bottomLeft(), panel.bottomRight()}) {
        painter.save();
        // The whole medallion is drawn centred on the corner, and the clip hides what lies outside
        // the panel. It replaces a clip the caller may have set, which restore brings back.
        painter.setClipRect(panel);
        medallion(painter, corner, radius);
        painter.restore();
    }
}

void rosette(QPainter& painter, QPointF centre, qreal radius)
{
    tooledFill(painter, octagram(centre, radius, 22.5));
    QPainterPath core;
    core.addEllipse(centre, radius * 0.28, radius * 0.28);
    painter.fillPath(core, palette::plateBottom);
}

void rule(QPainter& painter, qreal left, qreal right, qreal y)
{
    const qreal mid = (left + right) / 2;
    // A rule 146 long swells by the full 10 either side of its middle, one 60 long by 6. Since the
    // lines also keep 3 clear at both ends, a rule must be longer than 15 to show any line.
    const qreal swell = std::min(10.0, (right - left) / 10);
    QPainterPath lines;
    lines.moveTo(left + 3, y);
    lines.lineTo(mid - swell - 3, y);
    lines.moveTo(mid + swell + 3, y);
    lines.lineTo(right - 3, y);
    tooledStroke(painter, lines, 1.0);
    QPainterPath beads;
    beads.addPath(lozenge(QPointF(mid, y), swell, swell * 0.45));
    beads.addEllipse(QPointF(left + 1.5, y), 1.8, 1.8);
    beads.addEllipse(QPointF(right - 1.5, y), 1.8, 1.8);
    tooledFill(painter, beads);
}

}  // namespace ornament
