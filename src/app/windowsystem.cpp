/*
 * Turns the session's environment variables into a choice of Qt platform, then applies it by
 * setting QT_QPA_PLATFORM or reports on standard error. The choice itself only reads its argument;
 * the process is touched in askForWindowSystem alone.
 */
#include "app/windowsystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "content/identity.h"
#include "error/error.h"
#include "error/messages.h"

namespace {

std::string_view variable(const char* name)
{
    // getenv gives null for an unset variable, and a string_view must not be built from a null
    // pointer.
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

WindowSystemChoice chooseWindowSystem(const SessionEnvironment& environment)
{
    // The user's own choice stands, whatever it is.
    if (!environment.qtQpaPlatform.empty())
        return {};
    // Tested before Wayland: with DISPLAY=":0" and WAYLAND_DISPLAY="wayland-0" both set, the
    // result is "xcb".
    if (!environment.display.empty())
        return {.platform = "xcb"};
    if (!environment.waylandDisplay.empty())
        return {.waylandOnly = true};
    return {.noScreen = true};
}

bool askForWindowSystem()
{
    const WindowSystemChoice choice = chooseWindowSystem({
        .qtQpaPlatform = variable("QT_QPA_PLATFORM"),
        .waylandDisplay = variable("WAYLAND_DISPLAY"),
        .display = variable("DISPLAY"),
    });
    const std::string name(content::programName());
    if (choice.noScreen) {
        std::fprintf(stderr, "%s\n", kitab::format(kitab::message::kNoGraphicalSession, name).c_str());
        return false;
    }
    // A platform set here is the literal "xcb", so it stays valid while the environment changes.
    if (!choice.platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray(choice.platform.data(), qsizetype(choice.platform.size())));
    if (choice.waylandOnly)
        std::fprintf(stderr, "%s\n", kitab::format(kitab::message::kWaylandOnly, name).c_str());
    return true;
}
