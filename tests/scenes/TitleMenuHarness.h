// Opens the system menu from the title in the real frame loop and plays timed input into it.
#pragma once

#include <functional>
#include <vector>

#include "FrontDoorHarness.h"
#include "scenes/Sceneタイトル.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuSystem.h"

namespace halvenne::menutest {

// Where the menu's controls are: a point inside each.
constexpr int kTabX = MenuSystem::TabCentre(0).x;
constexpr int TabY(int id) {
    return MenuSystem::TabCentre(id).y;
}
constexpr int kCloseIconX = 739, kCloseIconY = 536;
constexpr int kYesX = MenuDialogYesNo::kYesButton.Centre().x,
              kNoX = MenuDialogYesNo::kNoButton.Centre().x,
              kAnswerY = MenuDialogYesNo::kYesButton.Centre().y;

// Input given just before update `at`, counted from the update that armed the menu (1 is the
// first update after it).
struct Step {
    int at;
    std::function<void()> input;
};

// A move onto (x, y) at `at`, the click one update later, as a player's hand does.
std::vector<Step> ClickSteps(int at, int x, int y);

// Runs the title until its menu stands, opens the system menu by its icon and plays the steps;
// check(u, title) runs after every update u from the arming one (u = 0) on and returns false to
// end the run. Returns the last u checked.
int RunTitleMenu(fronttest::FrontDoorRun& run, const std::vector<Step>& steps, int updates,
                 const std::function<bool(int, Sceneタイトル&)>& check,
                 const std::function<void()>& setup = nullptr);

}  // namespace halvenne::menutest
