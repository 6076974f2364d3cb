// Speaker name, heroine style and the three-piece name plate.
#include "adv/PartsADVTextBoxNameBox.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/LineEditor.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/TextRoutines.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "script/ADVEngine.h"
#include "ui/HeroinePictures.h"

namespace halvenne {

namespace {

constexpr FontId kNameFont = 6;

}  // namespace

PartsADVTextBoxNameBox::PartsADVTextBoxNameBox(int x, int y)
    : x(x),
      y(y),
      normalPicture(GetCachedImage("data/img/namebox.png")),
      heroinePicture(
          MakeHeroinePicture(u"PARTSADVTEXTBOXNAMEBOX_HER", "data/img/namebox.png", 215, 64)) {}

void PartsADVTextBoxNameBox::Update(ADVEngine& engine) {
    // A new chunk drops the heroine style, and the checks below turn it on again for her speakers.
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
    // A name from the script or a slot file may hold anything: what a name field would refuse
    // is left out, and what the plate cannot hold is cut, as a typed name never needs.
    if (name != fittedFrom_) {
        fittedFrom_ = name;
        fitted_ = CutToWidth(LineEditor::Clean(name), kMaxNameWidth, kNameFont);
    }
    name = fitted_;
    // The plate is tied to this chunk only when there is both a speaker and something left to
    // show.
    if (!speaker.empty() && !name.empty()) nameChunk = static_cast<int>(engine.currentChunk);
    // Both codes are tested in the same pass, so a Name followed by a GirlfriendName is consumed
    // in one update.
    if (engine.CurrentCode() == kAdvName) engine.Advance();
    if (engine.CurrentCode() == kAdvGirlfriendName) {
        engine.Advance();
        engine.heroineStyle = true;
    }
}

void PartsADVTextBoxNameBox::Draw(const ADVEngine& engine) const {
    // Hidden unless the name was set for the chunk now running.
    if (nameChunk != static_cast<int>(engine.currentChunk)) return;
    const gamelib::SharedFont font = GetFontHandle(kNameFont);
    const int w = gamelib::GetStringWidth(name, font);
    const gamelib::PictureRef picture = engine.heroineStyle ? gamelib::PictureRef(heroinePicture)
                                                            : gamelib::PictureRef(normalPicture);
    // Built from three pieces: the left 50 pixels, the one-pixel column at 50 stretched to the
    // name's width, and the right 51 pixels from 164. For a name 100 wide, the plate spans x to x
    // + 201.
    gamelib::DrawPicturePart(x, y, 0, 0, 50, 64, picture, true);
    gamelib::DrawPicturePartStretch(x + 50, y, x + 50 + w, y + 64, 50, 0, 1, 64, picture, true);
    gamelib::DrawPicturePart(x + 50 + w, y, 164, 0, 51, 64, picture, true);
    const uint32_t color =
        engine.heroineStyle ? gamelib::MakeColor(119, 95, 107) : gamelib::MakeColor(95, 105, 119);
    DrawStringPieces(x + 50, y + 5, name, color, kNameFont, 0, false);
}

}  // namespace halvenne
