// Renders into an off-screen and puts the caller's draw target, blend mode and brightness back.
#pragma once

#include "gamelib/DrawGuards.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// While it lives, drawing goes to the given off-screen (cleared first unless told otherwise)
// at kBlendAlpha / 255 and full brightness. The destructor restores the caller's draw target
// with its draw area, blend mode, level and brightness.
// An invalid screen handle leaves the target as it was and ok() false: nothing is drawn
// into anything by the owner's checks.
class OffscreenPainter {
  public:
    explicit OffscreenPainter(gamelib::ScreenRef screen, bool clear = true);
    ~OffscreenPainter();
    OffscreenPainter(const OffscreenPainter&) = delete;
    OffscreenPainter& operator=(const OffscreenPainter&) = delete;

    bool ok() const { return ok_; }

    // The greyed look of a picture: the picture drawn into the target off-screen, lightened
    // against flat grey (149, 149, 149) and stripped of its saturation. Transparent pixels
    // stay transparent. Draws the source at (0, 0), so only its top-left w x h is used.
    static void RenderGreyed(gamelib::ScreenRef target, gamelib::PictureRef source, int w, int h);

  private:
    gamelib::DrawTargetGuard target_;
    gamelib::BlendGuard blend_;
    gamelib::BrightnessGuard brightness_;
    bool ok_ = false;
};

// Plays a cached sound once from its start in the background; nothing for a failed load.
void PlayEffect(gamelib::SoundRef sound);

}  // namespace halvenne
