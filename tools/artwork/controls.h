// The drawn parts the program lays its hot areas and controls over: raised plates with
// captions, the close and minimise buttons, frames round controls, headings above them.
#pragma once

#include "layout/layout.h"
#include "lettering.h"

#include <QColor>
#include <QRect>

#include <span>

class QPainter;

namespace controls {

// The main menu's entry captions: one size for all five, shrunk from the first size towards the
// second until every one fits; a caption that does not fit at the second is refused.
inline constexpr lettering::Fit entryFit{22, 13};

// What of a plate its caption may cover: inside the rim.
QRectF captionBox(const QRect& rect);
// A raised teal plate with a gold rim filling exactly the rectangle.
void plate(QPainter& painter, const QRect& rect);
// One letter size for a set of buttons: the largest at which every caption fits its plate.
lettering::Fit sharedFit(std::span<const layout::Button> buttons, const lettering::Fit& fit);
// A plate with its caption centred in it.
void captionButton(QPainter& painter, const layout::Button& button, const lettering::Fit& fit);
// A plate with a printer drawn before (to the right of) its caption.
void printButton(QPainter& painter, const layout::Button& button);
void closeButton(QPainter& painter, const QRect& rect);
void minimiseButton(QPainter& painter, const QRect& rect);

// A tooled frame just outside the control, and the control's own colour inside it.
void controlFrame(QPainter& painter, const QRect& control, const QColor& inside);
// How far the frame reaches beyond the control, for keeping other drawing clear of it.
inline constexpr int frameWidth = 4;

// A gold heading centred in its band, with short rules running out from both sides.
void heading(QPainter& painter, QStringView text, const QRectF& band, int pixels, qreal flank);
// The same with the heading's lettering already set in its band.
void heading(QPainter& painter, const QPainterPath& title, const QRectF& band, qreal flank);

}  // namespace controls
