// Speaker name, heroine style and the three-piece name plate.
#include "adv/PartsADVTextBoxNameBox.h"

#include "adv/ADVEngine.h"
#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/TextRoutines.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr FontId kNameFont = 6;

}  // namespace

int PartsADVTextBoxNameBox::MakeHeroinePicture(const std::u16string& key, const char* file, int w,
                                               int h) {
    const int screen = FindOrCreateNamedScreen(key, w, h);
    if (screen == -1) return -1;
    const int target = gamelib::GetDrawTarget();
    int mode = 0, level = 0;
    gamelib::GetBlend(&mode, &level);
    gamelib::SetDrawTarget(screen);
    gamelib::ClearDrawTarget();
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(0, 0, GetCachedImage(file), true);
    gamelib::FilterHSB(screen, 1, 330, 0, 0);
    gamelib::SetBlend(mode, level);
    gamelib::SetDrawTarget(target);
    return screen;
}

void PartsADVTextBoxNameBox::MakeHeroineAndGreyedPictures(const std::u16string& heroineKey,
                                                          const std::u16string& invalidKey,
                                                          const char* file, int w, int h, int greyW,
                                                          int greyH, bool createMissing) {
    if (createMissing || FindNamedScreen(heroineKey) != -1)
        MakeHeroinePicture(heroineKey, file, w, h);
    const int heroine = FindNamedScreen(heroineKey);
    if (heroine == -1) return;
    if (!createMissing && FindNamedScreen(invalidKey) == -1) return;
    const int invalid = FindOrCreateNamedScreen(invalidKey, greyW, greyH);
    if (invalid != -1) OffscreenPainter::RenderGreyed(invalid, heroine, greyW, greyH);
}

PartsADVTextBoxNameBox::PartsADVTextBoxNameBox(int x, int y)
    : x(x),
      y(y),
      normalPicture(GetCachedImage("data/img/namebox.png")),
      heroinePicture(
          MakeHeroinePicture(u"PARTSADVTEXTBOXNAMEBOX_HER", "data/img/namebox.png", 215, 64)) {}

void PartsADVTextBoxNameBox::Update(ADVEngine& engine) {
    if (static_cast<int>(engine.currentChunk) != nameChunk) engine.heroineStyle = false;
    const ADVChunk* chunk = engine.CurrentChunk();
    const std::u16string speaker = chunk ? chunk->speakerName : std::u16string();
    name = speaker;
    if (name == u"@彼女の名前" || name == u"アヤ") {
        engine.heroineStyle = true;
    } else if (name == u"GFMono") {
        engine.heroineStyle = true;
        name.clear();
    }
    SubstituteNames(name);
    if (!speaker.empty() && !name.empty()) nameChunk = static_cast<int>(engine.currentChunk);
    if (engine.CurrentCode() == kAdvName) engine.Advance();
    if (engine.CurrentCode() == kAdvGirlfriendName) {
        engine.Advance();
        engine.heroineStyle = true;
    }
}

void PartsADVTextBoxNameBox::Draw(const ADVEngine& engine) const {
    if (nameChunk != static_cast<int>(engine.currentChunk)) return;
    const int font = GetFontHandle(kNameFont);
    const int w = gamelib::GetStringWidth(name, font);
    const int picture = engine.heroineStyle ? heroinePicture : normalPicture;
    gamelib::DrawPicturePart(x, y, 0, 0, 50, 64, picture, true);
    gamelib::DrawPicturePartStretch(x + 50, y, x + 50 + w, y + 64, 50, 0, 1, 64, picture, true);
    gamelib::DrawPicturePart(x + 50 + w, y, 164, 0, 51, 64, picture, true);
    const uint32_t color =
        engine.heroineStyle ? gamelib::MakeColor(119, 95, 107) : gamelib::MakeColor(95, 105, 119);
    DrawStringPieces(x + 50, y + 5, name, color, kNameFont, 0, false);
}

}  // namespace halvenne
