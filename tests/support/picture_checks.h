// Checks of what a picture or a screenshot shows, shared by the tests of the shipped pictures
// and of the program on screens of every density.
#pragma once

#include <optional>
#include <string>

#include <QImage>
#include <QRect>

namespace picture_checks {

// Why the centre of the area does not lie on a drawn button (a plate closed in by its gold rim),
// or nothing when it does.
std::optional<std::string> whyNotOnADrawnButton(const QImage& image, const QRect& area);

// Mean over pixels and colour channels of the absolute difference of two images of one size.
double meanDifference(const QImage& a, const QImage& b);

}  // namespace picture_checks
