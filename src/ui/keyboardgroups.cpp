#include "ui/keyboardgroups.h"

namespace ui {

namespace {

std::optional<int> change(int from, int to)
{
    return from == to ? std::nullopt : std::optional<int>(to);
}

}  // namespace

std::optional<int> KeyboardGroups::focusGained(int current)
{
    // A second gain with no loss between (one window of the program after another) finds the
    // program's own group in force: taking that for the desktop's would keep it on the desktop.
    if (desktop_)
        return std::nullopt;
    desktop_ = current;
    return change(current, program_);
}

std::optional<int> KeyboardGroups::focusLost(int current)
{
    if (!desktop_)
        return std::nullopt;
    program_ = current;
    const int desktop = *desktop_;
    desktop_.reset();
    return change(current, desktop);
}

std::optional<int> KeyboardGroups::choose(int group, int current)
{
    program_ = group;
    return desktop_ ? change(current, group) : std::nullopt;
}

}  // namespace ui
