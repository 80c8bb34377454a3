/*
 * Holds the table of where the book's words go in the pictures, and sets text into those places. A
 * row is looked up with of; lettered tries that row's ways in order and returns the outline of the
 * first that fits. When none does, refusal measures the text at its smallest and words the
 * exception that lettered throws, so overlong wording stops the work instead of being cut.
 */
#include "places.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace places {

namespace {

using P = Picture;
using W = Words;

const char* wordsName(Words words)
{
    switch (words) {
    case Words::Title: return "the title";
    case Words::Subtitle: return "the subtitle";
    case Words::Author: return "the author's name";
    case Words::Publisher: return "the publisher's name";
    }
    return "the text";
}

}  // namespace

// Built on first use and never changed, so references into it stay valid. Each way starts at the
// size where the one before stopped: the splash title tries 54 to 40, 40 to 30, then 30 to 24 on
// up to two lines. The smallest must stay last, since refusal quotes it.
const std::vector<Place>& all()
{
    static const std::vector<Place> table = {
        {P::Splash,
         W::Title,
         "the splash's title block",
         QRectF(60, 104, 430, 62),
         {{54, 40}, {40, 30}, {30, 24, true, 2}}},
        {P::Splash,
         W::Subtitle,
         "the splash's subtitle line",
         QRectF(80, 172, 390, 30),
         {{26, 20, false}, {20, 15, false}}},
        {P::Splash, W::Author, "the splash's author line", QRectF(80, 222, 390, 30), {{24, 18}, {18, 14}}},
        {P::Splash,
         W::Publisher,
         "the splash's publisher line",
         QRectF(150, 262, 250, 22),
         {{17, 13, false}, {13, 11, false}}},
        {P::MainMenu,
         W::Title,
         "the main menu's title block",
         QRectF(50, 166, 386, 66),
         {{58, 40}, {40, 30}, {30, 25, true, 2}}},
        {P::MainMenu,
         W::Subtitle,
         "the main menu's subtitle line",
         QRectF(70, 238, 346, 34),
         {{28, 20, false}, {20, 15, false}}},
        {P::MainMenu, W::Author, "the main menu's author line", QRectF(60, 306, 366, 36), {{27, 20}, {20, 15}}},
        {P::MainMenu,
         W::Publisher,
         "the main menu's publisher line",
         QRectF(130, 402, 226, 26),
         {{18, 14, false}, {14, 11, false}}},
        {P::BookWindow, W::Title, "the book window's title band", QRectF(250, 3, 300, 31), {{27, 23}, {23, 16}}},
        {P::PageWindow, W::Title, "the page window's title band", QRectF(220, 10, 360, 44), {{34, 30}, {30, 20}}},
        {P::BookWindow, W::Publisher, "the book window's colophon", QRectF(250, 562, 300, 26), {{15, 11}, {11, 9}}},
        {P::PageWindow, W::Publisher, "the page window's colophon", QRectF(250, 562, 300, 26), {{15, 11}, {11, 9}}},
    };
    return table;
}

const Place& of(Picture picture, Words words)
{
    const std::vector<Place>& table = all();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Place& place) {
        return place.picture == picture && place.words == words;
    });
    // Not every pair has a row: the book window has no subtitle, and asking for one ends here.
    if (found == table.end())
        throw std::logic_error("no such place in the pictures");
    return *found;
}

std::string refusal(const Place& place, QStringView text)
{
    const QSizeF need = lettering::smallestInk(text, place.ways);
    // Height is checked first, so text that is both too tall and too wide is reported as too tall.
    const bool height = need.height() > place.box.height();
    // Rounds up, so a need of 430.2 in a box 430 wide reads as 431 and not as a size that would
    // fit.
    const auto pixels = [](qreal length) { return std::to_string(static_cast<int>(std::ceil(length))); };
    const std::string holds = pixels(height ? place.box.height() : place.box.width());
    return std::string(wordsName(place.words)) + " \"" + text.toString().toStdString() + "\" needs " +
           pixels(height ? need.height() : need.width()) + " px of " + (height ? "height" : "width") + " even in " +
           std::to_string(place.ways.back().smallest) + "-pixel lettering; " + place.name + " holds " + holds;
}

QPainterPath lettered(const Place& place, QStringView text)
{
    if (std::optional<QPainterPath> path = lettering::fittedAny(text, place.box, place.ways))
        return *path;
    std::string message = refusal(place, text);
    // Turns the leading "the" from wordsName into "The". The cast to unsigned char is needed
    // because toupper is undefined for negative values other than EOF.
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    throw std::runtime_error(message + ".");
}

}  // namespace places
