// The six couple-data slots: in load mode (from the title) the player picks a stored couple
// and a new date starts with it; in save mode (from the end menu) the current couple is stored
// in a slot, as often as wished, before going back to the end menu. The girlfriend of the slot
// under the cursor is shown on the left with a card of her name and intimacy.
#pragma once

#include <array>
#include <memory>

#include "adv/PartsHeartGauge.h"
#include "frame/AbsScene.h"
#include "frame/CoupleData.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/ParticleBackdrop.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/ObjCoupleDataButton.h"
#include "ui/Objシステムボタン.h"

namespace halvenne {

// The settings record and the couple must exist while the scene lives.
class SceneCoupleDataMenu : public AbsScene {
  public:
    enum Phase { kFadeIn = 0, kChoosing = 1, kFadeOut = 2, kLeave = 3 };
    static constexpr int kSlots = 6;
    static constexpr int kBackId = 6;
    static constexpr int kFullFade = 90;
    static constexpr int kPreviewWidth = 480, kPreviewHeight = 700;

    // The backdrop of the scene before, whose particles carry on. The scene kind says the mode.
    SceneCoupleDataMenu(const ParticleBackdrop& backdrop, bool loadMode, bool coupleSaved);
    ~SceneCoupleDataMenu() override;

    // Reads the six slots and makes their buttons and pictures.
    void OnEnter() override;
    NextScene Update() override;
    void Draw() override;
    void RestoreGraphics() override;

    bool loadMode() const { return sceneKind == kSceneCoupleDataLoad; }
    // Both names set and every part chosen: the slot has her pictures.
    static bool IsComplete(const CoupleSlotRecord& record);
    // Any of the hero's name, the girlfriend's name or the date set: saving over it asks first.
    static bool HasData(const CoupleSlotRecord& record);
    // The slot whose girlfriend is shown: the first whose button is selected or pushed and
    // that has her pictures; -1 for none.
    int PreviewedSlot() const;

    ParticleBackdrop backdrop;
    std::array<CoupleSlotRecord, kSlots> records;
    std::array<std::unique_ptr<ObjCoupleDataButton>, kSlots> slotButtons;
    std::array<gamelib::ScreenHandle, kSlots> bodyPictures;
    std::array<gamelib::ScreenHandle, kSlots> facePictures;
    PartsHeartGauge cardGauge;
    Objシステムボタン backButton;
    gamelib::SharedPicture background;
    gamelib::ScreenHandle previewScreen;
    int phase = kFadeIn;
    int event = 0;
    int fade = 0;
    bool coupleSaved = false;
    MenuDialogYesNo overwriteQuestion;
    bool overwriteOpen = false;
    int chosenSlot = 0;
    MenuDialogOk failureNotice;
    bool failureOpen = false;

  private:
    // Writes the couple into a slot: couple saved on success, the failure notice otherwise;
    // the slot is read and shown again either way.
    void SaveInto(int slot);
    void ComposePictures(int slot);
    void ReleasePictures(int slot);
    void RefreshSlot(int slot);
    // Every card takes its record again, and every button is ready for another press.
    void RearmAll();
    void UpdateButtons();
    // The card shows the girlfriend of the slot under the cursor.
    void UpdateCard();
    void UpdateChoosing();
    void UpdateFadeOut();
    NextScene Leave();
};

}  // namespace halvenne
