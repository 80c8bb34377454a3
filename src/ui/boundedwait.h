// Waiting a bounded time for something that may never end (a print server that stops
// answering) without freezing the windows: the work runs on a thread of its own while the window
// thread goes on painting, running its timers and answering the desktop.
#pragma once

#include <chrono>
#include <functional>

namespace ui {

// Runs work on a thread of its own and waits for it up to limit in an event loop that holds the
// user's input back until the wait ends, so no handler runs in the middle of another. Returns
// true when the work ended in time, rethrowing what it threw; false when the limit passed, after
// calling abandon (on this thread, repeatedly for a moment) to make the work end soon. Work that
// does not end even then is left to finish on its own: it must own everything it touches (capture by value or shared
// pointer), never the caller's stack.
bool runWithLimit(std::function<void()> work, const std::function<void()>& abandon, std::chrono::milliseconds limit);

}  // namespace ui
