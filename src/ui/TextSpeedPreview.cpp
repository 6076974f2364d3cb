// The text-speed preview's pace and drawing.
#include "ui/TextSpeedPreview.h"

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

constexpr FontId kCaptionFont = 13;
constexpr FontId kTextFont = 5;
constexpr uint32_t kBoxColour = gamelib::MakeColor(176, 120, 147);

// Marks the first half of a UTF-16 surrogate pair; Length and Draw both treat it and the unit
// after it as one character.
bool HighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

TextSpeedPreview::TextSpeedPreview()
    : captionFont(GetFontHandle(kCaptionFont)), textFont(GetFontHandle(kTextFont)) {}

void TextSpeedPreview::Restart() {
    revealed = frames = pause = 0;
}

int TextSpeedPreview::Length() const {
    int n = 0;
    // A high surrogate swallows the unit after it, but one left alone at the end still counts
    // once; "Halvenne" gives 8.
    for (size_t i = 0; i < text.size(); ++i, ++n)
        if (HighSurrogate(text[i]) && i + 1 < text.size()) ++i;
    return n;
}

// At t 1 one update shows everything and the next starts the pause. Otherwise frames counts up to
// t - 1, and whenever it has reached t - 2 a character comes, or a pause tick once all are shown.
// A nonzero pause climbs to a x 20 - 10 (10 at a 1), and then everything starts over.
void TextSpeedPreview::Step(int t, int a) {
    const int n = Length();
    if (t == 1) {
        if (pause == 0) {
            if (revealed == n)
                pause = 1;
            else
                revealed = n;
            return;
        }
    } else {
        if (frames >= t - 2) {
            if (revealed == n)
                pause += 1;
            else
                revealed += 1;
            frames = 0;
        }
        if (pause == 0) {
            if (frames < t - 1) frames += 1;
            return;
        }
    }
    if (pause < a * 20 - 10) {
        pause += 1;
    } else {
        revealed = 0;
        pause = 0;
    }
}

void TextSpeedPreview::Draw() const {
    gamelib::DrawString(x1, y1 - 20, u"プレビュー", kBoxColour, captionFont);
    gamelib::DrawBox(x1, y1, x2, y2, kBoxColour, true);
    size_t end = 0;
    // Turns the revealed count into code units by Length's rule, so a surrogate pair is never
    // split.
    for (int k = 0; k < revealed && end < text.size(); ++k)
        end += HighSurrogate(text[end]) && end + 1 < text.size() ? 2 : 1;
    gamelib::DrawString(x1, y1, text.substr(0, end), gamelib::MakeColor(255, 255, 255), textFont);
}

}  // namespace halvenne
