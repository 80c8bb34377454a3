// Every place a picture letters the book's own words in (its title, subtitle, author and
// publisher), with the ways the lettering may be set there: the artwork paints by this table and
// the book check measures by it, so what the check accepts the artwork can paint.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <span>
#include <string>
#include <vector>

#include "lettering.h"

namespace places {

enum class Words { Title, Subtitle, Author, Publisher };
enum class Picture { Splash, MainMenu, BookWindow, PageWindow };

struct Place {
    Picture picture;
    Words words;
    const char* name;  // as a message names it: "the book window's title band"
    QRectF box;
    // Tried in order: the size the picture was drawn for first, then smaller, then on two lines
    // where the place has the height, so a longer title still goes in before it is refused.
    std::vector<lettering::Fit> ways;
};

const std::vector<Place>& all();
const Place& of(Picture picture, Words words);

// The text's outline in its place, set the first way that fits; throws, naming the place and the
// room the text needs, when none does.
QPainterPath lettered(const Place& place, QStringView text);

// What a refusal says: "the title needs 34 px of height; the book window's title band holds 31".
std::string refusal(const Place& place, QStringView text);

}  // namespace places
