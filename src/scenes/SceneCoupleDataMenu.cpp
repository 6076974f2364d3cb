// The slot scene's reading, saving and loading of couples, its fades and its drawing.
#include "scenes/SceneCoupleDataMenu.h"

#include <algorithm>

#include "adv/DegreeSine.h"
#include "frame/Globals.h"
#include "frame/GirlfriendPicture.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "scenes/SceneArgs.h"
#include "ui/CancelInput.h"
#include "ui/MenuEvent.h"
#include "ui/SaveFailureLines.h"

namespace halvenne {

namespace {

// Slot buttons stand in one column, 90 pixels apart: slot 0 at y 8, slot 5 at y 458.
constexpr int kSlotX = 394, kSlotTop = 8, kSlotPitch = 90;
// The fade runs between 0 and kFullFade (90) in steps of 10, so fading in or out takes 9 updates;
// Draw reads the fade as degrees of a sine.
constexpr int kFadeStep = 10;

}  // namespace

// The backdrop is held by value, copied from the scene before. The overwrite question is built
// once and reinitialised after each answer.
SceneCoupleDataMenu::SceneCoupleDataMenu(const ParticleBackdrop& shared, bool load, bool saved)
    : AbsScene(load ? kSceneCoupleDataLoad : kSceneCoupleDataSave),
      backdrop(shared),
      cardGauge(2, u""),
      backButton(kBackId, 506, 550, u"戻る", kEventBack, this),
      background(GetCachedImage("data/img/system_bg.png")),
      previewScreen(gamelib::CreateScreen(kPreviewWidth, kPreviewHeight, true)),
      coupleSaved(saved),
      overwriteQuestion(u"このスロットには既にデータが存在します", u"上書きしますか？", u"",
                        false) {}

SceneCoupleDataMenu::~SceneCoupleDataMenu() = default;

// A part of -1 is one never chosen.
bool SceneCoupleDataMenu::IsComplete(const CoupleSlotRecord& r) {
    if (r.heroName.empty() || r.girlfriendName.empty()) return false;
    for (int part : {r.hair, r.body, r.nose, r.mouth, r.frontHair, r.eye})
        if (part == -1) return false;
    return true;
}

bool SceneCoupleDataMenu::HasData(const CoupleSlotRecord& r) {
    return !r.heroName.empty() || !r.girlfriendName.empty() || !r.savedAt.empty();
}

void SceneCoupleDataMenu::ComposePictures(int slot) {
    const CoupleSlotRecord& r = records[slot];
    // Out-of-range parts (an edited file) are clamped to their sheets by the composition.
    bodyPictures[slot] = ComposeGirlfriendBody(r.hair, r.body);
    facePictures[slot] = ComposeGirlfriendFace(r.nose, r.mouth, r.frontHair, r.eye);
}

void SceneCoupleDataMenu::ReleasePictures(int slot) {
    bodyPictures[slot].reset();
    facePictures[slot].reset();
}

// Each record is reset before reading, so a slot whose read fails shows a default record carrying
// only its index. In load mode such a slot is disabled and left out of the cursor grid. For
// example, if only slots 0 and 3 read, the cells are {0, 3, kBackId} in 3 rows. The back button is
// always the grid's last row.
void SceneCoupleDataMenu::OnEnter() {
    cursorGrid.columns = 1;
    cursorGrid.rows = 0;
    cursorGrid.cells.clear();
    for (int slot = 0; slot < kSlots; ++slot) {
        records[slot] = CoupleSlotRecord();
        records[slot].slotIndex = slot;
        const bool read = ReadCoupleSlot(static_cast<unsigned>(slot), records[slot]);
        const bool enabled = !loadMode() || read;
        slotButtons[slot] =
            std::make_unique<ObjCoupleDataButton>(slot, kSlotX, kSlotTop + kSlotPitch * slot,
                                                  records[slot], kEventCoupleSlot, this, enabled);
        if (IsComplete(records[slot])) ComposePictures(slot);
        if (!enabled) continue;
        cursorGrid.cells.push_back(slot);
        ++cursorGrid.rows;
    }
    cursorGrid.cells.push_back(kBackId);
    ++cursorGrid.rows;
    // Composing the pictures took a while; the loop goes on from now.
    NoCatchUpCounter = 1;
}

void SceneCoupleDataMenu::RearmAll() {
    for (int slot = 0; slot < kSlots; ++slot)
        if (slotButtons[slot]) slotButtons[slot]->SetData(records[slot]);
    backButton.Rearm();
}

void SceneCoupleDataMenu::RefreshSlot(int slot) {
    // A slot that cannot be read again keeps what it showed.
    ReadCoupleSlot(static_cast<unsigned>(slot), records[slot]);
    // Old pictures go first, so a slot that is no longer complete shows no girl.
    ReleasePictures(slot);
    // As on entering: only a complete couple has a girl to show. An empty slot whose save
    // failed keeps the record of no one, and composing that would show a girl of clamped
    // parts with a nameless card beside "データがありません".
    if (IsComplete(records[slot])) ComposePictures(slot);
    RearmAll();
}

// With no couple, or on failure, errorNumber gives the notice its three lines; it stays 0 when
// there is no couple at all.
void SceneCoupleDataMenu::SaveInto(int slot) {
    int errorNumber = 0;
    if (g_coupleData && g_coupleData->SaveToSlot(static_cast<unsigned>(slot), std::string(),
                                                 nullptr, &errorNumber)) {
        coupleSaved = true;
    } else {
        const std::array<std::u16string, 3> lines = SaveFailureLines(errorNumber);
        failureNotice.SetText(lines[0], lines[1], lines[2]);
        failureOpen = true;
    }
    RefreshSlot(slot);
}

// Buttons keep updating in every phase but the dialogs, so a press's animation can finish during
// the fade-out.
void SceneCoupleDataMenu::UpdateButtons() {
    for (auto& button : slotButtons)
        if (button) button->Update();
    backButton.Update();
}

int SceneCoupleDataMenu::PreviewedSlot() const {
    for (int slot = 0; slot < kSlots; ++slot) {
        const ObjCoupleDataButton* b = slotButtons[slot].get();
        if (!b || (b->state != kButtonSelected && b->state != kButtonPushed)) continue;
        // A selected slot without pictures does not stop the search.
        if (bodyPictures[slot] || facePictures[slot]) return slot;
    }
    return -1;
}

// The card changes only while a slot with pictures is under the cursor; otherwise it keeps its
// last text, and Draw shows it only when PreviewedSlot finds a slot.
void SceneCoupleDataMenu::UpdateCard() {
    for (int slot = 0; slot < kSlots; ++slot) {
        const ObjCoupleDataButton* b = slotButtons[slot].get();
        if (!b || (b->state != kButtonSelected && b->state != kButtonPushed)) continue;
        if (!bodyPictures[slot] && !facePictures[slot]) continue;
        cardGauge.SetCard(records[slot].intimacy, records[slot].girlfriendName);
    }
}

void SceneCoupleDataMenu::UpdateChoosing() {
    // The event is cleared each update. In load mode the last one taken is what Leave later reads
    // to pick the next scene.
    event = 0;
    TakeEvent(&event);
    if (loadMode()) {
        if (event != 0) phase = kFadeOut;
    } else {
        // A slot is saved once its press has ended, so once per press.
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!slotButtons[slot] || !slotButtons[slot]->finished) continue;
            // A slot that holds anything waits for the question's answer, and the loop stops
            // there, so only one slot asks at a time.
            if (HasData(records[slot])) {
                chosenSlot = slot;
                overwriteOpen = true;
                break;
            }
            SaveInto(slot);
        }
        if (event == kEventBack) phase = kFadeOut;
    }
    UpdateButtons();
    // Cancel behaves as the back button: the cursor moves to its row, the grid's last, and presses
    // it.
    if (IsCancelInputPressed()) {
        cursor.Place(0, cursorGrid.rows - 1);
        backButton.Press();
    }
    UpdateCard();
}

void SceneCoupleDataMenu::UpdateFadeOut() {
    UpdateButtons();
    UpdateCard();
    // Loading and leaving wait until the fade reaches 0.
    fade = std::max(fade - kFadeStep, 0);
    if (fade != 0) return;
    if (loadMode()) {
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!slotButtons[slot] || !slotButtons[slot]->finished || !g_coupleData) continue;
            // The slot's date and index stay behind; only the names, the parts, intimacy and the
            // two other values reach the couple.
            const CoupleSlotRecord& r = records[slot];
            CoupleData& c = *g_coupleData;
            c.heroName = r.heroName;
            c.girlfriendName = r.girlfriendName;
            c.hair = r.hair;
            c.body = r.body;
            c.nose = r.nose;
            c.mouth = r.mouth;
            c.frontHair = r.frontHair;
            c.eye = r.eye;
            c.intimacy = r.intimacy;
            c.hand = r.hand;
            c.horb = r.horb;
            phase = kLeave;
        }
    }
    if (backButton.finished) phase = kLeave;
}

NextScene SceneCoupleDataMenu::Leave() {
    SceneArgs args;
    // The next scene copies this backdrop while this scene still lives, so its particles carry on.
    args.backdrop = &backdrop;
    // A loaded couple starts a new date, not a resumed one.
    if (loadMode() && event == kEventCoupleSlot)
        return NextScene::SwitchTo(kSceneADV, std::move(args));
    if (event != kEventBack) return NextScene::Stay();
    if (loadMode()) return NextScene::SwitchTo(kSceneTitle, std::move(args));
    // Only the end menu reads whether the couple was saved.
    args.coupleSaved = coupleSaved;
    return NextScene::SwitchTo(kSceneEndMenu, std::move(args));
}

NextScene SceneCoupleDataMenu::Update() {
    // While a dialog is open, it alone updates: the cursor, the backdrop and the fade all stand
    // still.
    if (overwriteOpen) {
        overwriteQuestion.Update();
        const int result = overwriteQuestion.GetResult();
        if (result == kEventYes) {
            overwriteOpen = false;
            // On a failed save, SaveInto opens the failure notice, which takes over from the next
            // update.
            SaveInto(chosenSlot);
            overwriteQuestion.Initialize();
        } else if (result == kEventNo) {
            overwriteOpen = false;
            // Declining rearms the buttons, so the same slot can be pressed again.
            RearmAll();
            overwriteQuestion.Initialize();
        }
        return NextScene::Stay();
    }
    if (failureOpen) {
        failureNotice.Update();
        if (failureNotice.GetResult() == kEventOk) {
            failureOpen = false;
            RearmAll();
            failureNotice.Initialize();
        }
        return NextScene::Stay();
    }
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    backdrop.Update();
    // Phases run in order within one update: choosing starts in the update the fade-in completes,
    // and leaving happens in the update the fade-out ends.
    if (phase == kFadeIn) {
        fade = std::min(fade + kFadeStep, kFullFade);
        if (fade == kFullFade) phase = kChoosing;
    }
    if (phase == kChoosing) {
        UpdateChoosing();
    } else if (phase == kFadeOut) {
        UpdateFadeOut();
    }
    if (phase == kLeave) return Leave();
    return NextScene::Stay();
}

void SceneCoupleDataMenu::Draw() {
    gamelib::DrawPicture(0, 0, background, true);
    backdrop.Draw();
    {
        // 254, not 255, when fully faded in.
        const int alpha = static_cast<int>(255.0f * DegreeSine(fade));
        gamelib::BlendGuard blend;
        const int slot = PreviewedSlot();
        if (slot >= 0) {
            {
                // Body and face are put together at full level first, then drawn at the fade's
                // alpha as one picture, so the body does not show through the face.
                gamelib::DrawTargetGuard target(previewScreen);
                gamelib::ClearDrawTarget();
                gamelib::SetBlend(gamelib::kBlendAlpha, 255);
                gamelib::DrawPicture(0, 0, bodyPictures[slot], true);
                gamelib::DrawPicture(0, 0, facePictures[slot], true);
            }
            gamelib::SetBlend(gamelib::kBlendAlpha, alpha);
            gamelib::DrawPicture(0, 0, previewScreen, true);
            cardGauge.Draw();
        }
        gamelib::SetBlend(gamelib::kBlendAlpha, alpha);
        for (auto& button : slotButtons)
            if (button) button->Draw();
        backButton.Draw();
    }
    // The dialogs are drawn after the blend guard ends, at their own level, over everything else.
    if (overwriteOpen) overwriteQuestion.Draw();
    if (failureOpen) failureNotice.Draw();
    DrawMouseCursor();
}

void SceneCoupleDataMenu::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    // The guard restores the draw target after the loop below has retargeted it.
    gamelib::DrawTargetGuard target;
    backdrop.RestoreGraphics();
    for (auto& button : slotButtons)
        if (button) button->RestoreGraphics();
    backButton.RestoreGraphics();
    overwriteQuestion.RestoreGraphics();
    failureNotice.RestoreGraphics();
    for (int slot = 0; slot < kSlots; ++slot) {
        const CoupleSlotRecord& r = records[slot];
        // Only pictures that exist are redrawn, into their own screens and from the slot's record,
        // after the graphics reset emptied them.
        if (bodyPictures[slot]) {
            gamelib::SetDrawTarget(bodyPictures[slot]);
            gamelib::ClearDrawTarget();
            DrawGirlfriendBody(r.hair, r.body, bodyPictures[slot]);
        }
        if (facePictures[slot]) {
            gamelib::SetDrawTarget(facePictures[slot]);
            gamelib::ClearDrawTarget();
            DrawGirlfriendFace(r.nose, r.mouth, r.frontHair, r.eye, facePictures[slot]);
        }
    }
}

}  // namespace halvenne
