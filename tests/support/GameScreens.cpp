// The way into the date through the game's window, screen by screen.
#include "support/GameScreens.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

int TutorialPage(const WindowShot& shot) {
    if (shot.empty()) return 0;
    for (int page = 1; page <= kTutorialPages; ++page) {
        const int x = 365 + (page - 1) * 23;
        const gamelib::Pixel dot = shot.MeanOfWork(x - 1, 520, x + 3, 525);
        if (dot.r > 220 && dot.g < 150 && dot.b > 140) return page;
    }
    return 0;
}

bool ClickToShow(GameWindow& window, WorkPoint point, const ScreenSign& sign, double seconds,
                 int clicks) {
    const WindowShot shot = ClickUntil(
        window, point, [&](const WindowShot& s) { return Shows(s, sign); }, seconds, clicks);
    // Fails with the sign's own message and picture.
    return Shows(shot, sign) || window.WaitToShow(sign, 0);
}

bool WaitForTheTitle(GameWindow& window) {
    // The copyright page first, then the title. A wait that began late (a busy machine) may
    // find the page gone: the title then counts once its sign has stood still for half a second
    // of the game's progress (the ring, whose pink could pass for the title's, grows every
    // update the game gets to make).
    const ScreenSign& t = sign::kTitle;
    bool copyright = false;
    std::unique_ptr<ProgressClock> still;
    gamelib::Pixel last{};
    const WindowShot shot = window.WaitForShot(10, [&](const WindowShot& s) {
        if (Shows(s, sign::kCopyright)) return copyright = true;
        const gamelib::Pixel now = s.MeanOfWork(t.x1, t.y1, t.x2, t.y2);
        if (!Shows(s, t) || (still && !Near(now, last, 2))) still.reset();
        if (Shows(s, t) && !still)
            still = std::make_unique<ProgressClock>(std::vector{window.pid()});
        last = now;
        return still && still->Elapsed() >= 0.5;
    });
    if (copyright) return window.WaitToShow(t, 20);
    if (still && Shows(shot, t)) return true;
    // Neither: fails with the copyright page's message and picture.
    return window.WaitToShow(sign::kCopyright, 0);
}

bool PlayIntoTheDate(GameWindow& window, const std::string& heroName) {
    return WaitForTheTitle(window) && NewGameIntoTheDate(window, heroName);
}

bool NewGameIntoTheDate(GameWindow& window, const std::string& heroName) {
    if (!ClickToShow(window, aim::kNewGame, sign::kNameEntry, 20)) return false;
    if (!heroName.empty()) {
        // Once the field takes keys, everything in it is selected and typed over.
        if (!window.WaitToShow(sign::kNameTyping, 10)) return false;
        window.PressKey("ctrl+a");
        window.Type(heroName);
    }
    // ＯＫ on the hero's screen, then on the girlfriend's. A click while a screen fades in or
    // while the question is open changes nothing, so ＯＫ is clicked until the question shows.
    WindowShot shot;
    for (int i = 0; i < 8 && !ShowsQuestion(shot); ++i) {
        window.Click(aim::kNameOk.x, aim::kNameOk.y);
        shot = window.WaitForShot(3, ShowsQuestion);
    }
    if (!ShowsQuestion(shot)) {
        ADD_FAILURE() << "no question after ＯＫ on both name screens; last screen in "
                      << KeepShot(shot, "no-name-question");
        return false;
    }
    window.Click(aim::kYes.x, aim::kYes.y);
    // The tutorial, page by page: each click waits for the page it turns to (or the date).
    const auto moved = [](int from) {
        return [from](const WindowShot& s) {
            return TutorialPage(s) != from || Shows(s, sign::kTextBox);
        };
    };
    shot = window.WaitForShot(
        20, [](const WindowShot& s) { return TutorialPage(s) != 0 || Shows(s, sign::kTextBox); });
    for (int i = 0; i < 3 * kTutorialPages && !Shows(shot, sign::kTextBox); ++i) {
        const int page = TutorialPage(shot);
        if (page == 0) break;
        window.Click(aim::kTutorialNext.x, aim::kTutorialNext.y);
        shot = window.WaitForShot(page == kTutorialPages ? 20 : 5, moved(page));
    }
    return window.WaitToShow(sign::kTextBox, 20) && window.WaitToShow(sign::kRoomSky, 1);
}

bool ReadOnToTheFirstChoice(GameWindow& window) {
    const auto choice = [](const WindowShot& s) { return Shows(s, sign::kFirstChoice); };
    WindowShot shot = window.Shot();
    for (int i = 0; i < 30 && !choice(shot); ++i) {
        // The middle of the text box, clear of its command buttons.
        window.Click(400, 490);
        shot = window.WaitForShot(2, choice);
    }
    if (choice(shot)) return true;
    ADD_FAILURE() << "no choice after 30 clicks on the text box; last screen in "
                  << KeepShot(shot, "no-first-choice");
    return false;
}

}  // namespace testsupport
