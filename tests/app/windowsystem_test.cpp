#include <gtest/gtest.h>

#include "app/windowsystem.h"

namespace {

struct Case {
    const char* qtQpaPlatform;
    const char* waylandDisplay;
    const char* display;
    const char* platform;
    bool waylandOnly;
    bool noScreen;
};

TEST(WindowSystem, XServerWhereverOneIsReachableUnlessTheUserChose)
{
    const Case cases[] = {
        // An X session; a Wayland one with XWayland; a Wayland one without.
        {"", "", ":0", "xcb", false, false},
        {"", "wayland-0", ":1", "xcb", false, false},
        {"", "wayland-0", "", "", true, false},
        // Neither: no screen at all.
        {"", "", "", "", false, true},
        // The user's choice stands, even against a reachable X server or where there is none.
        {"wayland", "wayland-0", ":1", "", false, false},
        {"xcb", "wayland-0", "", "", false, false},
        {"offscreen", "", "", "", false, false},
        {"wayland", "wayland-0", "", "", false, false},
    };
    for (const auto& c : cases) {
        const WindowSystemChoice choice = chooseWindowSystem({c.qtQpaPlatform, c.waylandDisplay, c.display});
        const std::string where = std::string("QT_QPA_PLATFORM=") + c.qtQpaPlatform +
                                  " WAYLAND_DISPLAY=" + c.waylandDisplay + " DISPLAY=" + c.display;
        EXPECT_EQ(choice.platform, c.platform) << where;
        EXPECT_EQ(choice.waylandOnly, c.waylandOnly) << where;
        EXPECT_EQ(choice.noScreen, c.noScreen) << where;
    }
}

}  // namespace
