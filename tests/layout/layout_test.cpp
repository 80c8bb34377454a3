// The shipped pictures against the rectangles the windows lay over them: every picture has the
// size the table gives it, and every hot area's centre lies on a drawn button, not on the leather.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "content/resources.h"
#include "layout/layout.h"
#include "ui/picture.h"

namespace {

struct Window {
    const char* picture;
    QSize pictureSize;
    std::vector<layout::Button> buttons;
};

std::vector<Window> windows()
{
    const layout::MainMenu& m = layout::mainMenu;
    const layout::BookWindow& b = layout::bookWindow;
    const layout::SearchWindow& s = layout::searchWindow;
    const layout::PageWindow& p = layout::pageWindow;
    return {
        {"splash", layout::splash.pictureSize, {}},
        {"main",
         m.pictureSize,
         {{m.entries[0], u"entry 1"},
          {m.entries[1], u"entry 2"},
          {m.entries[2], u"entry 3"},
          {m.entries[3], u"entry 4"},
          {m.entries[4], u"entry 5"},
          m.close,
          m.minimise,
          m.exit}},
        {"book", b.pictureSize, {b.close, b.minimise, b.back, b.find, b.print}},
        {"search", s.pictureSize, {s.close, s.minimise, s.search}},
        {"page", p.pictureSize, {p.close, p.minimise, p.back}},
    };
}

QImage shipped(const char* name)
{
    const content::Catalogue catalogue(content::embeddedResources());
    return ui::decodeJpeg(catalogue.find("jpg", name).bytes(), name);
}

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

// Leather runs on past any button; a pocket inside a letter is far smaller than one.
testing::AssertionResult liesOnADrawnButton(const QImage& image, const QRect& area)
{
    if (!image.rect().contains(area.center()))
        return testing::AssertionFailure() << "the centre is outside the picture";
    const Region plate = plateUnder(image, area);
    if (plate.escaped)
        return testing::AssertionFailure() << "the centre is on open ground";
    if (plate.area < area.width() * area.height() * 2 / 5)
        return testing::AssertionFailure() << "no plate around the centre, " << plate.area << " pixels";
    return testing::AssertionSuccess();
}

std::string nameOf(const Window& window, const layout::Button& button)
{
    return std::string(window.picture) + " " + button.caption.toString().toStdString();
}

TEST(Layout, EachPictureHasTheSizeItsWindowIsLaidOutFor)
{
    for (const Window& window : windows())
        EXPECT_EQ(shipped(window.picture).size(), window.pictureSize) << window.picture;
}

TEST(Layout, EachHotAreaCentreLiesOnItsDrawnButton)
{
    for (const Window& window : windows()) {
        const QImage image = shipped(window.picture);
        for (const layout::Button& button : window.buttons)
            EXPECT_TRUE(liesOnADrawnButton(image, button.rect)) << nameOf(window, button);
    }
}

// The check itself: the same areas moved off their buttons, onto the leather or a control, fail it.
TEST(Layout, AHotAreaMovedOffItsButtonIsCaught)
{
    for (const Window& window : windows()) {
        const QImage image = shipped(window.picture);
        for (const layout::Button& button : window.buttons) {
            const QRect moved = button.rect.translated(0, button.rect.top() < 100 ? 40 : -40);
            EXPECT_FALSE(liesOnADrawnButton(image, moved)) << nameOf(window, button);
        }
    }
}

}  // namespace
