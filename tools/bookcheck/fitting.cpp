#include "checks.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <cmath>
#include <stdexcept>

#include "controls.h"
#include "lettering.h"
#include "ui/form.h"
#include "ui/listbox.h"

namespace bookcheck {

namespace {

}  // namespace

void checkListTitle(const std::filesystem::path& description, const bookdesc::Text& title, Findings& findings)
{
    // A list built as the book window builds it, so its margins are what the reader will see.
    QWidget window;
    window.setFont(ui::windowFont());
    ui::ListBox list(&window, layout::bookWindow.sectionList, layout::bookWindow.sectionRowHeight);
    const QString text = QString::fromStdString(title.value);
    list.addItem(text);
    // The item view keeps a focus frame's margin and a pixel beside the text on either side.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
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
        lettering::largestSize(text, controls::captionBox(button), controls::entryFit);
    } catch (const std::runtime_error&) {
        findings.add(description, caption.line,
                     "the entry caption \"" + caption.value + "\" overflows its button (" +
                         std::to_string(button.width()) + "x" + std::to_string(button.height()) + " pixels) even in " +
                         std::to_string(controls::entryFit.smallest) + "-pixel lettering");
    }
}

}  // namespace bookcheck
