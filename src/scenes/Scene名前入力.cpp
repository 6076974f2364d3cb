// Name entry's states, question and drawing.
#include "scenes/Scene名前入力.h"

#include <algorithm>
#include <cmath>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "frame/TextInputState.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "scenes/SceneArgs.h"
#include "ui/CancelInput.h"
#include "ui/MenuEvent.h"

namespace halvenne {
namespace {

// Each update moves the fade by 10 degrees. A fade-in from 0 passes 90 on its tenth update (100 is
// clamped back to 90). A fade-out from 90 ends on its tenth update, when it reaches -10.
constexpr int kFadeStep = 10;
constexpr int kFadeFull = 90;

// The blend level of a fade angle: 255 x sin(fade degrees), fade held to 0..90.
int FadeLevel(int fade) {
    constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
    // Worked values: fade 45 gives sin 45° ≈ 0.707, so a level of 180 after truncation; 90 gives
    // 255 and 0 gives 0. Values outside 0..90 are clamped first, so the level never falls below 0
    // or passes 255.
    return int(std::sin(float(std::clamp(fade, 0, kFadeFull)) * kRadiansPerDegree) * 255.0f);
}

}  // namespace

// The backdrop member is a copy of the shared one, so the title's particles carry on from where
// they were. Both fields report the decided event to this scene and start with their default
// names.
Scene名前入力::Scene名前入力(const ParticleBackdrop& sharedBackdrop)
    : AbsScene(kSceneNameEntry),
      background(GetCachedImage("data/img/system_bg.png")),
      backdrop(sharedBackdrop),
      heroField(kFieldId, u"きりと", u"あなたの名前を入力してね", kEventDecided, this),
      girlfriendField(kFieldId, u"ひよこ", u"彼女の名前を入力してね", kEventDecided, this),
      okButton(kOkId, 314, 335, u"ＯＫ", kEventOk, this),
      backButton(kBackId, 314, 388, u"戻る", kEventBack, this),
      question(false) {
    // One column of three cells: the field on top, then ＯＫ, then 戻る. Only one field shows at a
    // time, so both fields fit the same top cell.
    cursorGrid.columns = 1;
    cursorGrid.rows = 3;
    cursorGrid.cells = {kFieldId, kOkId, kBackId};
    cursor.Place(0, 0);
}

Scene名前入力::~Scene名前入力() {
    // Destruction ends typing as well, whether or not OnLeave ran before it.
    StopTyping();
}

void Scene名前入力::OnEnter() {
    // The new record has to exist before any Update, because Leave writes the typed names into it.
    DestroyCoupleData();
    g_coupleData = std::make_unique<CoupleData>();
}

void Scene名前入力::OnLeave() {
    StopTyping();
}

void Scene名前入力::StopTyping() {
    // With no text input state there is nothing to stop. Being static, this can also run from the
    // destructor.
    if (g_textInputState) g_textInputState->StopTyping();
}

void Scene名前入力::PlaceCursorOnField() {
    // Placed, not only moved: a mouse that used ＯＫ took the cursor away, and the next screen
    // types as soon as no other control is under the mouse.
    cursor.Place(0, 0);
}

void Scene名前入力::RearmButtons() {
    // Both buttons are re-armed together, so neither keeps the lock a press took.
    okButton.Rearm();
    backButton.Rearm();
}

void Scene名前入力::UpdateScreen(Obj名前入力ボタン& field) {
    // Each screen types as soon as it is shown, also under a pointer still resting on the
    // button that brought it.
    if (typeAtOnce_) {
        typeAtOnce_ = false;
        field.StartTypingAtOnce();
    }
    // While an IME composition is open, the buttons and the cancel input are ignored, so a key
    // that ends the composition does not also press ＯＫ or 戻る. The field is still updated so the
    // composition goes on.
    if (!ImeComposing()) {
        okButton.Update();
        backButton.Update();
        // Cancel presses 戻る as a click would, so it takes the same event and fade-out path.
        if (IsCancelInputPressed()) backButton.Press();
    }
    field.Update();
}

bool Scene名前入力::FadeOutEnded() {
    backdrop.Update();
    // The buttons are only updated until either one finishes its press animation. ＯＫ is checked
    // again before 戻る so that both never move on in the same update.
    if (!okButton.finished && !backButton.finished) {
        okButton.Update();
        if (!okButton.finished && !backButton.finished) backButton.Update();
    }
    // Returns true on the update where the fade drops below 0. The fade is left at 0, which is
    // where the next fade-in starts.
    fade -= kFadeStep;
    if (fade >= 0) return false;
    fade = 0;
    return true;
}

NextScene Scene名前入力::Leave() {
    SceneArgs args;
    args.backdrop = &backdrop;
    // Any result other than はい (that is, 戻る on the hero screen) goes to the title. The title is
    // given this backdrop.
    if (result != kEventYes) return NextScene::SwitchTo(kSceneTitle, std::move(args));
    if (g_coupleData) {
        CoupleData& couple = *g_coupleData;
        couple.heroName = heroField.GetName();
        couple.girlfriendName = girlfriendField.GetName();
        // Every new play starts with all six looks at -1 and intimacy at 2.
        couple.hair = couple.body = couple.nose = couple.mouth = couple.frontHair = couple.eye = -1;
        couple.intimacy = 2;
    }
    // The tutorial is shown unless the system data says it was seen; with no system data it is
    // always shown.
    if (g_systemData && g_systemData->values().tutorialSeen)
        return NextScene::SwitchTo(kSceneADV, std::move(args));
    return NextScene::SwitchTo(kSceneTutorial, std::move(args));
}

NextScene Scene名前入力::Update() {
    if (state == kLeave) {
        // Making the next scene is long work: its time is not caught up.
        NoCatchUpCounter = 1;
        // A button pressed again during the fade-out would keep the button lock into the next
        // scene, whose buttons would never answer.
        RearmButtons();
        return Leave();
    }
    if (!questionOpen) {
        // Hover is cleared each update so that controls claim it again. While the question is
        // open, the dialog owns hover and cursor, and the scene's cursor stays frozen.
        HoveredButtonId = -1;
        UpdateMouseIdle();
        cursor.Update();
    }
    switch (state) {
        case kHeroFadeIn:
            backdrop.Update();
            fade += kFadeStep;
            if (fade > kFadeFull) {
                fade = kFadeFull;
                state = kHeroName;
                typeAtOnce_ = true;
            }
            break;
        case kHeroName:
            backdrop.Update();
            UpdateScreen(heroField);
            // The result is cleared before TakeEvent, so an update with no event leaves 0 and the
            // screen stays.
            result = 0;
            TakeEvent(&result);
            // The field's own code (0) changes nothing.
            if (result != 0) {
                StopTyping();
                state = kHeroFadeOut;
            }
            break;
        case kHeroFadeOut:
            if (!FadeOutEnded()) break;
            // Only 戻る leaves the scene from here; ＯＫ or deciding the field leads on to the
            // girlfriend's screen.
            if (result == kEventBack) {
                state = kLeave;
            } else {
                state = kGirlfriendFadeIn;
                RearmButtons();
                PlaceCursorOnField();
            }
            break;
        case kGirlfriendFadeIn:
            backdrop.Update();
            fade += kFadeStep;
            if (fade > kFadeFull) {
                fade = kFadeFull;
                // The result is cleared here so the event that ended the hero screen does not
                // carry over to the girlfriend's screen.
                result = 0;
                state = kGirlfriendName;
                typeAtOnce_ = true;
            }
            break;
        case kGirlfriendName:
            backdrop.Update();
            // ＯＫ opens the question only once the button's press animation has finished. Until
            // then the result stays kEventOk, and TakeEvent is skipped because the result is not
            // 0.
            if (result == kEventOk && okButton.finished) {
                // Example: with the default names the text reads 主人公の名前「きりと」、彼女の名前「ひよこ」で.
                question.SetText(u"主人公の名前「" + heroField.GetName() + u"」、彼女の名前「" +
                                     girlfriendField.GetName() + u"」で",
                                 u"はじめますか？", u"");
                questionOpen = true;
                // A player on the keys finds the cursor on はい.
                question.Initialize();
                RearmButtons();
                PlaceCursorOnField();
                // Typing stops so that the keys go to the dialog.
                StopTyping();
                state = kQuestion;
                break;
            }
            UpdateScreen(girlfriendField);
            if (result == 0) TakeEvent(&result);
            // 戻る on this screen fades out back to the hero screen, not to the title.
            if (result == kEventBack) {
                StopTyping();
                state = kGirlfriendFadeOut;
            }
            break;
        case kQuestion:
            question.Update();
            // The result is polled every update; any other value leaves the question open.
            result = question.GetResult();
            if (result == kEventYes) {
                questionOpen = false;
                // はい keeps the button lock until re-armed; the tutorial's buttons must not
                // find it taken.
                question.Initialize();
                // はい keeps kEventYes in the result, so kGirlfriendFadeOut switches to leaving and
                // Leave stores the names.
                state = kGirlfriendFadeOut;
            } else if (result == kEventNo) {
                // Without clearing the result, the kEventNo left in it would keep TakeEvent from
                // running again on the girlfriend screen.
                result = 0;
                questionOpen = false;
                question.Initialize();
                PlaceCursorOnField();
                state = kGirlfriendName;
                typeAtOnce_ = true;
            }
            break;
        case kGirlfriendFadeOut:
            if (!FadeOutEnded()) break;
            if (result == kEventYes) {
                state = kLeave;
            } else {
                // Back to the hero screen with both typed names kept and the fade at 0.
                state = kHeroFadeIn;
                RearmButtons();
                PlaceCursorOnField();
            }
            break;
        default:
            break;
    }
    return NextScene::Stay();
}

void Scene名前入力::Draw() {
    // The background and backdrop are drawn without the fade; only the controls inside the block
    // fade.
    gamelib::DrawPicture(0, 0, background, true);
    backdrop.Draw();
    {
        gamelib::BlendGuard fading(gamelib::kBlendAlpha, FadeLevel(fade));
        okButton.Draw();
        backButton.Draw();
        // In the question and leave states no field is drawn, only the buttons and the dialog, at
        // the fade level of 90 reached earlier.
        switch (state) {
            case kHeroFadeIn:
            case kHeroName:
            case kHeroFadeOut:
                heroField.Draw();
                break;
            case kGirlfriendFadeIn:
            case kGirlfriendName:
            case kGirlfriendFadeOut:
                girlfriendField.Draw();
                break;
            default:
                break;
        }
        if (questionOpen) question.Draw();
    }
    DrawMouseCursor();
}

void Scene名前入力::RestoreGraphics() {
    // Nothing is redrawn unless a graphics reset is pending.
    if (!GraphicsResetPending) return;
    backdrop.RestoreGraphics();
    okButton.RestoreGraphics();
    backButton.RestoreGraphics();
    question.RestoreGraphics();
}

}  // namespace halvenne
