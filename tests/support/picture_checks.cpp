#include "picture_checks.h"

#include <cstdlib>
#include <deque>
#include <vector>

namespace picture_checks {
namespace {

// The leather and the plates are blue-green; a plate's gold rim and its lettering are warm.
bool gold(QRgb pixel)
{
    return qRed(pixel) > qBlue(pixel) + 8;
}

struct Region {
    int area = 0;
    bool escaped = false;  // reached past the limit: not closed in by a rim
};

// The pixels reachable from seed without crossing gold, looked for no further than limit.
Region coolRegion(const QImage& image, QPoint seed, const QRect& limit)
{
    Region region;
    std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()));
    const auto mark = [&](QPoint at) { seen[static_cast<std::size_t>(at.y() * image.width() + at.x())] = true; };
    const auto marked = [&](QPoint at) { return seen[static_cast<std::size_t>(at.y() * image.width() + at.x())]; };
    std::deque<QPoint> open{seed};
    mark(seed);
    while (!open.empty()) {
        const QPoint at = open.front();
        open.pop_front();
        ++region.area;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = at + step;
            if (!image.rect().contains(next) || marked(next) || gold(image.pixel(next)))
                continue;
            if (!limit.contains(next)) {
                region.escaped = true;
                continue;
            }
            mark(next);
            open.push_back(next);
        }
    }
    return region;
}

// The plate under a hot area: the largest rim-closed region around its centre. The centre itself
// may fall on a letter or on the close button's cross, so a few points beside it seed as well.
Region plateUnder(const QImage& image, const QRect& area)
{
    const QPoint centre = area.center();
    const QRect limit = area.adjusted(-20, -20, 20, 20);
    Region best;
    for (const QPoint offset : {QPoint(0, 0), QPoint(area.width() / 4, 0), QPoint(-area.width() / 4, 0),
                                QPoint(0, area.height() / 4), QPoint(0, -area.height() / 4)}) {
        const QPoint seed = centre + offset;
        if (!image.rect().contains(seed) || gold(image.pixel(seed)))
            continue;
        const Region region = coolRegion(image, seed, limit);
        if (region.area > best.area)
            best = region;
    }
    return best;
}

}  // namespace

// Leather runs on past any button; a pocket inside a letter is far smaller than one.
std::optional<std::string> whyNotOnADrawnButton(const QImage& image, const QRect& area)
{
    if (!image.rect().contains(area.center()))
        return "the centre is outside the picture";
    const Region plate = plateUnder(image, area);
    if (plate.escaped)
        return "the centre is on open ground";
    if (plate.area < area.width() * area.height() * 2 / 5)
        return "no plate around the centre, " + std::to_string(plate.area) + " pixels";
    return std::nullopt;
}

double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

}  // namespace picture_checks
