// The command strip's pictures, its buttons' updates and its drawing.
#include "adv/PartsADVTextBoxCommandBox.h"

#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/Graphics.h"
#include "script/ADVEngine.h"
#include "ui/HeroinePictures.h"

namespace halvenne {

namespace {

// The source of the normal picture and of the pink and greyed copies; the two keys name those
// copies in the screen registry.
const char kBoxFile[] = "data/img/commandbox.png";
const char16_t kHeroineKey[] = u"PARTSADVTEXTBOXCOMMANDBOX_HER";
const char16_t kInvalidKey[] = u"PARTSADVTEXTBOXCOMMANDBOX_INVALID";
constexpr int kBoxWidth = 564;
constexpr int kBoxHeight = 56;

// The pink box and its greyed copy; with createMissing false only those already registered
// are drawn again.
void RenderBoxPictures(bool createMissing) {
    MakeHeroineAndGreyedPictures(kHeroineKey, kInvalidKey, kBoxFile, kBoxWidth, kBoxHeight,
                                 kBoxWidth, kBoxHeight, createMissing);
}

}  // namespace

PartsADVTextBoxCommandBox::PartsADVTextBoxCommandBox(int x, int y, AbsControlWindow* owner,
                                                     const ADVModes* modes)
    : x(x), y(y), normalPicture(GetCachedImage(kBoxFile)), modes(modes) {
    // Must run before the lookups below, or the copies would not be registered yet.
    RenderBoxPictures(true);
    heroinePicture = FindNamedScreen(kHeroineKey);
    invalidPicture = FindNamedScreen(kInvalidKey);
    buttons.reserve(PartsADVTextBoxCommandButton::kKinds);
    for (int k = 0; k < PartsADVTextBoxCommandButton::kKinds; ++k) {
        // With the box at (67, 495), button 0 stands at (102, 528) and button 4 at (502, 528).
        buttons.emplace_back(k, x + 35 + 100 * k, y + 33, owner, modes);
    }
}

void PartsADVTextBoxCommandBox::Update() {
    bool posted = false;
    for (PartsADVTextBoxCommandButton& b : buttons) {
        // In one pass every button gets the same permission, and the flag is set only after the
        // pass. Once a pass posts, later passes before the next BeginUpdate take no input.
        if (b.Update(!postedThisUpdate_)) posted = true;
    }
    if (posted) postedThisUpdate_ = true;
}

void PartsADVTextBoxCommandBox::RefreshLabels() {
    for (PartsADVTextBoxCommandButton& b : buttons) b.RefreshLabel();
}

void PartsADVTextBoxCommandBox::RestoreGraphics() {
    RenderBoxPictures(false);
    // The buttons' pictures are shared, so they are rendered again through the first button only.
    if (!buttons.empty()) buttons.front().RestoreGraphics();
}

void PartsADVTextBoxCommandBox::Draw() const {
    const ADVEngine* e = g_advEngine.get();
    gamelib::PictureRef picture = normalPicture;
    // Greyed wins over pink; with no modes only the active flag can grey the box.
    if (!active || (modes && (modes->autoMode || modes->skipMode))) {
        picture = invalidPicture;
    } else if (e && e->heroineStyle) {
        picture = heroinePicture;
    }
    gamelib::DrawPicture(x, y, picture, true);
    for (const PartsADVTextBoxCommandButton& b : buttons) b.Draw();
}

}  // namespace halvenne
