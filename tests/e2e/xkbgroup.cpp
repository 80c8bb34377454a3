// The X display's keyboard group, as the end-to-end tests read and set it: with no argument prints
// the locked group (0 for the first layout of setxkbmap's list); with one, locks that group, as the
// desktop's own switch would.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xkbgroup: cannot open the display\n", stderr);
        return 1;
    }
    int status = 0;
    if (argc > 1) {
        if (!XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(std::atoi(argv[1]))))
            status = 1;
        XSync(display, False);
    } else {
        XkbStateRec state;
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
            std::printf("%d\n", state.locked_group);
        else
            status = 1;
    }
    XCloseDisplay(display);
    return status;
}
