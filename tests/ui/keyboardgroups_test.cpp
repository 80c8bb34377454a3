/*
 * Plays scripted sequences of focus changes and group choices against ui::KeyboardGroups and
 * checks which group it asks for after each one. The class is handed the keyboard's current group
 * with every call and answers with a group to select or with nothing, so no real keyboard is
 * involved. What the cases probe is its memory between calls: the desktop's group to give back on
 * a loss, and the program's group to take on the next gain.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/keyboardgroups.h"

namespace {

// The desktop's groups in these cases: 0 Latin, 1 Arabic (the program's to begin with), 2 another.
constexpr int latin = 0, arabic = 1, other = 2;

struct Step {
    enum { gained, lost, chose } event;
    int current;                  // the keyboard's group when it happens
    // std::nullopt demands that nothing be selected, which is not the same as selecting the group
    // already in use.
    std::optional<int> selected;  // what the program must select then, if anything
    int chosen = arabic;          // for `chose`: the group the program asks for
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

std::string describe(const Step& step)
{
    // Indexed by Step::event, so the names must stay in the enum's order.
    static const char* const events[] = {"gained", "lost", "chose"};
    return std::string(events[step.event]) + " in group " + std::to_string(step.current);
}

TEST(KeyboardGroups, FollowTheFocus)
{
    const Case cases[] = {
        {"in and out, twice",
         {{Step::gained, latin, arabic},
          {Step::lost, arabic, latin},
          {Step::gained, latin, arabic},
          {Step::lost, arabic, latin}}},
        {"the user's switch in the program is kept for the next time",
         {{Step::gained, latin, arabic},
          {Step::lost, other, latin},
          {Step::gained, latin, other},
          {Step::lost, other, latin}}},
        {"the desktop's group changed while away is the one given back",
         {{Step::gained, latin, arabic},
          {Step::lost, arabic, latin},
          {Step::gained, other, arabic},
          {Step::lost, arabic, other}}},
        {"a desktop already in Arabic is left so",
         {{Step::gained, arabic, std::nullopt}, {Step::lost, arabic, std::nullopt}}},
        {"switched to the desktop's own group in the program: nothing to change either way",
         {{Step::gained, latin, arabic},
          {Step::lost, latin, std::nullopt},
          {Step::gained, latin, std::nullopt},
          {Step::lost, latin, std::nullopt}}},
        {"a second gain does not take the program's group for the desktop's",
         {{Step::gained, latin, arabic}, {Step::gained, arabic, std::nullopt}, {Step::lost, arabic, latin}}},
        {"a loss with nothing taken gives nothing back",
         {{Step::lost, other, std::nullopt}, {Step::gained, latin, arabic}}},
        {"asked for Arabic again while in the program",
         {{Step::gained, latin, arabic}, {Step::chose, other, arabic}, {Step::lost, arabic, latin}}},
        {"asked for Arabic while away: taken on the next gain",
         {{Step::gained, latin, arabic},
          {Step::lost, other, latin},
          {Step::chose, latin, std::nullopt},
          {Step::gained, latin, arabic}}},
    };
    for (const auto& [name, steps] : cases) {
        // A new object for each case keeps one row's memory out of the next, while the steps
        // within a row build on each other: after a loss in group 2, the next gain from group 0
        // must select 2.
        ui::KeyboardGroups groups(arabic);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            std::optional<int> selected;
            switch (step.event) {
            case Step::gained: selected = groups.focusGained(step.current); break;
            case Step::lost: selected = groups.focusLost(step.current); break;
            case Step::chose: selected = groups.choose(step.chosen, step.current); break;
            }
            // EXPECT rather than ASSERT lets the later steps run after a mismatch; the message
            // counts steps from 1.
            EXPECT_EQ(selected, step.selected) << name << ", step " << i + 1 << ": " << describe(step);
        }
    }
}

}  // namespace
