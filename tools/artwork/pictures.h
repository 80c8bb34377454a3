// One painter per picture the program carries: the five window backgrounds and the icon.
#pragma once

#include <QImage>

namespace pictures {

QImage splash();
QImage mainMenu();
QImage bookWindow();
QImage searchWindow();
QImage pageWindow();
QImage icon();

}  // namespace pictures
