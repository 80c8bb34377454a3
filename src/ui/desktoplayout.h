// The desktop's own keyboard layouts. Where the user already keeps an Arabic layout beside a Latin
// one (an XKB group on X11), the program switches the desktop to it instead of rewriting keys itself,
// so that the chord the user set up switches back.
#pragma once

#include <optional>

#include <QStringList>

namespace ui {

// Makes the desktop's first Arabic group the program's own keyboard group: it is selected whenever
// one of the program's windows is active, and the group the desktop had is put back when the focus
// goes to another program and when the program ends. A group the user switches to while in the
// program is the one it takes on its next activation; calling this again makes it Arabic again.
// False where there is no Arabic group: not on X11, no XKB, or no Arabic layout among the
// desktop's groups.
bool useDesktopArabicLayout();

// The first of the desktop's layouts, by the names XKB gives them ("English (US)", "Arabic",
// "Arabic (AZERTY)"), that is an Arabic one.
std::optional<int> arabicLayoutAmong(const QStringList& layoutNames);

}  // namespace ui
