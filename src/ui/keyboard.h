// The Arabic (101) keyboard layout for the program's term boxes: the desktop's own Arabic layout
// where it has one, else the program rewrites what the keys type in its line edits itself.
#pragma once

#include <QChar>
#include <QString>

namespace ui {

// Makes Arabic the layout of every line edit in the program. Where the desktop has an Arabic
// layout, the program selects it on the desktop while it has the focus and rewrites nothing: the
// desktop's own chord switches back. Elsewhere the first call installs a key filter on the application; later calls
// only switch back to Arabic. Read-only line edits, text views and lists keep their own keys, and
// so do keys pressed with Ctrl, Alt or Meta held (the editing shortcuts). Text that arrives
// already non-Latin (a system Arabic layout, an input method, a paste) is left as it is.
//
// With the filter, Alt+Shift, pressed in either order and released with no other key between,
// toggles between Arabic and Latin, the chord Arabic typists already use. Ctrl+Shift is not a
// toggle: it begins the word-selection chords of a line edit, and a toggle there would change
// the layout under the user's hands.
void activateArabicLayout();
// Whether the program's own filter types Arabic; false when the desktop does it.
bool arabicLayoutActive();
// Arabic to Latin and back; switches to Arabic when it was never activated.
void toggleKeyboardLayout();

// What the Arabic (101) layout types for a key, or an empty string when that is what the key
// typed already. The key is found by its physical position when nativeScanCode is known (the xkb
// keycode Qt reports on Linux: evdev code + 8), else by the character it types on the US layout,
// either of its two. Three keys type two characters, the lam-alef forms.
QString arabicForKey(quint32 nativeScanCode, QChar usCharacter, bool shift);

}  // namespace ui
