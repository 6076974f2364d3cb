// The labelled 172x43 button of the dialogs and of several scenes, with a squash-and-bounce
// press animation.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "frame/MouseCursorState.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class Objシステムボタン : public AbsObjButton {
  public:
    static constexpr int kWidth = 172;
    static constexpr int kHeight = 43;

    // The shared recoloured pictures are made and registered by the first button that misses
    // them, and every new button renders them again. Event codes 15 and 18 (back, no) get the
    // cancel sound as their decide sound.
    Objシステムボタン(int id, int x, int y, const std::u16string& label, int eventCode,
                      AbsControlWindow* owner, bool enabled = true);

    // While the press animation runs the base update is skipped and the lock is held; it
    // ends six updates after the press with finished set, which stays until Rearm.
    void Update() override;
    void Draw() override;

    void SetLabel(const std::u16string& label);
    // Renders the shared pictures and the label screen again (after a graphics reset).
    void RestoreGraphics();
    // Ready for another press: animation cleared, idle unless disabled, lock released when
    // this button holds it.
    void Rearm();

    bool animating = false;
    float animationValue = 0.0f;
    int phase = 0;  // 0 squeezing, 1 returning
    bool finished = false;
    bool cancelSound;
    std::u16string label;
    int labelWidth = 0;
    int labelHeight = 0;
    gamelib::SharedScreen pinkPicture;     // 172x86: idle row above the selected row
    gamelib::SharedScreen invalidPicture;  // 172x43
    gamelib::ScreenHandle labelScreen;
    gamelib::SharedSound hoverSound;
    gamelib::SharedSound decideSound;

  private:
    void RenderSharedPictures();
    void RenderLabelScreen();
};

// Where a system button stands on the work screen: its top-left corner. The dialogs place
// their buttons from these, and a pointer aimed at the centre presses the button.
struct SystemButtonPlace {
    int left = 0;
    int top = 0;

    constexpr ScreenPoint Centre() const {
        return {left + Objシステムボタン::kWidth / 2, top + Objシステムボタン::kHeight / 2};
    }
};

}  // namespace halvenne
