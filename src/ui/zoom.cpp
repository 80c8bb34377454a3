/*
 * Scales the fonts of a text document and turns keys and wheel turns into zoom steps. The first
 * zoom stores each size beside the scaled one, in the format itself or, for the default font, in a
 * property of the document; later zooms start from the stored size, so rounding never adds up.
 * Zoom holds just the current percentage: a caller applies a step to it, then passes the result to
 * zoomDocument.
 */
#include "ui/zoom.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

namespace ui {

namespace {

// Where a format keeps its own sizes once it has been zoomed.
constexpr int kOwnPointSize = QTextFormat::UserProperty + 0x4b01;
constexpr int kOwnPixelSize = QTextFormat::UserProperty + 0x4b02;
constexpr char kOwnDefaultFont[] = "kitabOwnDefaultFont";

// The format at percent of its own size; false when it names no size (it takes the default font's).
bool zoomFormat(QTextCharFormat& format, double factor)
{
    // A stored size wins over the current one, which may be zoomed already: 12 points at 150
    // becomes 18, and a later 200 gives 24 from the stored 12, not 36. Points and pixels are
    // handled apart, since a format may carry either.
    bool sized = false;
    if (format.hasProperty(kOwnPointSize) || format.hasProperty(QTextFormat::FontPointSize)) {
        const double own =
            format.hasProperty(kOwnPointSize) ? format.doubleProperty(kOwnPointSize) : format.fontPointSize();
        format.setProperty(kOwnPointSize, own);
        format.setFontPointSize(own * factor);
        sized = true;
    }
    if (format.hasProperty(kOwnPixelSize) || format.hasProperty(QTextFormat::FontPixelSize)) {
        const int own = format.hasProperty(kOwnPixelSize) ? format.intProperty(kOwnPixelSize)
                                                          : format.intProperty(QTextFormat::FontPixelSize);
        format.setProperty(kOwnPixelSize, own);
        // Pixel sizes are whole numbers: 13 at 125 percent is 16.25, set as 16. The floor of 1
        // keeps a small size from rounding to zero.
        format.setProperty(QTextFormat::FontPixelSize, std::max(1, qRound(own * factor)));
        sized = true;
    }
    return sized;
}

QFont zoomedFont(QFont font, double factor)
{
    // pixelSize() is -1 for a font whose size was given in points, so the font stays in the unit
    // it came in.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

}  // namespace

bool Zoom::apply(ZoomStep step)
{
    // percent_ starts at a step and is only ever set to another, so the search always finds it.
    // From 110, In gives 125 and Out 100; at 300, In changes nothing and the result is false.
    const auto at = std::find(std::begin(kSteps), std::end(kSteps), percent_);
    int next = percent_;
    switch (step) {
    case ZoomStep::In: next = at + 1 == std::end(kSteps) ? percent_ : at[1]; break;
    case ZoomStep::Out: next = at == std::begin(kSteps) ? percent_ : at[-1]; break;
    case ZoomStep::Reset: next = kSteps[0]; break;
    }
    const bool changed = next != percent_;
    percent_ = next;
    return changed;
}

std::optional<ZoomStep> zoomStepForKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // Control must be the only other modifier held: with Alt or Meta as well, the key is not a
    // zoom.
    if (held != Qt::ControlModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return ZoomStep::In;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return ZoomStep::Out;
    case Qt::Key_0:
    case 0x0660: return ZoomStep::Reset;
    default: return std::nullopt;
    }
}

std::optional<ZoomStep> zoomStepForWheel(const QWheelEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier) || event.angleDelta().y() == 0)
        return std::nullopt;
    // Only the direction counts, so one event is one step however far the wheel turned. Unlike
    // with the keys, further modifiers do not matter.
    return event.angleDelta().y() > 0 ? ZoomStep::In : ZoomStep::Out;
}

QTextCharFormat zoomedFormat(QTextCharFormat format, int percent)
{
    // A format without a size comes back unchanged and follows the document's default font, which
    // zoomDocument has scaled.
    zoomFormat(format, percent / 100.0);
    return format;
}

QFont unzoomedDefaultFont(const QTextDocument& document)
{
    // The property is missing until the first zoomDocument; up to then the current default font is
    // the unzoomed one.
    const QVariant own = document.property(kOwnDefaultFont);
    return own.isValid() ? own.value<QFont>() : document.defaultFont();
}

void zoomDocument(QTextDocument& document, int percent)
{
    const double factor = percent / 100.0;
    const QFont ownDefault = unzoomedDefaultFont(document);
    document.setProperty(kOwnDefaultFont, ownDefault);
    document.setDefaultFont(zoomedFont(ownDefault, factor));

    // Gathered first: setting a format merges fragments, which would move those still to visit.
    struct Change {
        int start, end;
        QTextCharFormat format;
        bool blockEnd;
    };
    std::vector<Change> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCharFormat end = block.charFormat();
        // The paragraph end has a format of its own, outside the fragments, so an empty paragraph
        // is scaled here too.
        if (zoomFormat(end, factor))
            changes.push_back({block.position(), block.position(), end, true});
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QTextCharFormat format = fragment.fragment().charFormat();
            if (zoomFormat(format, factor)) {
                const int start = fragment.fragment().position();
                changes.push_back({start, start + fragment.fragment().length(), format, false});
            }
        }
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();  // one layout for it all
    for (const Change& change : changes) {
        // Formats add or remove no characters, so the gathered positions stay right throughout.
        // This call also drops the selection left by the previous change.
        cursor.setPosition(change.start);
        if (change.blockEnd) {
            cursor.setBlockCharFormat(change.format);
            continue;
        }
        cursor.setPosition(change.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    cursor.endEditBlock();
}

}  // namespace ui
