// One choice button of the date: its caption, the heart cost and the hearts it gives, hidden
// or free by the player's route progress, with a squash-and-bounce push and a heart burst.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class HeartParticleBurst;

class ObjADVSelectionButton : public AbsObjButton {
  public:
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 43;

    // Button ids 0..3 stand at (175, 96 + 65 id) in the date scene, posting code 0. The three
    // shared pictures are made when missing and rendered again by every new button. The
    // owner and the burst must outlive the button.
    ObjADVSelectionButton(int id, int x, int y, AbsControlWindow* owner, HeartParticleBurst* burst);

    // At a SelectionAdd (the scene calls the button that takes it) the button is filled from
    // the record and the engine moves on. While the choice waits (all four buttons) it is
    // hovered and pressed; a press plays the push, emits the hearts three updates later and
    // hands the choice to the engine six updates after the press. A visible button that meets
    // any other command while not pushing hides itself.
    void Update() override;
    void Draw() override;
    // Renders the shared pictures and the caption screen again (after a graphics reset).
    void RestoreGraphics();
    // Back to an empty, hidden button (the scene clears all four after the jump).
    void Clear();

    HeartParticleBurst* burst;
    gamelib::SharedScreen normalPicture;   // 450x86: normal row above the selected row
    gamelib::SharedScreen invalidPicture;  // 450x43
    gamelib::SharedSound moveSound;
    gamelib::SharedSound okSound;
    gamelib::SharedPicture costBoxImage;  // the box (0, 0, 91x32); pips 13x10 at x 91, 104, 117
    gamelib::SharedScreen invalidCostBox;
    bool visible = false;
    std::u16string conditions, effects, label, caption;
    gamelib::SharedFont captionFont;
    int captionWidth = 0;
    int captionHeight = 0;
    bool pushing = false;
    float pushEffect = 0.0f;
    bool burstDone = false;
    bool free = false;
    gamelib::ScreenHandle captionScreen;
    int cost = 0;
    int clickX = 0, clickY = 0;
    int hearts = 0;

  private:
    void Fill();
    void UpdatePush();
    void UpdateWaiting();
    void RenderSharedPictures();
    void RenderCaptionScreen();
};

}  // namespace halvenne
