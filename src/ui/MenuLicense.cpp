// The licence viewer: reading the texts, scrolling them and closing.
#include "ui/MenuLicense.h"

#include "frame/FontTable.h"
#include "frame/MouseCursorState.h"
#include "frame/SoundEffectCache.h"
#include "frame/u8ifstream.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "platform/SafeReplace.h"
#include "ui/CancelInput.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr FontId kTextFont = 18;
constexpr int kCloseIconId = 0;
// The content is the text with a little room below its last line.
constexpr int kTextMargin = 8;
constexpr int kDimLevel = 76;
constexpr ScreenRect kPanel = {51, 18, 749, 522};
constexpr ScreenRect kTextArea = {55, 22, 723, 518};
constexpr int kTextTop = 24;

}  // namespace

const char16_t kLicenseMissingText[] =
    u"【エラー】\n権利表記に関するテキスト license/license.txt に\nアクセスできませんでした。";

std::string GetLicenseFolderPath() {
    return "license";
}

std::string GetLicenseFilePath() {
    return "license/license.txt";
}

MenuLicense::MenuLicense(const std::string& folder, const std::string& file)
    : AbsMenu(false), closeIcon(kCloseIconId, 763, 523, kEventBack, this) {
    cancelSound = GetCachedSound("data/se/cansel.wav");
    font = GetFontHandle(kTextFont);
    cursorGrid.columns = 1;
    cursorGrid.rows = 1;
    cursorGrid.cells = {kCloseIconId};
    cursor.Place(0, 0);
    LoadText(folder.empty() ? GetLicenseFolderPath() : folder,
             file.empty() ? GetLicenseFilePath() : file);
}

void MenuLicense::LoadText(const std::string& folder, const std::string& file) {
    if (!platform::FolderExists(folder) || !platform::FileExists(file)) {
        text = kLicenseMissingText;
    } else {
        // The reader skips a byte-order mark only where there is one, so a file saved
        // without it keeps its first characters.
        u8ifstream in(file);
        if (!in) return;  // an empty panel, nothing measured
        std::u16string line;
        bool first = true;
        while (in.ReadLine(&line)) {
            if (!first) text += u'\n';
            text += line;
            first = false;
        }
    }
    int w = 0;
    gamelib::GetStringSize(text, font, &w, &textHeight);
    scrollBar.Configure(textHeight + kTextMargin, kViewHeight, kTrack);
}

void MenuLicense::Update() {
    if (!armed) {
        armed = true;
        return;
    }
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    scrollBar.Update();
    textOffset = -scrollBar.ContentOffset();
    closeIcon.Update();
}

bool MenuLicense::CheckClose() {
    int code = 0;
    bool close = false;
    if (TakeEvent(&code)) {
        close = code == kEventBack;
    } else if (IsCancelInputPressed()) {
        // The close icon plays its own sound; the cancel keys have this one.
        PlayEffect(cancelSound);
        close = true;
    }
    if (close) armed = false;
    return !close;
}

void MenuLicense::Draw() {
    {
        const gamelib::BlendGuard blend(gamelib::kBlendAlpha, kDimLevel);
        gamelib::DrawBox(0, 0, 800, 600, gamelib::MakeColor(0, 0, 0), true);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::DrawBox(kPanel.left, kPanel.top, kPanel.right, kPanel.bottom,
                         gamelib::MakeColor(0, 0, 0), true);
    }

    scrollBar.Draw();
    gamelib::SetDrawArea(kTextArea.left, kTextArea.top, kTextArea.right, kTextArea.bottom);
    gamelib::DrawString(kTextArea.left, textOffset + kTextTop, text,
                        gamelib::MakeColor(255, 255, 255), font);
    gamelib::ResetDrawArea();

    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    gamelib::DrawBox(53, 20, 725, 520, white, false);
    gamelib::DrawBox(54, 21, 724, 519, white, false);
    closeIcon.Draw();
}

}  // namespace halvenne
