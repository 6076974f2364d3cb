// A character's plain standing picture, and the base of its appearing and disappearing
// transitions.
#pragma once

#include <functional>

#include "gamelib/UniqueHandle.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// A part draws the picture of its slot standing on the bottom edge (y 600), centred on the
// slot's x and sized by the shared character scale. The picture belongs to the picture cache;
// screens a variant makes for itself belong to that variant. Variants count 30 updates a
// second; once finished each draws what its transition ends on.
class PartsADVCharacter {
  public:
    PartsADVCharacter(gamelib::SharedPicture picture, int pictureWidth, int pictureHeight, int x);
    virtual ~PartsADVCharacter() = default;
    PartsADVCharacter(const PartsADVCharacter&) = delete;
    PartsADVCharacter& operator=(const PartsADVCharacter&) = delete;

    // One update. The plain picture is finished on its first one.
    virtual void Update();
    virtual void Draw() const;
    void SetFinished(bool value) { finished = value; }
    // Draws again whatever screen the part keeps (after a graphics reset).
    virtual void RestoreGraphics() {}

    gamelib::SharedPicture picture;
    bool finished = false;
    int pictureHeight;
    int pictureWidth;
    int x;
    int bottomY = gamelib::kWorkScreenHeight;

  protected:
    // A picture of this part's size at the slot's place, in blend mode 17 at the level; the
    // caller's blend mode and level are kept.
    void DrawAtLevel(gamelib::PictureRef handle, int level) const;
    // A new screen of the picture's size holding its black shape; empty when it cannot be made.
    gamelib::ScreenHandle MakeSilhouetteScreen() const;
    // Clears the screen and draws the picture's black shape into it again.
    void RenderSilhouette(gamelib::ScreenRef screen) const;
};

// A duration in seconds as the transitions take it: never below a thousandth of a second.
float TransitionSeconds(float seconds);

// One update of a fade whose level runs between 0 and top over the duration, at 30 updates a
// second: alpha moves one step up (fading in) or down. True once it has reached the far end.
bool StepFadeLevel(float& alpha, float seconds, bool fadingIn, float top);
// The level a fade draws at: alpha truncated and kept within 0..top.
int FadeLevel(float alpha, int top);

// Runs draw in blend mode 17 at the level; the caller's blend mode and level are kept.
void DrawAtBlendLevel(int level, const std::function<void()>& draw);
// Clears the screen and runs draw into it in blend mode 17 at level 255, as a black shape when
// black (brightness 0 scales the colour away and keeps the alpha). The caller's draw target,
// blend and brightness are kept. Nothing happens for no screen or one that cannot be drawn on.
void RenderIntoScreen(gamelib::ScreenRef screen, bool black, const std::function<void()>& draw);

}  // namespace halvenne
