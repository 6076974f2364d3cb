// Where the player aims on the game's screens and what each screen must show, in work-screen
// points, for the tests and benchmarks that drive the game's window as a player does.
#pragma once

#include <string>

#include "gamelib/Graphics.h"
#include "support/GameWindow.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuSystem.h"

namespace testsupport {

// A work-screen point the player clicks: the middle of a control.
struct WorkPoint {
    int x, y;
};
// The same point, as the game's layout names it.
constexpr WorkPoint At(halvenne::ScreenPoint p) {
    return {p.x, p.y};
}

namespace aim {
// The title's menu: はじめから, 中断したところから; its system menu icon.
constexpr WorkPoint kNewGame = {554, 347};
constexpr WorkPoint kResume = {554, 387};
constexpr WorkPoint kTitleSystemMenu = {739, 536};
// The system menu's close icon, in the same place.
constexpr WorkPoint kCloseIcon = {739, 536};
// はい in a question.
constexpr WorkPoint kYes = At(halvenne::MenuDialogYesNo::kYesButton.Centre());
// Name entry's ＯＫ; the tutorial's 次へ (ＯＫ on its last page).
constexpr WorkPoint kNameOk = {400, 356};
constexpr WorkPoint kTutorialNext = At(halvenne::MenuDialogTutorial::kForwardButton.Centre());
// The system menu's tabs in their column, and the screen panel's controls.
constexpr WorkPoint kScreenTab = At(halvenne::MenuSystem::TabCentre(2));
constexpr WorkPoint kSuspendTab = At(halvenne::MenuSystem::TabCentre(5));
constexpr WorkPoint kRadio640 = {410, 251};
constexpr WorkPoint kRadio1200 = {410, 315};
constexpr WorkPoint kRadioFullScreen = {410, 347};
constexpr WorkPoint kApply = {491, 379};
}  // namespace aim

namespace sign {
// The copyright notice: the white page the ring opens onto, above the notice picture.
constexpr ScreenSign kCopyright = {
    "the copyright notice's white page", 200, 150, 300, 180, [](gamelib::Pixel p) {
        return p.r > 245 && p.g > 245 && p.b > 245;
    }};
// The title: the pink face of its first menu button, はじめから, left of its label.
constexpr ScreenSign kTitle = {
    "the title's pink はじめから button", 420, 338, 500, 356, [](gamelib::Pixel p) {
        return Near(p, gamelib::Pixel{220, 113, 169, 255}, 30);
    }};
// The date: the dark blue glass of its text box across the lower screen, over the room.
constexpr ScreenSign kTextBox = {"the date's text box", 110, 460, 690, 500, [](gamelib::Pixel p) {
                                     return p.r < 80 && p.g < 90 && p.b > p.r + 40;
                                 }};
constexpr ScreenSign kRoomSky = {
    "the sky in the room's window", 510, 90, 590, 170, [](gamelib::Pixel p) {
        return p.b > 200 && p.b > p.r + 40;
    }};
// The title's 中断したところから button in its pink face, which it has only while a suspend
// save exists.
constexpr ScreenSign kResumeOffered = {
    "the title's pink 中断したところから button", 420, 378, 500, 396, [](gamelib::Pixel p) {
        return Near(p, gamelib::Pixel{220, 113, 169, 255}, 30);
    }};
// The date's choices: the blue face of the first one, left of its label.
constexpr ScreenSign kFirstChoice = {
    "the first choice's blue button", 190, 105, 340, 130, [](gamelib::Pixel p) {
        return p.b > 170 && p.r < 150;
    }};
// The system menu: its pink tab column on the right, at the controller tab.
constexpr ScreenSign kSystemMenu = {
    "the system menu's pink tabs", 700, 425, 760, 450, [](gamelib::Pixel p) {
        return p.r > 170 && p.g < 130 && p.b > 100;
    }};
// The system menu's screen panel: the pink inside of its size box, left of 適用.
constexpr ScreenSign kScreenPanel = {
    "the screen panel's pink size box", 280, 384, 420, 396, [](gamelib::Pixel p) {
        return Near(p, gamelib::Pixel{255, 192, 224, 255}, 30);
    }};
// Name entry: the pink face of its ＯＫ button, left of the label, below the name field.
constexpr ScreenSign kNameEntry = {
    "name entry's pink ＯＫ button", 330, 345, 370, 360, [](gamelib::Pixel p) {
        return Near(p, gamelib::Pixel{220, 113, 169, 255}, 40);
    }};
// Name entry's field taking keys: white, where it is grey while it waits.
constexpr ScreenSign kNameTyping = {
    "name entry's white field", 450, 230, 600, 280, [](gamelib::Pixel p) {
        return p.r > 248 && p.g > 248 && p.b > 248;
    }};
// A question or notice: the pink band across the middle of the screen, and above the band the
// screen behind it.
constexpr gamelib::Pixel kBand{255, 192, 224, 255};
constexpr ScreenSign kBandLeft = {
    "a dialog's pink band", 20, 200, 90, 260, [](gamelib::Pixel p) { return Near(p, kBand, 20); }};
constexpr ScreenSign kAboveBand = {"the screen above a dialog",
                                   20,
                                   60,
                                   90,
                                   100,
                                   [](gamelib::Pixel p) { return !Near(p, kBand, 20); }};
}  // namespace sign

// Whether a question (or notice) is open: its band, with the screen behind it above.
inline bool ShowsQuestion(const WindowShot& shot) {
    return Shows(shot, sign::kBandLeft) && Shows(shot, sign::kAboveBand);
}

// The tutorial's pages, and the one shown by its pink page dot (1..4); 0 when no tutorial
// page is shown.
constexpr int kTutorialPages = 4;
int TutorialPage(const WindowShot& shot);

// Clicks a work-screen point until the window shows what the click leads to, waiting up to
// `seconds` after each of at most `clicks` clicks: a click in the moment a screen still fades in,
// before it takes input, changes nothing (the slower the machine, the longer that moment). The
// last screenshot: check it with holds again.
template <typename Check>
WindowShot ClickUntil(GameWindow& window, WorkPoint point, Check holds, double seconds = 5,
                      int clicks = 3) {
    WindowShot shot;
    for (int i = 0; i < clicks && (shot.empty() || !holds(shot)); ++i) {
        window.Click(point.x, point.y);
        shot = window.WaitForShot(seconds, holds);
    }
    return shot;
}
// The same for a sign; false, with the test failed and the last screenshot kept, when it does
// not show.
bool ClickToShow(GameWindow& window, WorkPoint point, const ScreenSign& sign, double seconds = 5,
                 int clicks = 3);

// In the date: clicks the text box on, line by line, until the first choice shows. False, with
// the test failed and the last screen kept, when it does not within a few dozen clicks.
bool ReadOnToTheFirstChoice(GameWindow& window);

// From the start of the program to the title's menu: the copyright notice's page, which its
// ring wipe opens (a ring whose pink could pass for the title's), then the title; or, when the
// page has gone by already, the title standing still. False, with the test failed, when they
// do not show.
bool WaitForTheTitle(GameWindow& window);
// From the start of the program to the date's first text box, as a player gets there: the
// copyright notice hands over to the title by itself, then as NewGameIntoTheDate. False, with
// the test failed, when it does not.
bool PlayIntoTheDate(GameWindow& window, const std::string& heroName = std::string());
// From the title to the date's first text box: はじめから leads to name entry, where the hero's
// name is typed over the one proposed (when given) and the girlfriend's is taken (ＯＫ, ＯＫ,
// はい), the tutorial is paged through with 次へ when it was never seen, and the date shows
// its room and its first line. False, with the test failed, when it does not.
bool NewGameIntoTheDate(GameWindow& window, const std::string& heroName = std::string());

}  // namespace testsupport
