// Grounds and light: the leather the windows are cut from, blurred shadows under raised parts.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSize>

class QPainter;

namespace surface {

// Mottled, grained night-blue leather; the same seed gives the same hide. At a scale above 1 the
// image has that many pixels per unit of size (its device pixel ratio), the blotches where they
// are at scale 1 and the grain as fine as its pixels.
QImage leather(QSize size, unsigned seed, qreal scale = 1);

// Device pixels per unit of the painter's coordinates: how fine the raster parts must be drawn.
qreal pixelsPerUnit(const QPainter& painter);

// A soft shadow of the shape, cast by light from above.
void dropShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius, qreal opacity);

// The cut edge of the hide round the whole picture: a dark lip and a gold hairline inside it.
void windowEdge(QPainter& painter, QSize size);

}  // namespace surface
