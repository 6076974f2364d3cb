// The girlfriend layer's commands, transitions and drawing.
#include "adv/ADVGirlfriendLayer.h"

#include <algorithm>

#include "adv/PartsADV彼女立ち絵シルエット.h"
#include "adv/PartsADV彼女立ち絵シルエットフェード.h"
#include "adv/PartsADV彼女立ち絵フェード.h"
#include "frame/GirlfriendPicture.h"
#include "frame/NamedScreenRegistry.h"
#include "script/ADVEngine.h"

namespace halvenne {

void ADVGirlfriendLayer::Update(ADVEngine& engine) {
    bool resumeSilhouette = false;
    if (engine.resumed) {
        // The chunk's starting screen comes back at once, her silhouette included.
        const ADVDisplayState state = engine.GetChunkStartDisplayState();
        shown = state.girlfriendShown != 0;
        face = 0;
        resumeSilhouette = shown && state.girlfriendSilhouette != 0;
    }

    if (engine.psMode) {
        if (!psExpression) psExpression = FindNamedScreen(kHerPhotoFaceKey);
        expression = psExpression;
    } else {
        expression = normalExpression;
    }
    if (resumeSilhouette)
        silhouettePart = std::make_unique<PartsADV彼女立ち絵シルエット>(body, expression, face);

    StepTransitions([] {});
    if (appearing || disappearing) return;

    if (engine.CurrentCode() == kAdvGirlfriendShow) TakeShow(engine);
    // Her face is taken at once, also right after a show: it changes no transition.
    if (engine.CurrentCode() == kAdvGirlfriendFace) {
        engine.TakeGirlfriendFace();
        face = 0;  // her face picture holds a single face
        engine.ConsumeRecord(kCursorGirlfriendFace);
        engine.Advance();
    }
    // A transition just begun holds a delete: taken now it would be lost under the appearing
    // picture, which ends shown.
    if (appearing) return;
    if (engine.CurrentCode() == kAdvGirlfriendDel) TakeDelete(engine);
}

void ADVGirlfriendLayer::TakeShow(ADVEngine& engine) {
    ADVGirlfriendShowArgs args;
    engine.TakeGirlfriendShow(args);
    face = 0;
    // Her show types stop at 3: a higher one is her shape fading in.
    BeginShow(std::clamp<int32_t>(args.showType, 0, 3), args.seconds);
    engine.ConsumeRecord(kCursorGirlfriendShow);
    engine.Advance();
}

void ADVGirlfriendLayer::TakeDelete(ADVEngine& engine) {
    ADVGirlfriendDelArgs args;
    engine.TakeGirlfriendDel(args);
    if (shown) {
        face = 0;
        BeginHide(std::clamp<int32_t>(args.delType, 0, 3), args.seconds);
        shown = false;
    }
    engine.ConsumeRecord(kCursorGirlfriendDel);
    engine.Advance();
}

std::unique_ptr<PartsADV彼女立ち絵> ADVGirlfriendLayer::MakePart(PartKind kind, float seconds,
                                                                 bool fadingIn) {
    switch (kind) {
        case kSilhouette:
            return std::make_unique<PartsADV彼女立ち絵シルエット>(body, expression, face);
        case kFade:
            return std::make_unique<PartsADV彼女立ち絵フェード>(body, expression, face, seconds,
                                                                fadingIn);
        case kSilhouetteFade:
            return std::make_unique<PartsADV彼女立ち絵シルエットフェード>(body, expression, face,
                                                                          seconds, fadingIn);
        case kFromSilhouette:
            break;  // her show types stop at 3
    }
    return nullptr;
}

void ADVGirlfriendLayer::Draw() const {
    DrawTransitions([this] { PartsADV彼女立ち絵::DrawBodyAndFace(body, expression, face); });
}

}  // namespace halvenne
