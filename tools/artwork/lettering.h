// Arabic lettering in Amiri, set as outlines so it can be centred on its ink, not its line box,
// shrunk or broken onto two lines until it fits, and gilded like the rest of the tooling.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QStringView>

class QPainter;

namespace lettering {

// Throws when the Amiri face is not installed: any fallback would spoil every caption.
void requireAmiri();
QFont amiri(int pixels, bool bold);

struct Fit {
    int largest;   // pixel size tried first
    int smallest;  // below this the caption is refused
    bool bold = true;
    int lines = 1;  // 2 lets a long caption break at a space
};

// The largest pixel size within the fit at which the text goes into the box; throws if none.
int largestSize(QStringView text, const QRectF& box, const Fit& fit);
// The text's outline at its largest fitting size, its ink centred on the box.
QPainterPath fitted(QStringView text, const QRectF& box, const Fit& fit);

// Gold leaf with a soft dark bed, for lettering on leather and plates.
void gild(QPainter& painter, const QPainterPath& text, bool pale = false);
// Flat colour with a faint shadow, for the quieter lines.
void paint(QPainter& painter, const QPainterPath& text, const QColor& colour);

}  // namespace lettering
