// One of the five places on the date screen where a character other than the girlfriend
// stands: it takes the CharaShow, CharaFace and CharaDel addressed to it and runs their
// transitions.
#pragma once

#include <string>

#include "adv/ADVStandingTransitions.h"
#include "adv/PartsADVCharacter.h"
#include "gamelib/UniqueHandle.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

class ADVEngine;

// A slot is empty (no picture), appearing, shown (the picture or its static silhouette) or
// disappearing. While a transition of its own runs the slot takes no command, so a CharaShow
// or CharaDel for it (and, in slot 0, a CharaFace) waits; commands for other slots go on.
// Slot numbers in the script outside 0..4 count as the nearest slot, as the engine books
// them. A click never cuts a character transition short. Main thread only.
class ADVCharacterSlot : public ADVStandingTransitions<PartsADVCharacter> {
  public:
    ADVCharacterSlot(int slotIndex, int x) : x(x), slotIndex(slotIndex) {}

    // Once per pass of the scene: a resume, the running transitions, then the commands.
    void Update(ADVEngine& engine);
    // Nothing while empty; the picture (or static silhouette) when shown; the running
    // transition over it.
    void Draw() const;
    // The shared scale goes back to 1 when it is this slot's picture that set it.
    void ResetScale();
    // One scale for every character and the girlfriend: the smallest that fits each shown
    // picture onto the 600-pixel screen height, and never above 1.
    static float sharedScale;
    // A picture of w x h standing on the bottom edge, centred on x, sized by the shared
    // scale, with transparency in the current blend mode.
    static void DrawScaled(gamelib::PictureRef handle, int x, int w, int h);

    int pictureWidth = 0;
    int pictureHeight = 0;
    int bottomY = gamelib::kWorkScreenHeight;
    // Shared with the picture cache; none while the slot is empty.
    gamelib::SharedPicture picture;
    int x;
    int slotIndex;

  protected:
    std::unique_ptr<PartsADVCharacter> MakePart(PartKind kind, float seconds,
                                                bool fadingIn) override;

  private:
    void SetPicture(const std::u16string& fileName);
    void ApplyScale();
    // Takes the current command's record with take; true when it is addressed to this slot.
    template <class Args>
    bool TakeOwn(ADVEngine& engine, Args& args, bool (ADVEngine::*take)(Args&));
    void TakeShow(ADVEngine& engine);
    void TakeDelete(ADVEngine& engine);
};

}  // namespace halvenne
