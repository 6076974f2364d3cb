// What a character slot and the girlfriend layer share: a picture that is shown, appearing or
// disappearing, with the parts that run those transitions.
#pragma once

#include <memory>

namespace halvenne {

// Part is the base of one family of transition parts (Update, Draw, RestoreGraphics and a
// finished flag). While an appearing or disappearing part runs, its owner takes no command.
template <class Part>
class ADVStandingTransitions {
  public:
    virtual ~ADVStandingTransitions() = default;

    // Renders the screens of the running parts again (after a graphics reset).
    void RestoreGraphics() {
        for (const auto* part : {&appearPart, &silhouettePart, &disappearPart})
            if (*part) (*part)->RestoreGraphics();
    }

    bool shown = false;
    bool appearing = false;
    bool disappearing = false;
    std::unique_ptr<Part> appearPart;
    std::unique_ptr<Part> silhouettePart;
    std::unique_ptr<Part> disappearPart;

  protected:
    // The parts an owner makes for its own picture.
    enum PartKind { kSilhouette, kFade, kSilhouetteFade, kFromSilhouette };
    // A new part of the kind; seconds and fadingIn go to the transitions that take them.
    virtual std::unique_ptr<Part> MakePart(PartKind kind, float seconds, bool fadingIn) = 0;

    // Shows the picture by a show command's type: 1 its static silhouette at once, 2 fading in,
    // 3 its shape fading in over the static silhouette that stays, 4 turning from its black
    // shape into the picture; any other type the plain picture at once.
    void BeginShow(int type, float seconds) {
        switch (type) {
            case 1:
                silhouettePart = MakePart(kSilhouette, seconds, true);
                shown = true;
                break;
            case 2:
                silhouettePart.reset();
                appearPart = MakePart(kFade, seconds, true);
                appearing = true;
                break;
            case 3:
                silhouettePart = MakePart(kSilhouette, seconds, true);
                appearPart = MakePart(kSilhouetteFade, seconds, true);
                appearing = true;
                break;
            case 4:
                silhouettePart.reset();
                appearPart = MakePart(kFromSilhouette, seconds, true);
                appearing = true;
                break;
            default:
                silhouettePart.reset();
                shown = true;
                break;
        }
    }

    // Starts hiding the picture by a delete command's type: 2 fading out, 3 its black shape
    // fading out. False for any other type, which hides it at once.
    bool BeginHide(int type, float seconds) {
        switch (type) {
            case 2:
                disappearPart = MakePart(kFade, seconds, false);
                break;
            case 3:
                disappearPart = MakePart(kSilhouetteFade, seconds, false);
                break;
            default:
                return false;
        }
        disappearing = true;
        return true;
    }

    // One update of the running transitions and of the static silhouette. A finished appear
    // leaves the picture shown; a finished disappear hides it and then calls onGone.
    template <class OnGone>
    void StepTransitions(OnGone onGone) {
        if (appearing || disappearing) {
            if (appearPart) {
                appearPart->Update();
                if (appearPart->finished) {
                    shown = true;
                    appearPart.reset();
                }
            }
            if (disappearPart) {
                disappearPart->Update();
                if (disappearPart->finished) {
                    shown = false;
                    onGone();
                    disappearPart.reset();
                }
            }
            if (!appearPart && !disappearPart) appearing = disappearing = false;
        }
        if (silhouettePart) silhouettePart->Update();
    }

    // When shown, the static silhouette or else drawPlain; then the running transition over it.
    template <class DrawPlain>
    void DrawTransitions(DrawPlain drawPlain) const {
        if (shown) {
            if (silhouettePart) {
                silhouettePart->Draw();
            } else {
                drawPlain();
            }
        }
        if (appearing) {
            if (appearPart) appearPart->Draw();
        } else if (disappearing) {
            if (disappearPart) disappearPart->Draw();
        }
    }
};

}  // namespace halvenne
