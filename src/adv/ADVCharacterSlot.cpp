// The character slot's commands, transitions, shared scale and drawing.
#include "adv/ADVCharacterSlot.h"

#include <algorithm>

#include "adv/PartsADVCharacterAppearfromSilhouette.h"
#include "adv/PartsADVCharacterFade.h"
#include "adv/PartsADVCharacterSilhouette.h"
#include "adv/PartsADVCharacterSilhouetteFade.h"
#include "frame/ImageCache.h"
#include "frame/TextRoutines.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "script/ADVEngine.h"

namespace halvenne {

namespace {

int ScriptSlot(int32_t slot) {
    return std::clamp<int32_t>(slot, 0, 4);
}

}  // namespace

float ADVCharacterSlot::sharedScale = 1.0f;

void ADVCharacterSlot::DrawScaled(gamelib::PictureRef handle, int x, int w, int h) {
    const float s = sharedScale;
    const float half = static_cast<float>(w) * s * 0.5f;
    gamelib::DrawPictureStretch(
        static_cast<int>(static_cast<float>(x) - half),
        static_cast<int>(gamelib::kWorkScreenHeight - static_cast<float>(h) * s),
        static_cast<int>(static_cast<float>(x) + half), gamelib::kWorkScreenHeight, handle, true);
}

void ADVCharacterSlot::ResetScale() {
    if (pictureHeight > 0 &&
        sharedScale == static_cast<float>(bottomY) / static_cast<float>(pictureHeight)) {
        sharedScale = 1.0f;
    }
}

void ADVCharacterSlot::ApplyScale() {
    if (!picture || pictureHeight <= 0) return;
    sharedScale =
        std::min(sharedScale, static_cast<float>(bottomY) / static_cast<float>(pictureHeight));
}

void ADVCharacterSlot::SetPicture(const std::u16string& fileName) {
    // The picture it replaces may be what shrank everyone: the shown pictures set the scale
    // again from their own heights.
    ResetScale();
    picture = GetCachedImageAlt(WideToUtf8(fileName));
    pictureWidth = 0;
    pictureHeight = 0;
    gamelib::GetPictureSize(picture, &pictureWidth, &pictureHeight);
}

void ADVCharacterSlot::Update(ADVEngine& engine) {
    if (engine.resumed) {
        // The chunk's starting screen comes back at once, silhouettes included.
        const ADVDisplayState state = engine.GetChunkStartDisplayState();
        if (state.slotShown[slotIndex] && !state.slotPicture[slotIndex].empty()) {
            shown = true;
            SetPicture(state.slotPicture[slotIndex]);
            silhouettePart.reset();
            if (state.slotSilhouette[slotIndex]) {
                silhouettePart = std::make_unique<PartsADVCharacterSilhouette>(
                    picture, pictureWidth, pictureHeight, x);
            }
            ApplyScale();
        }
    }

    StepTransitions([this] {
        ResetScale();
        picture.reset();
    });
    if (appearing || disappearing) return;

    if (engine.CurrentCode() == kAdvCharaShow) TakeShow(engine);
    ApplyScale();
    // A face change shows nothing of its own, so it passes at once, also right after a show.
    if (engine.CurrentCode() == kAdvCharaFace && slotIndex == 0) engine.Advance();
    // A transition just begun holds a delete: taken now it would be lost under the appearing
    // picture, which ends shown.
    if (appearing) return;
    if (engine.CurrentCode() == kAdvCharaDel) TakeDelete(engine);
}

template <class Args>
bool ADVCharacterSlot::TakeOwn(ADVEngine& engine, Args& args, bool (ADVEngine::*take)(Args&)) {
    if (!(engine.*take)(args)) {
        // A command without its record: one slot steps past it so the script never stalls.
        if (slotIndex == 0) engine.Advance();
        return false;
    }
    return ScriptSlot(args.slot) == slotIndex;
}

void ADVCharacterSlot::TakeShow(ADVEngine& engine) {
    ADVCharaShowArgs args;
    if (!TakeOwn(engine, args, &ADVEngine::TakeCharaShow)) return;
    SetPicture(args.fileName);
    BeginShow(args.showType, args.seconds);
    engine.ConsumeRecord(kCursorCharaShow);
    engine.Advance();
}

void ADVCharacterSlot::TakeDelete(ADVEngine& engine) {
    ADVCharaDelArgs args;
    if (!TakeOwn(engine, args, &ADVEngine::TakeCharaDel)) return;
    if (shown) {
        shown = false;
        if (!BeginHide(args.delType, args.seconds)) {
            ResetScale();
            picture.reset();
        }
    }
    engine.ConsumeRecord(kCursorCharaDel);
    engine.Advance();
}

std::unique_ptr<PartsADVCharacter> ADVCharacterSlot::MakePart(PartKind kind, float seconds,
                                                              bool fadingIn) {
    switch (kind) {
        case kSilhouette:
            return std::make_unique<PartsADVCharacterSilhouette>(picture, pictureWidth,
                                                                 pictureHeight, x);
        case kFade:
            return std::make_unique<PartsADVCharacterFade>(picture, pictureWidth, pictureHeight, x,
                                                           seconds, fadingIn);
        case kSilhouetteFade:
            return std::make_unique<PartsADVCharacterSilhouetteFade>(
                picture, pictureWidth, pictureHeight, x, seconds, fadingIn);
        case kFromSilhouette:
            return std::make_unique<PartsADVCharacterAppearfromSilhouette>(
                picture, pictureWidth, pictureHeight, x, seconds);
    }
    return nullptr;
}

void ADVCharacterSlot::Draw() const {
    if (!picture) return;
    DrawTransitions([this] { DrawScaled(picture, x, pictureWidth, pictureHeight); });
}

}  // namespace halvenne
