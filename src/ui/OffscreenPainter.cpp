// Off-screen rendering with the caller's draw state kept.
#include "ui/OffscreenPainter.h"

#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"

namespace halvenne {

OffscreenPainter::OffscreenPainter(int screen, bool clear) {
    ok_ = gamelib::IsPicture(screen) && gamelib::SetDrawTarget(screen);
    if (!ok_) return;
    if (clear) gamelib::ClearDrawTarget();
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::SetBrightness(255, 255, 255);
}

OffscreenPainter::~OffscreenPainter() = default;

void OffscreenPainter::RenderGreyed(int target, int source, int w, int h) {
    {
        OffscreenPainter painter(target);
        if (!painter.ok()) return;
        gamelib::DrawPicture(0, 0, source, true);
    }
    const int grey = gamelib::CreateScreen(w, h, true);
    if (grey == gamelib::kNoHandle) return;
    {
        OffscreenPainter painter(grey);
        gamelib::DrawBox(0, 0, w, h, gamelib::MakeColor(149, 149, 149), true);
    }
    // Lighten keeps the picture's alpha, so its transparent corners stay transparent.
    gamelib::BlendLighten(target, grey, target, 255);
    gamelib::FilterHSB(target, 0, 0, -255, 0);
    gamelib::ReleasePicture(grey);
}

void PlayEffect(int sound) {
    if (sound != gamelib::kNoHandle) gamelib::PlaySound(sound, gamelib::kPlayOnce, true);
}

}  // namespace halvenne
