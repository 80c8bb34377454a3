/*
 * Turns captions into outlines in the Amiri font and sizes them by their ink, not by font metrics.
 * largestSize(), fitted() and fittedAny() step down pixel by pixel through atSize(), which tries
 * one line and then, where the fit allows, two. The fitted paths come back centred in their box,
 * ready for gild() or paint() to fill over a shadow. requireAmiri() belongs before all this, since
 * Qt may otherwise substitute another font and every measurement would change.
 */
#include "lettering.h"

#include "palette.h"
#include "surface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

#include <optional>
#include <stdexcept>

namespace lettering {
namespace {

const QString family = QStringLiteral("Amiri");

QPainterPath line(QStringView text, const QFont& font)
{
    // The baseline starts at the origin, so most of the ink has negative y. Callers place the path
    // by its bounding box for that reason.
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text.toString());
    return path;
}

QPainterPath centredOn(const QPainterPath& path, QPointF centre)
{
    return path.translated(centre - path.boundingRect().center());
}

// Two lines, the first (read first) on top, each centred on the wider one.
QPainterPath stacked(QStringView first, QStringView second, const QFont& font)
{
    const QPainterPath top = line(first, font);
    const QPainterPath bottom = line(second, font);
    // Amiri's own line spacing is generous for vowel marks; captions carry none.
    const qreal step = font.pixelSize() * 1.05;
    // Each line is shifted so its own middle is at x = 0, which centres them on each other
    // whichever is wider. At 20 pixels the second baseline lies 21 below the first.
    QPainterPath both = top.translated(-top.boundingRect().center().x(), 0);
    both.addPath(bottom.translated(-bottom.boundingRect().center().x(), step));
    return both;
}

bool fits(const QPainterPath& path, const QRectF& box)
{
    const QRectF ink = path.boundingRect();
    return ink.width() <= box.width() && ink.height() <= box.height();
}

// Of all the places a caption can break, the one whose longer line is shortest.
std::optional<QPainterPath> bestTwoLines(QStringView text, const QFont& font, const QRectF& box)
{
    std::optional<QPainterPath> best;
    qreal bestWidth = 0;
    // Tries every space in turn, so four words give three candidates. A caption without a space
    // gives none, and the result is empty.
    for (qsizetype space = text.indexOf(u' '); space > 0; space = text.indexOf(u' ', space + 1)) {
        QPainterPath candidate = stacked(text.left(space), text.mid(space + 1), font);
        const qreal width = candidate.boundingRect().width();
        // Strictly narrower is required, so of two equally wide breaks the earlier one stays.
        if (fits(candidate, box) && (!best || width < bestWidth)) {
            best = std::move(candidate);
            bestWidth = width;
        }
    }
    return best;
}

// One line if it goes in, else the best two, else nothing.
std::optional<QPainterPath> atSize(QStringView text, const QRectF& box, int pixels, const Fit& fit)
{
    const QFont font = amiri(pixels, fit.bold);
    QPainterPath single = line(text, font);
    if (fits(single, box))
        return single;
    if (fit.lines > 1)
        return bestTwoLines(text, font, box);
    return std::nullopt;
}

}  // namespace

void requireAmiri()
{
    if (!QFontDatabase::families().contains(family))
        throw std::runtime_error("The Amiri font is not installed (Debian package fonts-hosny-amiri).");
    // QFontInfo reports the font actually matched, which can differ from the one requested even
    // when the family is listed.
    if (QFontInfo(amiri(20, true)).family() != family)
        throw std::runtime_error("The Amiri font is installed but Qt does not pick it.");
}

QFont amiri(int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Without merging, Qt does not borrow glyphs that Amiri lacks from other fonts.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
}

int largestSize(QStringView text, const QRectF& box, const Fit& fit)
{
    // Size counts before line count: two lines at 22 are taken before one line at 21 is tried.
    for (int pixels = fit.largest; pixels >= fit.smallest; --pixels) {
        if (atSize(text, box, pixels, fit))
            return pixels;
    }
    throw std::runtime_error("The caption \"" + text.toString().toStdString() +
                             "\" does not fit its place in the picture.");
}

QPainterPath fitted(QStringView text, const QRectF& box, const Fit& fit)
{
    const int pixels = largestSize(text, box, fit);
    // The result can be dereferenced because largestSize() returns only a size at which this same
    // call gave a path; otherwise it has thrown.
    return centredOn(*atSize(text, box, pixels, fit), box.center());
}

std::optional<QPainterPath> fittedAny(QStringView text, const QRectF& box, std::span<const Fit> ways)
{
    // The order of the ways is their priority: the first is tried down to its smallest size before
    // the second starts at its largest. Failure gives an empty result instead of an exception,
    // leaving the choice to the caller.
    for (const Fit& fit : ways) {
        for (int pixels = fit.largest; pixels >= fit.smallest; --pixels) {
            if (std::optional<QPainterPath> path = atSize(text, box, pixels, fit))
                return centredOn(*path, box.center());
        }
    }
    return std::nullopt;
}

QSizeF smallestInk(QStringView text, std::span<const Fit> ways)
{
    // Only the last way is measured, so the list should end with the tightest one. It must not be
    // empty, as back() needs an element.
    const Fit& last = ways.back();
    const QFont font = amiri(last.smallest, last.bold);
    QSizeF need = line(text, font).boundingRect().size();
    if (last.lines > 1) {
        for (qsizetype space = text.indexOf(u' '); space > 0; space = text.indexOf(u' ', space + 1)) {
            const QSizeF two = stacked(text.left(space), text.mid(space + 1), font).boundingRect().size();
            // Width alone decides, even when the height grows: 70 by 27 on two lines replaces 120
            // by 12 on one.
            if (two.width() < need.width())
                need = two;
        }
    }
    return need;
}

void gild(QPainter& painter, const QPainterPath& text, bool pale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = text.boundingRect();
    // Small lettering drowns in a deep shadow; keep it close and light there.
    const bool small = box.height() < 18;
    surface::dropShadow(painter, text, QPointF(0, small ? 1.0 : 1.5), 1, small ? 0.6 : 0.85);
    painter.fillPath(text, pale ? palette::lightGold(box) : palette::gold(box));
    painter.restore();
}

void paint(QPainter& painter, const QPainterPath& text, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    surface::dropShadow(painter, text, QPointF(0, 1), 1, 0.7);
    painter.fillPath(text, colour);
    painter.restore();
}

}  // namespace lettering
