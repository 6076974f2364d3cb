// The command button's input, labels, shared pictures and faces.
#include "ui/PartsADVTextBoxCommandButton.h"

#include "frame/AbsControlWindow.h"
#include "frame/AbsObjButton.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "script/ADVEngine.h"
#include "ui/HeroinePictures.h"
#include "ui/KeyNames.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

const char kSheetFile[] = "data/img/commandbutton.png";
const char16_t kHeroineKey[] = u"PARTSADVTEXTBOXCOMMANDBUTTON_HER";
const char16_t kInvalidKey[] = u"PARTSADVTEXTBOXCOMMANDBUTTON_INVALID";
// The sheet has two rows of 22. Five kinds of 96 fill x 0..479, then come the running cell at 480
// and the back cell at 576.
constexpr int kSheetWidth = 672;
constexpr int kSheetHeight = 44;
// The greyed picture holds only the kinds' columns: running and back cells are never greyed.
constexpr int kInvalidWidth = 480;
constexpr int kRunningCellX = 480;
constexpr int kBackCellX = 576;
constexpr FontId kLabelFont = 7;
constexpr FontId kKeyHintFont = 8;

// Indexed by kind, in the same order as KeyboardAction and EventCode.
const char16_t* const kLabels[PartsADVTextBoxCommandButton::kKinds] = {
    u"オート", u"スキップ", u"バックログ", u"システム", u"枠非表示"};

// The modes the faces depend on, and the engine's heroine style; all clear without them.
struct Modes : ADVModes {
    bool heroineStyle = false;
};

Modes CurrentModes(const ADVModes* modes) {
    Modes m;
    // Assigning through the base reference copies only the ADVModes part, so heroineStyle comes
    // from the engine alone.
    if (modes) static_cast<ADVModes&>(m) = *modes;
    if (const ADVEngine* e = g_advEngine.get()) m.heroineStyle = e->heroineStyle;
    return m;
}

// The mode or overlay during which a kind's own label changes, and to what.
bool Running(int kind, const ADVModes& e) {
    // Kind 4 (hide the box) has no mode of its own, so its label never changes.
    switch (kind) {
        case 0:
            return e.autoMode;
        case 1:
            return e.skipMode;
        case 2:
            return e.backlogOpen;
        case 3:
            return e.systemMenuOpen;
        default:
            return false;
    }
}

const char16_t* RunningLabel(int kind) {
    // Kinds 0 and 1 are modes that can be stopped. Kinds 2 and 3 are overlays that can be left.
    return kind <= 1 ? u"停止" : u"戻る";
}

// Makes the pink sheet and its greyed columns; with createMissing false only those already
// registered are drawn again.
void RenderSharedPictures(bool createMissing) {
    MakeHeroineAndGreyedPictures(kHeroineKey, kInvalidKey, kSheetFile, kSheetWidth, kSheetHeight,
                                 kInvalidWidth, PartsADVTextBoxCommandButton::kHeight,
                                 createMissing);
}

// Re-measures a text only when it changed.
void SetMeasured(std::u16string* text, const std::u16string& value, gamelib::FontRef font, int* w,
                 int* h) {
    // An unchanged text is not measured again. If measuring fails, the size becomes 0 x 0 and the
    // text is centred as if it had no width.
    if (*text == value) return;
    *text = value;
    if (!gamelib::GetStringSize(value, font, w, h)) *w = *h = 0;
}

}  // namespace

KeyAction PartsADVTextBoxCommandButton::KeyboardAction(int kind) {
    static constexpr KeyAction kActions[kKinds] = {
        KeyAction::Auto, KeyAction::Skip, KeyAction::Backlog, KeyAction::System, KeyAction::Hide};
    // The constructor clamps the member kind, but these static look-ups index their tables
    // directly, so callers must pass 0..4.
    return kActions[kind];
}

KeyAction PartsADVTextBoxCommandButton::PadAction(int kind) {
    // A pad has no hide binding of its own: its cancel button hides the text box.
    return kind == 4 ? KeyAction::Cansel : KeyboardAction(kind);
}

int PartsADVTextBoxCommandButton::EventCode(int kind) {
    static constexpr int kEvents[kKinds] = {kEventAuto, kEventSkip, kEventBacklog, kEventSystemMenu,
                                            kEventHideBox};
    return kEvents[kind];
}

// A kind outside 0..4 becomes 0, the auto button.
PartsADVTextBoxCommandButton::PartsADVTextBoxCommandButton(int kind, int x, int y,
                                                           AbsControlWindow* owner,
                                                           const ADVModes* modes)
    : kind(kind < 0 || kind >= kKinds ? 0 : kind),
      x(x),
      y(y),
      normalPicture(GetCachedImage(kSheetFile)),
      labelFont(GetFontHandle(kLabelFont)),
      keyHintFont(GetFontHandle(kKeyHintFont)),
      ownerWindow(owner),
      modes(modes) {
    // With createMissing true, missing pictures are made and existing ones drawn again before the
    // look-ups below. This way every button holds the same registered screens.
    RenderSharedPictures(true);
    heroinePicture = FindNamedScreen(kHeroineKey);
    invalidPicture = FindNamedScreen(kInvalidKey);
    // labelRunning and keyHintCode start at -1, which never equals a running flag of 0 or 1 or the
    // code 0 of an unbound key. So this first call always measures both texts.
    RefreshLabel();
}

void PartsADVTextBoxCommandButton::RestoreGraphics() {
    RenderSharedPictures(false);
}

void PartsADVTextBoxCommandButton::RefreshLabel() {
    const bool running = Running(kind, CurrentModes(modes));
    if (labelRunning != int(running)) {
        labelRunning = int(running);
        SetMeasured(&label, running ? RunningLabel(kind) : kLabels[kind], labelFont, &labelWidth,
                    &labelHeight);
    }
    // Without the key config the code reads 0, which gives an empty hint.
    const int code = g_keyConfig ? g_keyConfig->keyboard.Get(KeyboardAction(kind)) : 0;
    if (keyHintCode != code) {
        keyHintCode = code;
        // A bound key is shown in brackets; a code whose name is "A" gives "[A]".
        SetMeasured(&keyHint, code != 0 ? u"[" + GetKeyName(code) + u"]" : std::u16string(),
                    keyHintFont, &keyHintWidth, &keyHintHeight);
    }
}

bool PartsADVTextBoxCommandButton::Update(bool takeInput) {
    const ADVEngine* engine = g_advEngine.get();
    // Only the skip button's enabled flag is worked out here, each update. It needs the engine,
    // the settings and the current chunk to be marked read. Other kinds keep the flag their owner
    // set.
    if (kind == 1) {
        enabled = engine && g_systemData && g_systemData->IsChunkRead(engine->currentChunk);
    }
    RefreshLabel();
    // The label is refreshed before this return, so it follows the modes even when no input is
    // taken.
    if (!takeInput || !enabled || !ownerWindow) return false;
    // While auto or skip runs, every kind returns here, the auto and skip buttons included.
    if (modes && (modes->skipMode || modes->autoMode)) return false;

    if (g_mouseState) {
        // Any left click of this frame inside the half-open 96x22 box posts the event. A click at
        // x + 96 falls outside.
        for (const ScreenPoint& p : g_mouseState->GetClicks(gamelib::kMouseLeft)) {
            if (p.x >= x && p.x < x + kWidth && p.y >= y && p.y < y + kHeight) {
                // A mouse decision clears LastDecideByKeys; a key or pad decision sets it.
                LastDecideByKeys = false;
                ownerWindow->PostEvent(EventCode(kind));
                return true;
            }
        }
    }
    if (!g_keyConfig) return false;
    bool pressed = false;
    if (g_keyHoldTable) {
        const int code = g_keyConfig->keyboard.Get(KeyboardAction(kind));
        // Only a hold count of exactly 1 counts, so a key kept down posts once and not on every
        // frame.
        pressed = code != 0 && g_keyHoldTable->Held(code) == 1;
    }
    if (!pressed && g_padState && g_systemData) {
        // The pad uses PadAction, so the hide kind reads the cancel binding. The value is tested
        // as a button mask.
        const int mask =
            g_keyConfig->GetPadSet(g_systemData->values().padNumber).Get(PadAction(kind));
        pressed = mask != 0 && g_padState->Held(static_cast<uint32_t>(mask)) == 1;
    }
    if (!pressed) return false;
    LastDecideByKeys = true;
    ownerWindow->PostEvent(EventCode(kind));
    return true;
}

bool PartsADVTextBoxCommandButton::Hovered() const {
    // The cursor is turned into logical coordinates first, then checked with the same box test as
    // the clicks.
    const ScreenPoint p = ToLogicalPoint({g_mouseCursor.x, g_mouseCursor.y});
    return p.x >= x && p.x < x + kWidth && p.y >= y && p.y < y + kHeight;
}

void PartsADVTextBoxCommandButton::Draw() const {
    const Modes e = CurrentModes(modes);
    const bool heroine = e.heroineStyle;
    const gamelib::PictureRef sheet =
        heroine ? gamelib::PictureRef(heroinePicture) : gamelib::PictureRef(normalPicture);
    const bool hovered = Hovered();

    // The normal face uses the kind's column, on row 22 when hovered and row 0 otherwise. For
    // example, kind 2 hovered reads the cell at (192, 22).
    if (enabled && !e.autoMode && !e.skipMode && !e.backlogOpen && !e.systemMenuOpen) {
        gamelib::DrawPicturePart(x, y, kWidth * kind, hovered ? kHeight : 0, kWidth, kHeight, sheet,
                                 true);
    } else if ((e.skipMode && kind == 1) || (e.autoMode && kind == 0)) {
        // Only the kind whose own mode runs gets the running cell, from row 22 of column 480.
        gamelib::DrawPicturePart(x, y, kRunningCellX, kHeight, kWidth, kHeight, sheet, true);
    } else if ((e.backlogOpen && kind == 2) || (e.systemMenuOpen && kind == 3)) {
        if (hovered) {
            gamelib::DrawPicturePart(x, y, kBackCellX, kHeight, kWidth, kHeight, sheet, true);
        } else {
            // The back cell is see-through: a solid backing keeps it readable over the overlay.
            gamelib::DrawBox(
                x, y, x + kWidth, y + kHeight,
                heroine ? gamelib::MakeColor(197, 162, 191) : gamelib::MakeColor(150, 175, 208),
                true);
            gamelib::DrawPicturePart(x, y, kBackCellX, 0, kWidth, kHeight, sheet, true);
        }
    } else {
        // All other cases use the greyed picture, whose columns match the sheet's: disabled
        // buttons, and kinds that do not own the active mode or overlay.
        gamelib::DrawPicturePart(x, y, kWidth * kind, 0, kWidth, kHeight, invalidPicture, true);
    }

    // The label is centred in a 74x14 area placed 19 px right and 4 px down. For example, a width
    // of 40 gives x + 36.
    const int labelX = x + 19 + (74 - labelWidth) / 2;
    const int labelY = y + 4 + (14 - labelHeight) / 2;
    // The label is live when the button is enabled and no other kind's mode runs. An open overlay
    // does not grey it.
    const bool live = enabled && (!e.skipMode || kind == 1) && (!e.autoMode || kind == 0);
    if (!live) {
        // A greyed label is drawn without the key hint or its oval.
        gamelib::DrawString(labelX, labelY, label, gamelib::MakeColor(149, 149, 149), labelFont);
        return;
    }
    const uint32_t ink = heroine ? gamelib::MakeColor(74, 14, 44) : gamelib::MakeColor(14, 49, 74);
    gamelib::DrawString(labelX, labelY, label, ink, labelFont);
    // The hint sits on a soft oval below the button, drawn even when no key is bound.
    {
        gamelib::BlendGuard blend(gamelib::kBlendAlpha, 130);
        // The oval is centred at (x + 48), half the button's width. Its radii are half the hint's
        // width plus 2 and half the font size plus 1.
        gamelib::DrawEllipse(
            static_cast<float>(x + 48), static_cast<float>(y + 31),
            static_cast<float>(keyHintWidth / 2 + 2),
            static_cast<float>(gamelib::GetFontSize(keyHintFont) / 2 + 1),
            heroine ? gamelib::MakeColor(246, 208, 239) : gamelib::MakeColor(197, 222, 255), true,
            16);
    }
    // The hint is centred across the button; a width of 30 gives x + 33.
    gamelib::DrawString(x + (kWidth - keyHintWidth) / 2, y + 24 + (14 - keyHintHeight) / 2, keyHint,
                        ink, keyHintFont);
}

}  // namespace halvenne
