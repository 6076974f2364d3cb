// Off-screen rendering with the caller's draw state kept.
#include "ui/OffscreenPainter.h"

#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"

namespace halvenne {

OffscreenPainter::OffscreenPainter(gamelib::ScreenRef screen, bool clear) {
    // ok_ needs both a real picture and a draw target that was set. On failure the constructor
    // does nothing more: no clear, no blend and no brightness.
    ok_ = gamelib::IsPicture(screen) && gamelib::SetDrawTarget(screen);
    if (!ok_) return;
    if (clear) gamelib::ClearDrawTarget();
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::SetBrightness(255, 255, 255);
}

OffscreenPainter::~OffscreenPainter() = default;

void OffscreenPainter::RenderGreyed(gamelib::ScreenRef target, gamelib::PictureRef source, int w,
                                    int h) {
    {
        // The copy has its own scope, so the caller's draw target is back before BlendLighten and
        // FilterHSB work on the screens directly.
        OffscreenPainter painter(target);
        if (!painter.ok()) return;
        gamelib::DrawPicture(0, 0, source, true);
    }
    const gamelib::ScreenHandle grey(gamelib::CreateScreen(w, h, true));
    // If the grey screen cannot be made, the target keeps the plain copy of the source.
    if (!grey) return;
    {
        OffscreenPainter painter(grey);
        gamelib::DrawBox(0, 0, w, h, gamelib::MakeColor(149, 149, 149), true);
    }
    // Lighten keeps the picture's alpha, so its transparent corners stay transparent.
    gamelib::BlendLighten(target, grey, target, 255);
    gamelib::FilterHSB(target, 0, 0, -255, 0);
}

void PlayEffect(gamelib::SoundRef sound) {
    // A null handle is skipped, so a sound that failed to load plays nothing.
    if (sound) gamelib::PlaySound(sound, gamelib::kPlayOnce, true);
}

}  // namespace halvenne
