// Rendering the pink and greyed copies of the date's pictures.
#include "ui/HeroinePictures.h"

#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

gamelib::SharedScreen MakeHeroinePicture(const std::u16string& key, const char* file, int w,
                                         int h) {
    // Whether found or newly made, the screen is cleared and drawn again at full alpha. The hue,
    // saturation and brightness filter then runs on the whole screen.
    gamelib::SharedScreen screen = FindOrCreateNamedScreen(key, w, h);
    if (!screen) return nullptr;
    gamelib::DrawTargetGuard target(screen);
    gamelib::ClearDrawTarget();
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(0, 0, GetCachedImage(file), true);
    gamelib::FilterHSB(screen, 1, 330, 0, 0);
    return screen;
}

void MakeHeroineAndGreyedPictures(const std::u16string& heroineKey,
                                  const std::u16string& invalidKey, const char* file, int w, int h,
                                  int greyW, int greyH, bool createMissing) {
    // Without createMissing, only screens that already exist are drawn again. This restores them
    // after a reset without making new ones.
    if (createMissing || FindNamedScreen(heroineKey)) MakeHeroinePicture(heroineKey, file, w, h);
    const gamelib::SharedScreen heroine = FindNamedScreen(heroineKey);
    if (!heroine) return;
    // The greyed copy is rendered from the heroine screen, so it can only follow it. When that
    // screen is missing, or the greyed one is absent and may not be created, nothing more happens.
    if (!createMissing && !FindNamedScreen(invalidKey)) return;
    const gamelib::SharedScreen invalid = FindOrCreateNamedScreen(invalidKey, greyW, greyH);
    if (invalid) OffscreenPainter::RenderGreyed(invalid, heroine, greyW, greyH);
}

}  // namespace halvenne
