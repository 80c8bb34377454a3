// One painter per picture the program carries: the five window backgrounds and the icon.
// A window picture comes at a scale: 1 for its natural size, 2 for screens of twice the density.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pictures {

QImage splash(qreal scale);
QImage mainMenu(qreal scale);
QImage bookWindow(qreal scale);
QImage searchWindow(qreal scale);
QImage pageWindow(qreal scale);

// The icon, square, at the given side in pixels; and as SVG for any size.
QImage icon(int pixels);
QByteArray scalableIcon();

}  // namespace pictures
