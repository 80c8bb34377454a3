// Gold and blind tooling in the manner of bound Arabic manuscripts: eight-pointed stars,
// bordered bands of stars and lozenges, a central sunburst medallion, a faint star lattice.
#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace ornament {

// The eight-pointed star of two interlaced squares; turn rotates it, in degrees.
QPainterPath octagram(QPointF centre, qreal radius, qreal turn = 0);
// An eight-pointed star with its notches at the given fraction of the tip radius.
QPainterPath star(QPointF centre, qreal radius, qreal notch, qreal turn = 0);
QPainterPath lozenge(QPointF centre, qreal halfWidth, qreal halfHeight);

// Stroke as if pressed into leather with a heated gold tool: a dark bed, then the gold.
void tooledStroke(QPainter& painter, const QPainterPath& path, qreal width);
void tooledFill(QPainter& painter, const QPainterPath& path);

// Pressed without gold, barely visible: the lattice that fills a cover's ground.
void blindLattice(QPainter& painter, const QRectF& area, qreal spacing);

// A bordered band of stars joined by lozenges, laid along its longer side.
void band(QPainter& painter, const QRectF& area);
// Four bands round a panel, with a star in each corner square.
void bandFrame(QPainter& painter, const QRectF& outer, qreal bandWidth);

// The sunburst medallion at the heart of a cover.
void medallion(QPainter& painter, QPointF centre, qreal radius);
// Quarters of the medallion tucked into the four corners of a panel.
void cornerPieces(QPainter& painter, const QRectF& panel, qreal radius);
// A small solid gold star, for ends of rules and corners.
void rosette(QPainter& painter, QPointF centre, qreal radius);
// A thin horizontal rule that swells into a lozenge at its middle and ends in dots.
void rule(QPainter& painter, qreal left, qreal right, qreal y);

}  // namespace ornament
