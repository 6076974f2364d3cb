// Rendering the pink and greyed copies of the date's pictures.
#include "ui/HeroinePictures.h"

#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

int MakeHeroinePicture(const std::u16string& key, const char* file, int w, int h) {
    const int screen = FindOrCreateNamedScreen(key, w, h);
    if (screen == -1) return -1;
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
    if (createMissing || FindNamedScreen(heroineKey) != -1)
        MakeHeroinePicture(heroineKey, file, w, h);
    const int heroine = FindNamedScreen(heroineKey);
    if (heroine == -1) return;
    if (!createMissing && FindNamedScreen(invalidKey) == -1) return;
    const int invalid = FindOrCreateNamedScreen(invalidKey, greyW, greyH);
    if (invalid != -1) OffscreenPainter::RenderGreyed(invalid, heroine, greyW, greyH);
}

}  // namespace halvenne
