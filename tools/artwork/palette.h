// The one colour scheme every picture shares: night-blue leather, gold tooling, teal plates,
// cream and white grounds where the program lays its controls.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRectF>

namespace palette {

inline const QColor leather{0x12, 0x27, 0x3c};
inline const QColor leatherTeal{0x10, 0x3a, 0x44};
inline const QColor groove{0x05, 0x0c, 0x14};
inline const QColor plateTop{0x2a, 0x6f, 0x78};
inline const QColor plateBottom{0x0c, 0x31, 0x3a};
inline const QColor goldDeep{0x7a, 0x56, 0x1c};
inline const QColor goldMid{0xc8, 0x9d, 0x42};
inline const QColor goldLight{0xf2, 0xd9, 0x8c};
inline const QColor goldGlint{0xff, 0xf4, 0xcc};
inline const QColor cream{0xf4, 0xe9, 0xc9};
inline const QColor ink{0x3a, 0x22, 0x0e};

// The controls' own backgrounds: the frames are drawn round these.
inline const QColor bookControl{0xff, 0xff, 0xec};
inline const QColor white{0xff, 0xff, 0xff};

// Burnished gold across the given box: bright crest, darker trough, bright again.
QBrush gold(const QRectF& box);
// Paler gold for lettering on dark plates, where the trough would read as a smudge.
QBrush lightGold(const QRectF& box);
QPen goldPen(const QRectF& box, qreal width);

}  // namespace palette
