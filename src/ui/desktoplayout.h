// The desktop's own keyboard layouts. Where the user already keeps an Arabic layout beside a Latin
// one (an XKB group on X11), the program switches the desktop to it instead of rewriting keys itself,
// so that the chord the user set up switches back.
#pragma once

#include <optional>

#include <QStringList>

namespace ui {

// Locks the desktop's keyboard to its first Arabic group. False where there is none to lock: not
// on X11, no XKB, or no Arabic layout among the desktop's groups.
bool selectDesktopArabicLayout();

// The first of the desktop's layouts, by the names XKB gives them ("English (US)", "Arabic",
// "Arabic (AZERTY)"), that is an Arabic one.
std::optional<int> arabicLayoutAmong(const QStringList& layoutNames);

}  // namespace ui
