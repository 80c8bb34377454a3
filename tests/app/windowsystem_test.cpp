#include <gtest/gtest.h>

#include "app/windowsystem.h"

namespace {

struct Case {
    const char* qtQpaPlatform;
    const char* waylandDisplay;
    const char* display;
    const char* platform;
    bool waylandOnly;
};

TEST(WindowSystem, XServerWhereverOneIsReachableUnlessTheUserChose)
{
    const Case cases[] = {
        // An X session; a Wayland one with XWayland; a Wayland one without.
        {"", "", ":0", "xcb", false},
        {"", "wayland-0", ":1", "xcb", false},
        {"", "wayland-0", "", "", true},
        // Neither: Qt says what it cannot open.
        {"", "", "", "", false},
        // The user's choice stands, even against a reachable X server.
        {"wayland", "wayland-0", ":1", "", false},
        {"xcb", "wayland-0", "", "", false},
        {"offscreen", "", "", "", false},
        {"wayland", "wayland-0", "", "", false},
    };
    for (const auto& c : cases) {
        const WindowSystemChoice choice = chooseWindowSystem({c.qtQpaPlatform, c.waylandDisplay, c.display});
        const std::string where = std::string("QT_QPA_PLATFORM=") + c.qtQpaPlatform +
                                  " WAYLAND_DISPLAY=" + c.waylandDisplay + " DISPLAY=" + c.display;
        EXPECT_EQ(choice.platform, c.platform) << where;
        EXPECT_EQ(choice.waylandOnly, c.waylandOnly) << where;
    }
}

}  // namespace
