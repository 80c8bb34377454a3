// The few things the window layer tells an X11 window manager itself, where Qt leaves them
// stale. On any other platform these do nothing.
#pragma once

class QWindow;

namespace ui::x11 {

// Readies a window about to be mapped, in one exchange with the server:
// - a window that the window manager restored from its icon still carries the iconic start state
//   Qt gave it when it was minimised, and would start its next showing minimised: the next
//   mapping starts as a normal window;
// - it is marked as modal for the window it is transient for, or the mark is cleared. Qt's own
//   modality is not used for this: it hands the focus of a window it blocks to the modal one even
//   while that one is minimised, and so has the window manager restore it.
void prepareMapping(const QWindow& window, bool modal);

}  // namespace ui::x11
