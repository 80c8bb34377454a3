// Presses keys on the X display by their keycodes, through XTEST, in whatever keyboard group the
// desktop is in (xdotool switches groups to find a key). "43" presses and releases keycode 43,
// "+64" only presses it, "-64" only releases it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xkeys: cannot open the display\n", stderr);
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view key(argv[i]);
        if (key.empty())
            continue;
        const bool press = key.front() != '-', release = key.front() != '+';
        const auto keycode = static_cast<unsigned>(std::atoi(key.substr(press && release ? 0 : 1).data()));
        if (press)
            XTestFakeKeyEvent(display, keycode, True, CurrentTime);
        if (release)
            XTestFakeKeyEvent(display, keycode, False, CurrentTime);
        XSync(display, False);
        // Time for the program to take each key in turn, as from a typist.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    XCloseDisplay(display);
}
