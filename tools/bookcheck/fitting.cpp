/*
 * Measures the description's words against the room the windows give them, and adds a finding
 * where they do not go in. The lettered words and the entry captions are tried with the lettering
 * code and the boxes and fits it is given; list titles are measured in a real list widget instead.
 * Each finding carries the line of the text in the description, since that is what has to be
 * shortened.
 */
#include "checks.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <cmath>
#include <set>
#include <stdexcept>

#include "controls.h"
#include "lettering.h"
#include "places.h"
#include "ui/form.h"
#include "ui/listbox.h"

namespace bookcheck {

namespace {

const bookdesc::Text& wordsOf(const bookdesc::Description& description, places::Words words)
{
    switch (words) {
    case places::Words::Title: return description.book.title;
    case places::Words::Subtitle: return description.book.subtitle;
    case places::Words::Author: return description.book.author;
    case places::Words::Publisher: return description.book.publisher;
    }
    // Reached just for a value outside the enumeration; it keeps a return on every path.
    return description.book.title;
}

}  // namespace

void checkLettering(const bookdesc::Description& description, Findings& findings)
{
    // A text too long is one fault, said at the first place it does not go into.
    std::set<places::Words> told;
    for (const places::Place& place : places::all()) {
        const bookdesc::Text& words = wordsOf(description, place.words);
        const QString text = QString::fromStdString(words.value);
        // A text already refused is skipped before it is measured again; otherwise one fitting way
        // is enough for the place.
        if (told.contains(place.words) || lettering::fittedAny(text, place.box, place.ways))
            continue;
        told.insert(place.words);
        findings.add(description.file, words.line, places::refusal(place, text));
    }
}

void checkListTitle(const std::filesystem::path& description, const bookdesc::Text& title, Findings& findings)
{
    // A list built as the book window builds it, so its margins are what the reader will see.
    QWidget window;
    // The list is a child of this window and inherits the font unless it sets its own, so the font
    // must be set for the width below to match.
    window.setFont(ui::windowFont());
    ui::ListBox list(&window, layout::bookWindow.sectionList, layout::bookWindow.sectionRowHeight);
    const QString text = QString::fromStdString(title.value);
    list.addItem(text);
    // The item view keeps a focus frame's margin and a pixel beside the text on either side.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // With a frame margin of 2 the margin is 3, so a viewport 200 wide has room for 194: a title
    // of 194 passes, one of 195 is refused.
    const int room = list.viewport()->width() - 2 * margin;
    const int width = list.fontMetrics().horizontalAdvance(text);
    if (width > room)
        findings.add(description, title.line,
                     "the list title \"" + title.value + "\" is " + std::to_string(width) +
                         " pixels wide; the book window's list rows hold " + std::to_string(room));
}

void checkEntryCaption(const std::filesystem::path& description, const bookdesc::Text& caption, const QRect& button,
                       Findings& findings)
{
    const QString text = QString::fromStdString(caption.value);
    try {
        // The size returned is not needed: a std::runtime_error means the caption does not fit,
        // and any other kind of exception goes on to the caller.
        lettering::largestSize(text, controls::captionBox(button), controls::entryFit);
    } catch (const std::runtime_error&) {
        findings.add(description, caption.line,
                     "the entry caption \"" + caption.value + "\" overflows its button (" +
                         std::to_string(button.width()) + "x" + std::to_string(button.height()) + " pixels) even in " +
                         std::to_string(controls::entryFit.smallest) + "-pixel lettering");
    }
}

}  // namespace bookcheck
