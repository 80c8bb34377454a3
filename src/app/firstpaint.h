// The end of the start: a step that runs once a window has first been painted, and the timing of
// it. With KITAB_QUIT_ON_FIRST_PAINT set in the environment the program leaves at that point and
// says when the window system held the picture, so that a benchmark can time the whole process
// from its start to the painted splash. Unset, it changes nothing.
#pragma once

#include <functional>

class QWidget;

// Runs `step` once, from the event loop, after `widget`'s first paint.
void afterFirstPaint(QWidget& widget, std::function<void()> step);

bool quitOnFirstPaintAsked();
// Waits until the window system has everything painted so far, then prints the time on the
// monotonic clock to standard output.
void reportPainted();
