// The licence viewer: reading the texts, scrolling them and closing.
#include "ui/MenuLicense.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "frame/FontTable.h"
#include "frame/MouseCursorState.h"
#include "frame/SoundEffectCache.h"
#include "frame/u8ifstream.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Utf.h"
#include "gamelib/WorkScreen.h"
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
// The tallest text the scroll bar's whole-pixel numbers take with room to spare.
constexpr int64_t kLargestTextHeight = 1 << 30;
constexpr ScreenRect kPanel = {51, 18, 749, 522};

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
    : AbsMenu(false),
      closeIcon(kCloseIconId, 763, 523, kEventBack, this),
      folder_(folder.empty() ? GetLicenseFolderPath() : folder),
      file_(file.empty() ? GetLicenseFilePath() : file) {
    cancelSound = GetCachedSound("data/se/cansel.wav");
    font = GetFontHandle(kTextFont);
    cursorGrid.columns = 1;
    cursorGrid.rows = 1;
    cursorGrid.cells = {kCloseIconId};
    cursor.Place(0, 0);
}

void MenuLicense::ReadText() {
    if (read_) return;
    read_ = true;
    LoadText(folder_, file_);
}

void MenuLicense::LoadText(const std::string& folder, const std::string& file) {
    if (!platform::FolderExists(folder) || !platform::FileExists(file)) {
        text = kLicenseMissingText;
    } else {
        // The reader skips a byte-order mark only where there is one, so a file saved
        // without it keeps its first characters.
        u8ifstream in(file, kMaxLicenseBytes);
        if (!in) return;  // an empty panel, nothing measured
        std::u16string line;
        bool first = true;
        while (in.ReadLine(&line)) {
            if (!first) text += u'\n';
            text += line;
            first = false;
        }
        if (in.cut())
            std::fprintf(stderr,
                         "halvenne: %s is longer than %llu bytes; the licence viewer shows it only "
                         "that far\n",
                         file.c_str(), static_cast<unsigned long long>(kMaxLicenseBytes));
    }
    LayOut();
    scrollBar.Configure(textHeight + kTextMargin, kViewHeight, kTrack);
}

void MenuLicense::LayOut() {
    lineStarts.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n') lineStarts.push_back(uint32_t(i + 1));
    shownFirst_ = 1;
    shownLast_ = 0;
    shown_.clear();
    lineSpacing = gamelib::GetFontLineSpacing(font);
    // As the library measures: nothing for a font that is not there. A text of more lines
    // than the scroll's numbers can hold stops at the largest height they can.
    const int64_t height =
        int64_t(lineStarts.size() - 1) * lineSpacing + gamelib::GetFontSize(font);
    textHeight = gamelib::IsFont(font) ? int(std::min<int64_t>(height, kLargestTextHeight)) : 0;
}

size_t MenuLicense::LineEnd(size_t index) const {
    return index + 1 < lineStarts.size() ? lineStarts[index + 1] - 1 : text.size();
}

std::u16string MenuLicense::ShownPart(size_t index) const {
    const size_t start = lineStarts[index];
    const size_t end = LineEnd(index);
    // A line's width is the sum of its characters' advances, so the pen's place before each
    // character is known without laying out the rest.
    const int64_t reach = int64_t(kTextArea.right - kTextArea.left) + gamelib::GetFontSize(font);
    int64_t pen = 0;
    size_t at = start;
    while (at < end && pen < reach) {
        const bool pair = at + 1 < end && gamelib::IsHighSurrogate(text[at]) &&
                          gamelib::IsLowSurrogate(text[at + 1]);
        const size_t units = pair ? 2 : 1;
        if (at + units - start > kMostShownUnits) break;
        pen += gamelib::GetStringWidth(text.substr(at, units), font);
        at += units;
    }
    return text.substr(start, at - start);
}

void MenuLicense::VisibleLines(size_t* first, size_t* last) const {
    *first = 1;
    *last = 0;
    if (lineSpacing <= 0 || lineStarts.empty()) return;
    // Line k's top is at top + k x spacing.
    const int64_t top = int64_t(textOffset) + kTextTop;
    const int64_t from = (int64_t(kTextArea.top) - top) / lineSpacing - 1;
    const int64_t to = (int64_t(kTextArea.bottom) - top) / lineSpacing + 1;
    const int64_t lastLine = int64_t(lineStarts.size()) - 1;
    if (to < 0 || from > lastLine) return;
    *first = size_t(std::max<int64_t>(from, 0));
    *last = size_t(std::min(to, lastLine));
}

void MenuLicense::Update() {
    if (!armed) {
        armed = true;
        ReadText();
        return;
    }
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    scrollBar.Update();
    // The thumb's share is rounded down, so its far end can scroll a little past the text's
    // end (a long text's last lines out of sight): the end of the scroll stops at the text's end.
    const int travel = std::max(0, scrollBar.contentHeight - kViewHeight);
    textOffset = -std::min(scrollBar.ContentOffset(), travel);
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
        gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                         gamelib::MakeColor(0, 0, 0), true);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::DrawBox(kPanel.left, kPanel.top, kPanel.right, kPanel.bottom,
                         gamelib::MakeColor(0, 0, 0), true);
    }

    scrollBar.Draw();
    gamelib::SetDrawArea(kTextArea.left, kTextArea.top, kTextArea.right, kTextArea.bottom);
    // Only the lines in view: each where the whole text would put it.
    size_t first = 0, last = 0;
    VisibleLines(&first, &last);
    if (first != shownFirst_ || last != shownLast_) {
        shown_.clear();
        for (size_t k = first; k <= last; ++k) shown_.push_back(ShownPart(k));
        shownFirst_ = first;
        shownLast_ = last;
    }
    for (size_t k = first; k <= last; ++k)
        gamelib::DrawString(kTextArea.left, int(textOffset + kTextTop + int64_t(k) * lineSpacing),
                            shown_[k - first], gamelib::MakeColor(255, 255, 255), font);
    gamelib::ResetDrawArea();

    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    gamelib::DrawBox(53, 20, 725, 520, white, false);
    gamelib::DrawBox(54, 21, 724, 519, white, false);
    closeIcon.Draw();
}

}  // namespace halvenne
