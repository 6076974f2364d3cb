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
    void DrawTransitions(DrawPlain drawPlain) {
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
