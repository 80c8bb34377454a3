// Which of the desktop's keyboard groups is in force as the program gains and loses the focus.
// The keyboard's group is the whole desktop's, so the program takes its own only while one of its
// windows is active and gives the desktop's back when the focus leaves it or the program ends.
#pragma once

#include <optional>

namespace ui {

class KeyboardGroups {
public:
    // `programGroup` is the one the program starts with: the desktop's Arabic group.
    explicit KeyboardGroups(int programGroup) : program_(programGroup) {}

    // The program gained the focus with the keyboard in `current`: the group to select, or none
    // when the keyboard is in it already. `current` is the desktop's, to give back later.
    std::optional<int> focusGained(int current);
    // The focus went elsewhere, or the program ends, with the keyboard in `current`: the group to
    // put back, or none. Whatever the user switched to meanwhile is the program's from now on.
    std::optional<int> focusLost(int current);
    // The program asks for `group` as its own again: the group to select now, or none when the
    // program does not have the focus (it is selected when it does) or the keyboard is in it.
    std::optional<int> choose(int group, int current);

    int programGroup() const { return program_; }
    bool holding() const { return desktop_.has_value(); }

private:
    int program_;
    std::optional<int> desktop_;  // the desktop's group, while the program holds the keyboard
};

}  // namespace ui
