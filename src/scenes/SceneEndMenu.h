// The end menu after a date: the ending's kind and title, the heart points the date earned, and
// the ways on: saving the couple in a slot, the two-shot photo and sharing it (after some
// endings), a new date with the same couple, and the title. Until the first route is cleared
// two tutorials, on couple data and on heart points, come first.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "adv/PartsHeartGauge.h"
#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/EndMenuNotice.h"
#include "scenes/ParticleBackdrop.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/Objメニューボタン.h"

namespace halvenne {

// The settings record, the engine and the couple must exist while the scene lives.
class SceneEndMenu : public AbsScene {
  public:
    enum Phase { kFadeIn = 0, kMenu = 1, kFadeOut = 2, kLeave = 3 };
    enum ButtonId { kSaveId = 0, kPhotoId = 1, kShareId = 2, kSameCoupleId = 3, kTitleId = 4 };
    static constexpr int kFullStep = 90;

    // After a date (the ending films, the script's end menu, the copyright notice): a new
    // backdrop, nothing saved yet, and the heart gauge asked for.
    explicit SceneEndMenu(bool awardPoints);
    // Back from the couple-data slots: their backdrop, and whether a slot was saved there.
    SceneEndMenu(const ParticleBackdrop& backdrop, bool coupleSaved, bool awardPoints);

    // Records the ending in the settings; without a pending tutorial the points are awarded
    // here, else when the heart-point tutorial is closed. A first TRUE END opens the notice
    // that the photo's looks can now be made.
    void OnEnter() override;
    NextScene Update() override;
    void Draw() override;
    void RestoreGraphics() override;

    // The date's heart points from its action score and the couple's intimacy (2..10):
    // trunc(a x 3.35 + i x 0.35 + 2.155) in single precision. Sets the two bonuses and the
    // notices' lines (a bonus of 0 or less has none), and raises the couple's intimacy by the
    // action score within 2..10.
    int CalculateEarnedPoints();
    // A bonus in hearts of two points: "3" for 6 points, "1.5" for 3.
    static std::u16string HeartCount(int points);
    // Whether the photo and share buttons are there (the script's EN counter is 1).
    bool PhotoButtonsPresent() const { return photoButtons_; }

    ParticleBackdrop backdrop;
    gamelib::SharedPicture background;
    int phase = kFadeIn;
    int chosenEvent = 0;
    int alphaStep = 0;
    std::u16string kindText;
    gamelib::SharedFont kindFont;
    int kindWidth = 0;
    std::u16string titleText;
    gamelib::SharedFont titleFont;
    int titleWidth = 0;
    std::array<std::unique_ptr<Objメニューボタン>, 5> buttons;
    bool coupleSaved = false;
    MenuDialogYesNo unsavedQuestion;
    bool unsavedOpen = false;
    bool tutorialPending = false;
    MenuDialogTutorial coupleTutorial;
    int coupleTutorialPage = 1;
    MenuDialogTutorial heartTutorial;
    bool heartTutorialOpen = false;
    int heartTutorialPage = 1;
    MenuDialogOk unlockNotice;
    bool unlockOpen = false;
    bool awardPoints = false;
    PartsHeartGauge heartGauge;
    int intimacyBonus = 0;
    int actionBonus = 0;
    std::array<EndMenuNotice, 3> notices;

  private:
    SceneEndMenu(const ParticleBackdrop* backdrop, bool coupleSaved, bool awardPoints);
    // The points, the shared heart points and the route cleared.
    void Award();
    // The tutorials and the notice, the first open one only; true when one was open.
    bool UpdateDialogs();
    void UpdateCoupleTutorial();
    void UpdateHeartTutorial();
    void UpdateMenu();
    // The present buttons in id order (photo and share only when present).
    void UpdateButtons();
    void RearmButtons();
    // "タイトルに戻る" or "同じカップルではじめから" has finished its press: go, or ask first
    // when the couple is not saved.
    void LeaveOrAsk(int event);
    NextScene Leave();
    // The notice, the texts, the buttons and the gauge at the fade's level.
    void DrawMenu();
    EndMenuNotice* CurrentNotice();
    void BuildCursorGrid();

    bool photoButtons_ = false;
};

}  // namespace halvenne
