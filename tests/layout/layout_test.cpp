// The shipped pictures against the rectangles the windows lay over them: every picture, and its
// sharp version at twice the size, has the size the table gives it, and every hot area's centre
// lies on a drawn button, not on the leather. The icon's sizes are one drawing.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "content/resources.h"
#include "layout/layout.h"
#include "picture_checks.h"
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
    static constexpr QStringView entryNames[] = {u"contents entry", u"search entry", u"first page entry",
                                                 u"second page entry", u"third page entry"};
    static_assert(std::size(entryNames) == content::kMaxEntryCount);
    std::vector<layout::Button> menuButtons;
    for (std::size_t i = 0; i < m.entries.size(); ++i)
        menuButtons.push_back({m.entries[i], entryNames[i]});
    menuButtons.insert(menuButtons.end(), {m.close, m.minimise, m.exit});
    return {
        {"splash", layout::splash.pictureSize, {}},
        {"main", m.pictureSize, menuButtons},
        {"book", b.pictureSize, {b.close, b.minimise, b.back, b.find, b.print}},
        {"search", s.pictureSize, {s.close, s.minimise, s.search}},
        {"page", p.pictureSize, {p.close, p.minimise, p.back}},
    };
}

// A picture as a screen of the given density sees it: natural at 1, the sharp version at 2.
struct Density {
    int scale;
    const char* suffix;
};
constexpr Density kDensities[] = {{1, ""}, {2, "@2x"}};

QImage shipped(const char* name, const Density& density = kDensities[0])
{
    const content::Catalogue catalogue(content::embeddedResources());
    const std::string resource = std::string(name) + density.suffix;
    return ui::decodeJpeg(catalogue.find("jpg", resource).bytes(), resource);
}

QRect scaled(const QRect& rect, int scale)
{
    return {rect.topLeft() * scale, rect.size() * scale};
}

testing::AssertionResult liesOnADrawnButton(const QImage& image, const QRect& area)
{
    if (const std::optional<std::string> why = picture_checks::whyNotOnADrawnButton(image, area))
        return testing::AssertionFailure() << *why;
    return testing::AssertionSuccess();
}

std::string nameOf(const Window& window, const Density& density, const layout::Button& button)
{
    return std::string(window.picture) + density.suffix + " " + button.caption.toString().toStdString();
}

TEST(Layout, EachPictureHasTheSizeItsWindowIsLaidOutFor)
{
    for (const Density& density : kDensities) {
        for (const Window& window : windows())
            EXPECT_EQ(shipped(window.picture, density).size(), window.pictureSize * density.scale)
                << window.picture << density.suffix;
    }
}

TEST(Layout, EachHotAreaCentreLiesOnItsDrawnButton)
{
    for (const Density& density : kDensities) {
        for (const Window& window : windows()) {
            const QImage image = shipped(window.picture, density);
            for (const layout::Button& button : window.buttons)
                EXPECT_TRUE(liesOnADrawnButton(image, scaled(button.rect, density.scale)))
                    << nameOf(window, density, button);
        }
    }
}

// The check itself: the same areas moved off their buttons, onto the leather or a control, fail it.
TEST(Layout, AHotAreaMovedOffItsButtonIsCaught)
{
    for (const Density& density : kDensities) {
        for (const Window& window : windows()) {
            const QImage image = shipped(window.picture, density);
            for (const layout::Button& button : window.buttons) {
                const QRect moved = button.rect.translated(0, button.rect.top() < 100 ? 40 : -40);
                EXPECT_FALSE(liesOnADrawnButton(image, scaled(moved, density.scale)))
                    << nameOf(window, density, button);
            }
        }
    }
}

// The sharp picture is the same drawing, not another one that happens to have the size: both
// brought down to a quarter of the natural size, where the grain of the leather (drawn afresh at
// each size) has averaged out, they look alike.
QImage quarter(const QImage& image, QSize natural)
{
    return image.scaled(natural / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

TEST(Layout, EachSharpPictureIsItsPictureAtTwiceTheSize)
{
    for (const Window& window : windows()) {
        const QImage natural = shipped(window.picture);
        const QImage sharp = shipped(window.picture, kDensities[1]);
        EXPECT_LT(picture_checks::meanDifference(quarter(natural, natural.size()), quarter(sharp, natural.size())), 4.0)
            << window.picture;
    }
    const QImage book = shipped("book");
    EXPECT_GT(picture_checks::meanDifference(quarter(book, book.size()), quarter(shipped("page"), book.size())), 4.0)
        << "the measure tells two drawings apart";
}

}  // namespace
