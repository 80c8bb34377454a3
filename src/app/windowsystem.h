// Which of Qt's window systems the program asks for. Its windows place themselves, stay on top and
// raise one another, which X11 allows and Wayland does not, so an X server is preferred wherever
// one is reachable, XWayland included.
#pragma once

#include <string_view>

// The variables the choice depends on; an empty one counts as unset, as it does for Qt.
struct SessionEnvironment {
    std::string_view qtQpaPlatform;
    std::string_view waylandDisplay;
    std::string_view display;
};

struct WindowSystemChoice {
    std::string_view platform;  // to ask Qt for; empty leaves Qt's own choice
    bool waylandOnly = false;   // a Wayland session with no X server: the windows cannot be placed
    bool noScreen = false;      // neither an X server nor a Wayland compositor to show windows on
};

WindowSystemChoice chooseWindowSystem(const SessionEnvironment& environment);

// Applies the choice for this process's environment, before the application object is made, and
// says on standard error when the program must run on Wayland alone. Returns false, having said
// so in one line, when there is no screen to run on: Qt would abort there with a core dump.
bool askForWindowSystem();
