// The choice button: filling from the script, route rules, heart cost, push and burst.
#include "adv/ObjADVSelectionButton.h"

#include "adv/HeartParticleBurst.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "script/ADVCondition.h"
#include "script/ADVEngine.h"
#include "ui/ButtonFace.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char16_t kNormalKey[] = u"OBJADVSELECTIONBUTTON_NORMAL";
const char16_t kInvalidKey[] = u"OBJADVSELECTIONBUTTON_INVALID";
const char16_t kInvalidCostBoxKey[] = u"OBJADVSELECTIONBUTTON_INVALIDCOSTBOX";
constexpr int kCostBoxW = 91, kCostBoxH = 32;
constexpr int kPipW = 13, kPipH = 10;
constexpr int kPipEmptyX = 91, kPipHalfX = 104, kPipFullX = 117;

bool StartsWith(const std::u16string& text, const char16_t* prefix) {
    return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// Without system data every route bit reads as not set.
bool RouteBit(int n) {
    return g_systemData && g_systemData->HasRouteBit(n);
}

}  // namespace

ObjADVSelectionButton::ObjADVSelectionButton(int id, int x, int y, AbsControlWindow* owner,
                                             HeartParticleBurst* burst)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, kEventDecided, owner), burst(burst) {
    moveSound = GetCachedSound("data/se/move.wav");
    okSound = GetCachedSound("data/se/ok.wav");
    costBoxImage = GetCachedImage("data/img/costbox.png");
    // The normal picture holds two rows, normal above selected. The greyed picture is made from
    // its top row only.
    normalPicture = FindOrCreateNamedScreen(kNormalKey, kWidth, kHeight * 2);
    invalidPicture = FindOrCreateNamedScreen(kInvalidKey, kWidth, kHeight);
    invalidCostBox = FindOrCreateNamedScreen(kInvalidCostBoxKey, kCostBoxW, kCostBoxH);
    RenderSharedPictures();
    captionScreen.reset(gamelib::CreateScreen(kWidth, kHeight, true));
    captionFont = GetFontHandle(1);
}

void ObjADVSelectionButton::RenderSharedPictures() {
    {
        OffscreenPainter painter(normalPicture);
        if (painter.ok()) {
            // The system button's picture widened: its ends kept, its middle stretched.
            const gamelib::SharedPicture source = GetCachedImage("data/img/systembutton.png");
            const int h = kHeight * 2;
            // Source columns 0..23 and 148..171 are kept as the ends at x 0 and 426, and the
            // columns between are stretched over 24..426, giving 450 pixels in all.
            gamelib::DrawPicturePart(0, 0, 0, 0, 24, h, source, true);
            gamelib::DrawPicturePartStretch(24, 0, 426, h, 24, 0, 124, h, source, true);
            gamelib::DrawPicturePart(426, 0, 148, 0, 24, h, source, true);
        }
    }
    OffscreenPainter::RenderGreyed(invalidPicture, normalPicture, kWidth, kHeight);
    OffscreenPainter::RenderGreyed(invalidCostBox, costBoxImage, kCostBoxW, kCostBoxH);
}

void ObjADVSelectionButton::RenderCaptionScreen() {
    OffscreenPainter painter(captionScreen);
    if (!painter.ok()) return;
    // The caption screen shows the selected row with the caption centred one pixel lower. The
    // press animation draws it.
    gamelib::DrawPicturePart(0, 0, 0, kHeight, kWidth, kHeight, normalPicture, true);
    gamelib::DrawString((kWidth - captionWidth) / 2, (kHeight - captionHeight) / 2 + 1, caption,
                        gamelib::MakeColor(0, 0, 0), captionFont);
}

void ObjADVSelectionButton::RestoreGraphics() {
    RenderSharedPictures();
    RenderCaptionScreen();
}

void ObjADVSelectionButton::Clear() {
    visible = false;
    free = false;
    conditions.clear();
    effects.clear();
    label.clear();
    caption.clear();
}

void ObjADVSelectionButton::Fill() {
    // A lock this button still holds is released, and all push state is reset before refilling.
    if (LockedButtonId == id) LockedButtonId = -1;
    pushing = false;
    burstDone = false;
    pushEffect = 0.0f;
    state = kButtonIdle;
    cost = 0;
    hearts = 0;
    visible = true;

    ADVSelectionAddArgs record;
    // When no record is taken, the texts keep what they held before. Clear empties them.
    if (g_advEngine->GetSelection(record)) {
        caption = record.caption;
        conditions = record.conditions;
        effects = record.effects;
        label = record.label;
    }
    gamelib::GetStringSize(caption, captionFont, &captionWidth, &captionHeight);
    RenderCaptionScreen();
    enabled = g_advEngine->EvaluateCondition(conditions);

    // The last LV+ piece wins, and a value outside 1..3 gives no hearts. For example, "LV+2|LV+5"
    // leaves 0.
    for (const std::u16string& piece : SplitString(effects, u"|", true)) {
        if (!StartsWith(piece, u"LV+")) continue;
        const int v = SafeStoi(piece.substr(3));
        hearts = v >= 1 && v <= 3 ? v : 0;
    }
    // A route choice RCn stays hidden until route n is cleared and costs nothing until route
    // n + 1 is; RC4 and SRC choices are never free.
    // A cost that is no number was reported when the script was read; the choice it guards
    // is never affordable, however many points the player holds.
    const bool costReadable = ADVCondition::ReadCost(conditions, &cost);
    // The checks do not depend on their order. A piece such as RC2 both hides the choice unless
    // bit 1 is set and frees it unless bit 2 is set.
    for (const std::u16string& piece : SplitString(conditions, u"|", true)) {
        if (StartsWith(piece, u"RC1") && !RouteBit(0)) visible = false;
        if (StartsWith(piece, u"RC2") && !RouteBit(1)) visible = false;
        if (StartsWith(piece, u"RC1") && !RouteBit(1)) free = true, hearts = 0;
        if (StartsWith(piece, u"RC3") && !RouteBit(2)) visible = false;
        if (StartsWith(piece, u"RC2") && !RouteBit(2)) free = true, hearts = 0;
        if (StartsWith(piece, u"RC4") && !RouteBit(3)) visible = false;
        if (StartsWith(piece, u"RC3") && !RouteBit(3)) free = true, hearts = 0;
        if (StartsWith(piece, u"SRC") && !RouteBit(4)) visible = false;
    }
    // Freeing overrides whatever cost ReadCost found.
    if (free) cost = 0;
    if (cost > 0 && RouteBit(0)) g_advEngine->showHeartGauge = true;
    // A cost above the player's heart points disables the choice even when its conditions hold.
    if (enabled && g_systemData && cost > g_systemData->values().heartPoints) enabled = false;
    if (!costReadable) enabled = false;

    // A queued cursor record for this choice is consumed before the engine moves past the
    // SelectionAdd.
    if (g_advEngine->QueueSize(kCursorSelectionAdd) > 0)
        g_advEngine->ConsumeRecord(kCursorSelectionAdd);
    g_advEngine->Advance();
}

void ObjADVSelectionButton::UpdatePush() {
    // First phase: pushEffect goes 6.4, 12.8, then 19.2, which passes 15 on the third update. It
    // then flips to -19.2 and the hearts are emitted.
    if (!burstDone) {
        pushEffect += 6.4f;
        if (pushEffect > 15.0f) {
            pushEffect = -pushEffect;
            burstDone = true;
            // The burst holds as many hearts as the choice gives, so a choice without hearts emits
            // an empty burst.
            if (burst)
                burst->Emit(clickX, clickY, hearts, GetCachedImage("data/img/particle_heart.png"));
        }
        return;
    }
    pushEffect += 12.8f;
    // Second phase: -6.4, 6.4, then 19.2, so the choice is handed over on the sixth update after
    // the press.
    if (pushEffect > 15.0f) {
        if (LockedButtonId == id) LockedButtonId = -1;
        pushEffect = 0.0f;
        burstDone = false;
        pushing = false;
        g_advEngine->SelectChoice(label, conditions, effects);
    }
}

void ObjADVSelectionButton::UpdateWaiting() {
    const int previous = state;
    // Disabled, idle under another button's lock, a pending press, or the controller's answer.
    AbsObjButton::Update();
    // The move sound plays only on the step from idle to selected. The OK sound plays once, on
    // entering the pushed state.
    if (previous == kButtonIdle && state == kButtonSelected) {
        PlayEffect(moveSound);
    } else if (state == kButtonPushed && previous != kButtonPushed) {
        PlayEffect(okSound);
        const ScreenPoint p = ToLogicalPoint({g_mouseCursor.x, g_mouseCursor.y});
        clickX = p.x;
        clickY = p.y;
        // Decided by keys or pad: the hearts start from the button's right end.
        if (p.x < left || p.x >= right || p.y < top || p.y >= bottom) {
            clickX = right;
            clickY = top + (bottom - top) / 2;
        }
        pushing = true;
        // The lock is taken only when no button holds it. UpdatePush or Fill releases it.
        if (LockedButtonId == -1) LockedButtonId = id;
    }
}

void ObjADVSelectionButton::Update() {
    if (!g_advEngine) return;
    // Returning here keeps the check below from hiding the button that was just filled.
    if (g_advEngine->CurrentCode() == kAdvSelectionAdd) {
        Fill();
        return;
    }
    // A running push goes on whatever command the engine is at.
    if (visible && pushing) {
        UpdatePush();
        return;
    }
    if (visible) UpdateWaiting();
    // Any code other than standby hides the button and clears free, whether or not it was shown.
    if (g_advEngine->CurrentCode() != kAdvSelectionStandby) {
        free = false;
        visible = false;
        state = kButtonIdle;
    }
}

void ObjADVSelectionButton::Draw() {
    if (!visible) return;
    if (pushing) {
        DrawPressAnimation(left, top, right, bottom, pushEffect, burstDone, captionScreen);
        return;
    }
    // The cost box appears only for a nonzero cost. A disabled choice gets the greyed copy of the
    // box.
    if (cost != 0) {
        if (enabled)
            gamelib::DrawPicturePart(left + 359, top + 21, 0, 0, kCostBoxW, kCostBoxH, costBoxImage,
                                     true);
        else
            gamelib::DrawPicture(left + 359, top + 21, invalidCostBox, true);
        // One heart stands for two points.
        for (int k = 0; k < 5; ++k) {
            // A cost below 1 skips the first pip. Cost 3 gives full, half, then three empty pips.
            if (k == 0 && cost < 1) continue;
            const int pipX = cost >= 2 * k + 2   ? kPipFullX
                             : cost == 2 * k + 1 ? kPipHalfX
                                                 : kPipEmptyX;
            gamelib::DrawPicturePart(left + 374 + 12 * k, top + 42, pipX, 0, kPipW, kPipH,
                                     costBoxImage, true);
        }
    }
    // DrawButtonFace returns the caption colour for the current state.
    const uint32_t color =
        DrawButtonFace(left, top, kWidth, kHeight, state, normalPicture, invalidPicture);
    gamelib::DrawString((right - captionWidth - left) / 2 + left,
                        (bottom - captionHeight - top) / 2 + top, caption, color, captionFont);
}

}  // namespace halvenne
