// dense_screen_check WINDOW_ID WINDOW SCALE [sharp]: looks at one of the program's windows on the
// X screen, shown at SCALE device pixels per unit. Checks that the window has its size at that
// scale and that every hot area's centre, scaled, lies on a button drawn in the screenshot; with
// "sharp", also that the picture shown is the one painted at twice the size, resampled, not the
// natural one stretched. Prints each hot area's centre as "NAME X Y" in the window's device
// pixels, for the caller to click, and a point in each control the caller types into or picks
// from. Retries for a while, as the window may still be painting.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "content/catalogue.h"
#include "content/resources.h"
#include "layout/layout.h"
#include "picture_checks.h"
#include "ui/picture.h"

namespace {

struct Area {
    const char* name;
    QRect rect;
};

// A point to click in a control, in the window's units.
struct Spot {
    const char* name;
    QPoint at;
};

struct Window {
    const char* picture;
    QSize size;  // as shown, forced size included
    std::vector<Area> areas;
    std::vector<Spot> spots = {};
};

std::optional<Window> windowNamed(const std::string& name)
{
    const layout::MainMenu& m = layout::mainMenu;
    const layout::BookWindow& b = layout::bookWindow;
    const layout::SearchWindow& s = layout::searchWindow;
    const layout::PageWindow& p = layout::pageWindow;
    if (name == "main")
        return Window{"main",
                      m.clientSize,
                      {{"contents", m.entries[0]},
                       {"search", m.entries[1]},
                       {"page1", m.entries[2]},
                       {"page2", m.entries[3]},
                       {"page3", m.entries[4]},
                       {"close", m.close.rect},
                       {"minimise", m.minimise.rect},
                       {"exit", m.exit.rect}}};
    if (name == "book")
        return Window{"book",
                      b.forcedSize,
                      {{"close", b.close.rect},
                       {"minimise", b.minimise.rect},
                       {"back", b.back.rect},
                       {"find", b.find.rect},
                       {"print", b.print.rect}},
                      // The introduction, first in the section list.
                      {{"termbox", b.termBox.center()},
                       {"section1", QPoint(b.sectionList.center().x(), b.sectionList.top() + 6)}}};
    if (name == "search")
        return Window{
            "search",
            s.clientSize,
            {{"close", s.close.rect}, {"minimise", s.minimise.rect}, {"search", s.search.rect}},
            // The first line of the results.
            {{"termbox", s.termBox.center()}, {"results", QPoint(s.resultList.center().x(), s.resultList.top() + 6)}}};
    if (name == "page")
        return Window{
            "page", p.forcedSize, {{"close", p.close.rect}, {"minimise", p.minimise.rect}, {"back", p.back.rect}}};
    return std::nullopt;
}

// Where Qt puts a rectangle of the window on a screen of that scale.
QRect onScreen(const QRect& rect, qreal scale)
{
    const QPoint topLeft(qRound(rect.left() * scale), qRound(rect.top() * scale));
    return {topLeft, QSize(qRound(rect.width() * scale), qRound(rect.height() * scale))};
}

QImage picture(const content::Catalogue& catalogue, const std::string& name)
{
    return ui::decodeJpeg(catalogue.find("jpg", name).bytes(), name);
}

// The errors found in one screenshot; none when all is well.
std::vector<std::string> check(const QImage& shot, const Window& window, qreal scale, bool sharp)
{
    std::vector<std::string> errors;
    // Qt rounds a size of half a pixel either way.
    const QSize expected = (QSizeF(window.size) * scale).toSize();
    if (std::abs(shot.width() - expected.width()) > 1 || std::abs(shot.height() - expected.height()) > 1) {
        errors.push_back("the window is " + std::to_string(shot.width()) + "x" + std::to_string(shot.height()) +
                         ", not " + std::to_string(expected.width()) + "x" + std::to_string(expected.height()));
        return errors;
    }
    for (const Area& area : window.areas) {
        if (const auto why = picture_checks::whyNotOnADrawnButton(shot, onScreen(area.rect, scale)))
            errors.push_back(std::string(area.name) + ": " + *why);
    }
    if (sharp) {
        // Where a 1 to 1 copy of the sharp picture would be, against the natural picture blown up
        // pixel by pixel, as a program that knew nothing of dense screens would show it.
        const content::Catalogue catalogue(content::embeddedResources());
        const QImage natural = picture(catalogue, window.picture);
        const QSize pixels = (QSizeF(natural.size()) * scale).toSize();
        const QImage shown = shot.copy(QRect(QPoint(0, 0), pixels));
        const QImage fromSharp = picture(catalogue, std::string(window.picture) + "@2x")
                                     .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage blownUp = natural.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const double toSharp = picture_checks::meanDifference(shown, fromSharp);
        const double toBlownUp = picture_checks::meanDifference(shown, blownUp);
        if (toSharp > 1.0 || toBlownUp < 3 * toSharp + 2)
            errors.push_back("the picture shown is not the sharp one: it differs from it by " +
                             std::to_string(toSharp) + ", from the natural one blown up by " +
                             std::to_string(toBlownUp));
    }
    return errors;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The screenshot is taken in the screen's own pixels, whatever scale the program was given.
    qunsetenv("QT_SCALE_FACTOR");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: dense_screen_check WINDOW_ID main|book|search|page SCALE [sharp]\n");
        return 2;
    }
    const WId id = std::strtoul(argv[1], nullptr, 0);
    const std::optional<Window> window = windowNamed(argv[2]);
    const qreal scale = std::atof(argv[3]);
    const bool sharp = argc > 4 && std::string(argv[4]) == "sharp";
    if (!window || scale <= 0) {
        std::fprintf(stderr, "dense_screen_check: no such window or scale\n");
        return 2;
    }
    std::vector<std::string> errors;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(id).toImage();
        errors = check(shot, *window, scale, sharp);
        if (errors.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s at %s: %s\n", argv[2], argv[3], error.c_str());
    if (!errors.empty())
        return 1;
    for (const Area& area : window->areas) {
        const QPoint centre = onScreen(area.rect, scale).center();
        std::printf("%s %d %d\n", area.name, centre.x(), centre.y());
    }
    for (const Spot& spot : window->spots)
        std::printf("%s %d %d\n", spot.name, qRound(spot.at.x() * scale), qRound(spot.at.y() * scale));
    return 0;
}
