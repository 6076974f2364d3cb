// The 396x80 card of one couple-data slot: the date it was saved and the couple's names, or
// "データがありません"; it presses with the system button's squash and bounce.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "frame/CoupleData.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ObjCoupleDataButton : public AbsObjButton {
  public:
    static constexpr int kWidth = 396;
    static constexpr int kHeight = 80;

    // The shared pink and greyed cards are made and registered by the first button that misses
    // them, and every new button renders them again. The record is copied.
    ObjCoupleDataButton(int id, int x, int y, const CoupleSlotRecord& record, int eventCode,
                        AbsControlWindow* owner, bool enabled = true);

    // Takes a new record, renders the card again and re-arms the button; the enabled state
    // stays as it is.
    void SetData(const CoupleSlotRecord& record);
    // While the press animation runs the base update is skipped and the lock is held; it ends
    // six updates after the press with finished set, which stays until Rearm.
    void Update() override;
    // A disabled card, or one whose record has no data, reads "データがありません".
    void Draw() override;
    // Renders the shared pictures and the card again (after a graphics reset).
    void RestoreGraphics();
    // Ready for another press: animation cleared, idle unless disabled, lock released when
    // this button holds it.
    void Rearm();

    // Whether the record shows a couple: its date and both names are set.
    bool HasData() const;
    // The hero's name, "♥" and the girlfriend's name, each as the name field would hold it.
    std::u16string NamesLine() const;

    CoupleSlotRecord record;
    bool animating = false;
    float animationValue = 0.0f;
    int phase = 0;  // 0 squeezing, 1 returning
    bool finished = false;
    std::u16string dateLine;  // the date as far as the card is wide
    int dateWidth = 0;
    int namesWidth = 0;
    int noDataWidth = 0;
    int noDataHeight = 0;
    gamelib::SharedScreen pinkPicture;     // 396x160: idle card above the selected card
    gamelib::SharedScreen invalidPicture;  // 396x80
    gamelib::ScreenHandle
        cardScreen;  // the selected card with its text, stretched by the animation
    gamelib::SharedSound hoverSound;
    gamelib::SharedSound decideSound;

  private:
    void RenderSharedPictures();
    void MeasureAndRenderCard();
};

}  // namespace halvenne
