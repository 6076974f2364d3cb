// BG commands, the resume of the chunk-start background, and the two background slots.
#include "adv/ADVBackgroundLayer.h"

#include <algorithm>

#include "adv/PartsADV背景カーテンイン.h"
#include "adv/PartsADV背景フェードイン.h"
#include "adv/PartsADV背景ブラインドイン.h"
#include "adv/PartsADV背景ホワイトイン.h"
#include "adv/PartsADV背景下スクロールからホワイトイン.h"
#include "adv/PartsADV背景横揺れ.h"
#include "frame/BackgroundScreenCache.h"
#include "frame/TextRoutines.h"
#include "script/ADVEngine.h"

namespace halvenne {

// Type 0 or below has no transition. Types 1 to 4 take 1.5 s, and 5 and above take 2 s.
float ADVBackgroundLayer::DefaultSeconds(int type) {
    if (type <= 0) return 0.0f;
    return type >= 5 ? 2.0f : 1.5f;
}

std::unique_ptr<PartsADV背景> ADVBackgroundLayer::MakePart(int type,
                                                           const gamelib::SharedScreen& screen,
                                                           const std::array<int, 4>& rect,
                                                           float seconds) {
    // Types 1 to 6 pick a transition part. Any other type, including 0, shows the picture plainly
    // and ignores the seconds.
    switch (type) {
        case 1:
            return std::make_unique<PartsADV背景フェードイン>(screen, rect, seconds);
        case 2:
            return std::make_unique<PartsADV背景カーテンイン>(screen, rect, seconds);
        case 3:
            return std::make_unique<PartsADV背景ブラインドイン>(screen, rect, seconds);
        case 4:
            return std::make_unique<PartsADV背景ホワイトイン>(screen, rect, seconds);
        case 5:
            return std::make_unique<PartsADV背景下スクロールからホワイトイン>(screen, rect,
                                                                              seconds);
        case 6:
            return std::make_unique<PartsADV背景横揺れ>(screen, rect, seconds);
        default:
            return std::make_unique<PartsADV背景>(screen, rect);
    }
}

// Two slots alternate. The current part is finished and becomes the previous slot, still drawn
// beneath, and the slot that becomes current is emptied. Whatever it held before is dropped.
void ADVBackgroundLayer::Rotate() {
    if (parts[currentIndex]) parts[currentIndex]->Finish();
    currentIndex = 1 - currentIndex;
    parts[currentIndex].reset();
}

void ADVBackgroundLayer::Update(ADVEngine& engine) {
    if (engine.resumed) {
        // A resumed play shows the chunk's starting background at once, without a transition.
        const ADVDisplayState state = engine.GetChunkStartDisplayState();
        if (!state.bgName.empty()) {
            Rotate();
            parts[currentIndex] = std::make_unique<PartsADV背景>(
                GetBackgroundScreen(WideToUtf8(state.bgName)), state.bgRect);
        }
    }

    // A click never cuts a running background transition short: the picture change is part of
    // the scene's timing, and the script waits for types 4 to 6 anyway.

    bool takeCommand = true;
    // While a type 4 to 6 transition runs, the script is held. Only once it finishes is the BG
    // record consumed and the script advanced.
    if (waitingForTransition) {
        if (parts[currentIndex] && !parts[currentIndex]->finished) {
            takeCommand = false;
        } else {
            engine.ConsumeRecord(kCursorBG);
            engine.Advance();
            waitingForTransition = false;
        }
    }

    if (takeCommand && engine.CurrentCode() == kAdvBG) {
        Rotate();
        ADVBGArgs args;
        engine.TakeBackground(args);
        // Out-of-range types are pinned to the ends: 9 becomes 6 and -2 becomes 0.
        const int type = std::clamp(args.type, 0, 6);
        float seconds = args.seconds;
        // A zero, negative or NaN time falls back to the type's default: type 2 with 0 runs 1.5 s.
        if (!(seconds > 0.0f)) seconds = DefaultSeconds(type);
        const std::array<int, 4> rect = {args.x1, args.y1, args.x2, args.y2};
        parts[currentIndex] =
            MakePart(type, GetBackgroundScreen(WideToUtf8(args.fileName)), rect, seconds);
        // Types 0 to 3 let the script go on at once. Types 4 to 6 set the wait that is checked on
        // later frames.
        if (type <= 3) {
            engine.ConsumeRecord(kCursorBG);
            engine.Advance();
        } else {
            waitingForTransition = true;
        }
    }

    // The previous slot goes first, so the current picture is always updated and drawn on top of
    // the one it replaces.
    if (parts[1 - currentIndex]) parts[1 - currentIndex]->Update();
    if (parts[currentIndex]) parts[currentIndex]->Update();
}

void ADVBackgroundLayer::Draw() const {
    if (parts[1 - currentIndex]) parts[1 - currentIndex]->Draw();
    if (parts[currentIndex]) parts[currentIndex]->Draw();
}

}  // namespace halvenne
