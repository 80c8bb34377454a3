/*
 * Paints each window picture in layers: leather ground and window edge first, then ornament,
 * lettering and controls. Positions come from layout and places or stand here as numbers, all in
 * the picture's natural units; in the window pictures only surface::leather is given the scale.
 * The icon goes another way: drawIcon draws it in its own units, and icon and scalableIcon each
 * set up a painter that maps those units to pixels or to SVG. Book wording that fits none of its
 * place's settings throws, so that picture is never returned.
 */
#include "pictures.h"

#include "book.h"
#include "controls.h"
#include "layout/layout.h"
#include "lettering.h"
#include "ornament.h"
#include "palette.h"
#include "places.h"
#include "surface.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSvgGenerator>

#include <vector>

namespace pictures {
namespace {

// Each window gets its own hide (seed) so no two look stamped from one plate.
QImage ground(QSize size, unsigned seed, qreal scale)
{
    QImage image = surface::leather(size, seed, scale);
    // This painter ends with the function and its hints go with it, which is why each picture
    // calls begin on a painter of its own.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ornament::blindLattice(p, QRectF(QPointF(0, 0), size), 34);
    return image;
}

void begin(QPainter& p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

QString wordsOf(places::Words words)
{
    switch (words) {
    case places::Words::Title: return book::words().title;
    case places::Words::Subtitle: return book::words().subtitle;
    case places::Words::Author: return book::words().author;
    case places::Words::Publisher: return book::words().publisher;
    }
    // Reached only by a value that none of the cases names.
    return {};
}

// The book's words lettered in their place in a picture.
QPainterPath letter(places::Picture picture, places::Words words)
{
    // wordsOf returns a temporary and lettered takes a view of it; the temporary lasts until the
    // whole expression is done, so the view stays valid.
    return places::lettered(places::of(picture, words), wordsOf(words));
}

// The publisher's imprint, set small between a window's bottom buttons.
void colophon(QPainter& p, places::Picture picture)
{
    const places::Place& place = places::of(picture, places::Words::Publisher);
    controls::heading(p, places::lettered(place, book::words().publisher), place.box, 90);
}

// Upright bands in the margins either side of a window's controls, broken around a button
// that reaches into a margin.
void sideBands(QPainter& p, const QRect& framed, const QRect& avoid)
{
    const qreal width = 16;
    // The right margin is taken to be as wide as the left, so one measurement centres both bands:
    // a margin of 40 leaves 12 either side of a band 16 wide.
    const qreal margin = framed.left() - controls::frameWidth;
    const qreal top = framed.top() + 4;
    const qreal bottom = framed.bottom() - 4;
    // QRect::right() is the last pixel inside, one less than left plus width, hence the extra 1
    // for the right-hand strip.
    for (const qreal x : {(margin - width) / 2, framed.right() + controls::frameWidth + 1 + (margin - width) / 2}) {
        const QRectF strip(x, top, width, bottom - top);
        // Each strip is tested by itself, so only a margin the button reaches is broken. For both
        // pieces to have any height, the button must stay more than 10 away from either end of the
        // strip.
        if (!avoid.isNull() && strip.intersects(QRectF(avoid))) {
            const qreal gap = 10;
            ornament::band(p, QRectF(x, top, width, avoid.top() - gap - top));
            ornament::band(p, QRectF(x, avoid.bottom() + gap, width, bottom - avoid.bottom() - gap));
        } else {
            ornament::band(p, strip);
        }
    }
}

// The icon in the units of its smallest size; the painter scales it to the size wanted.
void drawIcon(QPainter& p)
{
    begin(p);

    // A closed book seen from the front: the page block shows past the cover's right and bottom.
    const QRectF pages(11, 7, 32, 37);
    // The cover ends at 37 and 42, the pages at 43 and 44, so six units of page show on the right
    // and two below. The cover is painted later and hides the rest of the block.
    const QRectF cover(5, 4, 32, 38);
    QPainterPath block;
    block.addRoundedRect(pages, 2, 2);
    QPainterPath board;
    board.addRoundedRect(cover, 3, 3);
    // One shadow is cast by the joined outline and goes down first; two separate ones would add up
    // where they overlap.
    surface::dropShadow(p, block.united(board), QPointF(0, 1.5), 1, 0.6);

    p.fillPath(block, palette::cream);
    p.setPen(QPen(palette::ink.lighter(160), 0.6));
    for (qreal y = pages.top() + 3; y < pages.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(cover.right(), y), QPointF(pages.right() - 1, y));

    QLinearGradient leather(cover.topLeft(), cover.bottomRight());
    leather.setColorAt(0.0, palette::plateTop);
    leather.setColorAt(1.0, palette::leather.darker(130));
    p.fillPath(board, leather);
    p.fillRect(QRectF(cover.left() + 1, cover.top() + 1, 5, cover.height() - 2), QColor(0, 0, 0, 70));
    // The gold frame filled as an outline: SVG has no gradient pens, and Qt writes one as black.
    QPainterPath frame;
    // The left inset is 5 more than the right, clearing the dark strip along the spine. That moves
    // the frame's centre from 21 to 23.5, and the star and its core take the same shift of 2.5.
    frame.addRoundedRect(cover.adjusted(8.6, 3.6, -3.6, -3.6), 1, 1);
    // Only the pen's shape counts, here its width of 1.2; the black is never painted, since
    // createStroke returns a plain outline.
    QPainterPathStroker stroker(QPen(Qt::black, 1.2));
    p.fillPath(stroker.createStroke(frame), palette::gold(cover));
    // Notches at 0.55 cut deeper than octagram's 0.765 and give slimmer points. The gold gets a
    // box from 12 to 34, close around the star, so the star shows nearly the whole sweep and not a
    // slice of the cover's.
    p.fillPath(ornament::star(QPointF(cover.center().x() + 2.5, cover.center().y()), 10, 0.55, 22.5),
               palette::gold(cover.adjusted(8, 8, -3, -8)));
    QPainterPath core;
    core.addEllipse(QPointF(cover.center().x() + 2.5, cover.center().y()), 2.4, 2.4);
    p.fillPath(core, palette::plateBottom);
}

}  // namespace

QImage splash(qreal scale)
{
    const layout::Splash& s = layout::splash;
    QImage image = ground(s.pictureSize, 1, scale);
    QPainter p(&image);
    begin(p);
    surface::windowEdge(p, s.pictureSize);
    // The frame starts 8 in and is 14 wide, so the panel inside it begins at 22, the inset the
    // corner pieces use; a change to one must be carried to the other.
    ornament::bandFrame(p, QRectF(8, 8, s.pictureSize.width() - 16, s.pictureSize.height() - 16), 14);
    ornament::cornerPieces(p, QRectF(22, 22, s.pictureSize.width() - 44, s.pictureSize.height() - 44), 34);

    const qreal mid = s.pictureSize.width() / 2.0;
    ornament::medallion(p, QPointF(mid, 66), 30);
    // The two rules mirror each other and stop 44 from the medallion's centre, clear of its rim at
    // about 34.
    ornament::rule(p, mid - 190, mid - 44, 66);
    ornament::rule(p, mid + 44, mid + 190, 66);
    lettering::gild(p, letter(places::Picture::Splash, places::Words::Title));
    lettering::paint(p, letter(places::Picture::Splash, places::Words::Subtitle), palette::cream);
    ornament::rule(p, mid - 80, mid + 80, 212);
    lettering::gild(p, letter(places::Picture::Splash, places::Words::Author), true);
    lettering::paint(p, letter(places::Picture::Splash, places::Words::Publisher), palette::cream.darker(112));
    return image;
}

QImage mainMenu(qreal scale)
{
    const layout::MainMenu& m = layout::mainMenu;
    QImage image = ground(m.pictureSize, 2, scale);
    QPainter p(&image);
    begin(p);
    surface::windowEdge(p, m.pictureSize);

    const QRectF panel(14, 14, 458, 452);
    ornament::bandFrame(p, panel, 16);
    ornament::cornerPieces(p, panel.adjusted(16, 16, -16, -16), 46);
    // This comes to 243, also the middle of the main menu's boxes in the places table; if the
    // panel moves sideways, those boxes must move with it.
    const qreal mid = panel.center().x();
    ornament::medallion(p, QPointF(mid, 112), 44);
    lettering::gild(p, letter(places::Picture::MainMenu, places::Words::Title));
    lettering::paint(p, letter(places::Picture::MainMenu, places::Words::Subtitle), palette::cream);
    ornament::rule(p, mid - 90, mid + 90, 290);
    lettering::gild(p, letter(places::Picture::MainMenu, places::Words::Author), true);
    for (int i = -1; i <= 1; ++i)
        ornament::rosette(p, QPointF(mid + i * 28, 372), i == 0 ? 9 : 6);
    lettering::paint(p, letter(places::Picture::MainMenu, places::Words::Publisher), palette::cream.darker(112));

    // The book has an entry for each of its pages; the places of the pages it lacks stay bare.
    std::vector<layout::Button> entries;
    // The entry at index i takes the place at index i, so the book may have no more entries than
    // m.entries has places.
    for (qsizetype i = 0; i < book::words().entries.size(); ++i)
        entries.push_back({m.entries.at(static_cast<std::size_t>(i)), book::words().entries[i]});
    // The fit is worked out from all the entries together, so the list must be complete before the
    // first one is drawn.
    const lettering::Fit entryFit = controls::sharedFit(entries, controls::entryFit);
    for (const layout::Button& entry : entries)
        controls::captionButton(p, entry, entryFit);
    controls::minimiseButton(p, m.minimise.rect);
    controls::closeButton(p, m.close.rect);
    // This button runs one pixel past the picture's bottom; draw what the picture can show.
    controls::captionButton(p, {m.exit.rect & QRect(QPoint(0, 0), m.pictureSize), m.exit.caption}, {17, 12});
    return image;
}

QImage bookWindow(qreal scale)
{
    const layout::BookWindow& b = layout::bookWindow;
    QImage image = ground(b.pictureSize, 3, scale);
    QPainter p(&image);
    begin(p);
    surface::windowEdge(p, b.pictureSize);

    controls::heading(p, letter(places::Picture::BookWindow, places::Words::Title),
                      places::of(places::Picture::BookWindow, places::Words::Title).box, 130);
    controls::minimiseButton(p, b.minimise.rect);
    controls::closeButton(p, b.close.rect);

    controls::heading(p, b.listHeading, QRectF(300, 34, 200, 19), 21, 70);
    controls::controlFrame(p, b.sectionList, palette::bookControl);

    ornament::band(p, QRectF(b.sectionList.left(), 186, 500, 16));
    controls::controlFrame(p, b.termBox, palette::bookControl);
    controls::captionButton(p, b.find, {22, 14});

    controls::heading(p, b.textHeading, QRectF(300, 225, 200, 14), 16, 70);
    controls::controlFrame(p, b.textView, palette::bookControl);
    // The bands span the list and the text view as one block, and the find button is passed so
    // that they break where it reaches a margin.
    sideBands(p, b.sectionList.united(b.textView), b.find.rect);

    controls::printButton(p, b.print);
    controls::captionButton(p, b.back, {18, 13});
    colophon(p, places::Picture::BookWindow);
    return image;
}

QImage searchWindow(qreal scale)
{
    const layout::SearchWindow& s = layout::searchWindow;
    QImage image = ground(s.pictureSize, 4, scale);
    QPainter p(&image);
    begin(p);
    surface::windowEdge(p, s.pictureSize);

    // This title comes from layout, not from the book, so it has no row in the places table and is
    // fitted into a box given here.
    lettering::gild(p, lettering::fitted(s.title, QRectF(436, 26, 136, 30), {23, 16}));
    controls::controlFrame(p, s.termBox, palette::white);
    controls::captionButton(p, s.search, {22, 14});
    // The height 41 is the middle of the title's box, 26 plus half of 30.
    ornament::rule(p, 26, s.termBox.left() - 14, 41);
    // The two buttons overlap by two pixels; close is drawn last, so it lies on top.
    controls::minimiseButton(p, s.minimise.rect);
    controls::closeButton(p, s.close.rect);
    controls::controlFrame(p, s.resultList, palette::white);
    ornament::band(p, QRectF(24, 228, s.pictureSize.width() - 48, 14));
    return image;
}

QImage pageWindow(qreal scale)
{
    const layout::PageWindow& w = layout::pageWindow;
    QImage image = ground(w.pictureSize, 5, scale);
    QPainter p(&image);
    begin(p);
    surface::windowEdge(p, w.pictureSize);

    controls::heading(p, letter(places::Picture::PageWindow, places::Words::Title),
                      places::of(places::Picture::PageWindow, places::Words::Title).box, 150);
    controls::minimiseButton(p, w.minimise.rect);
    controls::closeButton(p, w.close.rect);
    controls::controlFrame(p, w.webView, palette::white);
    // The empty braces make a null rectangle, so both bands are drawn whole.
    sideBands(p, w.webView, {});
    controls::captionButton(p, w.back, {18, 13});
    colophon(p, places::Picture::PageWindow);
    return image;
}

QImage icon(int pixels)
{
    const QSize size = layout::icon.size;
    // The cast keeps the fraction: an icon of 48 units at 64 pixels needs 1.33, where whole-number
    // division would give 1.
    const qreal scale = qreal(pixels) / size.width();
    QImage image(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so what the book does not cover has to be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawIcon(p);
    p.end();
    // The ratio served to map icon units to pixels while painting; the image handed back counts in
    // plain pixels.
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray scalableIcon()
{
    // The shadows are rasters even here: laid out at the largest fixed size, they come out soft,
    // not blocky, wherever the icon is shown.
    const int largest = 256;
    // The generator keeps a pointer to this buffer, so the buffer is declared first and outlives
    // it.
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(largest, largest));
    generator.setViewBox(QRect(0, 0, largest, largest));
    generator.setTitle(QStringLiteral("Kitab"));
    QPainter p(&generator);
    p.scale(qreal(largest) / layout::icon.size.width(), qreal(largest) / layout::icon.size.height());
    drawIcon(p);
    // The generator writes the document out when painting ends, so the buffer is read only after
    // this.
    p.end();
    return svg.data();
}

}  // namespace pictures
