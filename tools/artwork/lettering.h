// Arabic lettering in Amiri, set as outlines so it can be centred on its ink, not its line box,
// shrunk or broken onto two lines until it fits, and gilded like the rest of the tooling.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QStringView>

#include <optional>
#include <span>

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

// The ways a caption may be set, tried in order, each from its largest size down: the first way
// and size at which it goes in. Nothing when none does.
std::optional<QPainterPath> fittedAny(QStringView text, const QRectF& box, std::span<const Fit> ways);
// The room the text's ink takes at the smallest size of the last way, on one line or, where that
// way allows two, at the break that leaves it narrowest: what a refusal says it needs.
QSizeF smallestInk(QStringView text, std::span<const Fit> ways);

// Gold leaf with a soft dark bed, for lettering on leather and plates.
void gild(QPainter& painter, const QPainterPath& text, bool pale = false);
// Flat colour with a faint shadow, for the quieter lines.
void paint(QPainter& painter, const QPainterPath& text, const QColor& colour);

}  // namespace lettering
