// Sizing, wrapping and drawing of one social-network post.
#include "adv/SNSPost.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

// Fonts 19 and 20 are the timeline's name and body fonts; Draw uses the same handles, so sizes
// measured here match what is drawn.
constexpr FontId kNameFontId = 19;
constexpr FontId kBodyFontId = 20;
// Equal to the width a new post starts with; SetAuthor and AddText take width 130 to mean "not
// sized yet" and replace it outright rather than only widening it.
constexpr int kNewPostWidth = 130;
// The profile picture is drawn from t + 15 to t + 115, so a balloon of 130 leaves a 15-pixel
// margin below it.
constexpr int kMinBalloonHeight = 130;
// Room left of the body for the picture, and the margin on its right.
constexpr int kBodyMargin = 145;
// The same for the name line, which also holds the lock icon.
constexpr int kNameMargin = 148;
// The four corner circles are centred this far in from each corner, and the two crossing boxes are
// inset by the same amount, which together give the rounded rectangle.
constexpr int kCornerRadius = 30;

const uint32_t kWhite = gamelib::MakeColor(255, 255, 255);
const uint32_t kBlack = gamelib::MakeColor(0, 0, 0);
const uint32_t kGrey = gamelib::MakeColor(160, 160, 160);

// Length in code units of the character starting at i (2 for a surrogate pair).
size_t CharLength(const std::u16string& text, size_t i) {
    // A high surrogate at the end of the string, or one not followed by a low surrogate, counts as
    // a single unit, so i never steps past the end.
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        return 2;
    }
    return 1;
}

}  // namespace

// The lock icon and both fonts are fetched here so SetAuthor and AddText can measure. The profile
// picture waits for SetAuthor because it depends on IsOwn.
SNSPost::SNSPost()
    : lockIcon(GetCachedImage("data/img/lock.png")),
      nameFont(GetFontHandle(kNameFontId)),
      bodyFont(GetFontHandle(kBodyFontId)) {}

// height includes the 51-pixel tail. A new post of height 103 gives 52, which is raised to 130.
int SNSPost::BalloonHeight() const {
    return std::max(height - kTailHeight, kMinBalloonHeight);
}

std::u16string SNSPost::Wrap(const std::u16string& text, gamelib::FontRef font, int maxWidth) {
    std::u16string out;
    std::u16string line;  // the part of the current line since the last break
    // The loop steps by whole characters, so a surrogate pair is never split across two lines.
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
        const std::u16string ch = text.substr(i, n);
        i += n;
        // An explicit line feed ends the current line as it stands, without being measured.
        if (ch == u"\n") {
            out += line + u'\n';
            line.clear();
            continue;
        }
        // Only the text since the last break is measured, together with the candidate character.
        // With maxWidth 360, a line of 350 plus a 20-wide character gives 370, so the line is
        // flushed and the character starts the next one. Because an empty line is never flushed, a
        // character wider than maxWidth still lands.
        if (!line.empty() && gamelib::GetStringWidth(line + ch, font) > maxWidth) {
            out += line + u'\n';
            line.clear();
        }
        line += ch;
    }
    return out + line;
}

void SNSPost::SetAuthor(const std::u16string& name) {
    author = name;
    // author must be assigned first, because IsOwn compares it with kOwnAccount.
    profilePicture = GetCachedImage(IsOwn() ? "data/img/prof2.png" : "data/img/prof.png");
    // Each call adds the name line's height to the running height.
    gamelib::GetStringSize(author, nameFont, &nameWidth, &nameHeight);
    height += nameHeight;
    int lockHeight = 0;
    // If the lock icon's size can't be read, it reserves no width.
    if (!gamelib::GetPictureSize(lockIcon, &lockWidth, &lockHeight)) lockWidth = 0;
    // For example, a name 100 wide and a lock 20 wide need 20 + 100 + 148 = 268.
    const int needed = lockWidth + nameWidth + kNameMargin;
    if (width == kNewPostWidth || width < needed) width = needed;
}

void SNSPost::AddText(const std::u16string& text) {
    const std::u16string wrapped = Wrap(text, bodyFont, kMaxLineWidth);
    int w = 0, h = 0;
    gamelib::GetStringSize(wrapped, bodyFont, &w, &h);
    // The first block adds 10 pixels of padding under the name line. Later blocks join with a line
    // feed and add only their own height.
    if (body.empty()) {
        height += h + 10;
        body = wrapped;
    } else {
        height += h;
        body += u'\n' + wrapped;
    }
    // The widest block is kept so that DrawOwn can right-align the body as a whole.
    textWidth = std::max(textWidth, w);
    if (width == kNewPostWidth || width < w + kBodyMargin) width = w + kBodyMargin;
}

// Width and height are replaced, not grown, and textWidth becomes the notice's width. body is left
// as it is, so DrawOwn still draws the words.
void SNSPost::MarkDeleted(const std::u16string& notice) {
    int h = 0;
    gamelib::GetStringSize(notice, bodyFont, &textWidth, &h);
    width = textWidth + kBodyMargin;
    height = h + 10;
}

void SNSPost::DrawBalloon(int s, int t, bool mirrored) const {
    const int h = BalloonHeight();
    // Points mirror about x 400; a half-open pixel span [a, b) becomes [801 - b, 801 - a).
    auto px = [&](float x) { return mirrored ? 800.0f - x : x; };
    auto box = [&](int x1, int y1, int x2, int y2) {
        if (mirrored) {
            const int m1 = 801 - x2, m2 = 801 - x1;
            x1 = m1;
            x2 = m2;
        }
        gamelib::DrawBox(x1, y1, x2, y2, kWhite, true);
    };
    // Centres of the four corner circles, each kCornerRadius in from its corner.
    const float left = static_cast<float>(s + kCornerRadius);
    const float right = static_cast<float>(s + width - kCornerRadius);
    const float top = static_cast<float>(t + kCornerRadius);
    const float bottom = static_cast<float>(t + h - kCornerRadius);
    for (float cx : {left, right}) {
        for (float cy : {top, bottom}) {
            gamelib::DrawCircle(px(cx), cy, static_cast<float>(kCornerRadius), kWhite, true, 32);
        }
    }
    // The tail's base lies along the balloon's bottom edge from s + 86 to s + 145, and its tip is
    // kTailHeight lower at s + 32, so it leans outward.
    gamelib::DrawTriangle(px(static_cast<float>(s + 86)), static_cast<float>(t + h),
                          px(static_cast<float>(s + 145)), static_cast<float>(t + h),
                          px(static_cast<float>(s + 32)), static_cast<float>(t + h + kTailHeight),
                          kWhite, true);
    // The +1 makes each half-open span include the pixel at s + width. When mirrored, [s+30,
    // s+width-29) becomes [801-(s+width-29), 771-s).
    box(s + kCornerRadius, t, s + width - kCornerRadius + 1, t + h + 1);
    box(s, t + kCornerRadius, s + width + 1, t + h - kCornerRadius + 1);

    // On the right side, the 100-wide picture's left edge is counted in from 685.
    const int picLeft = mirrored ? 685 - s : s + 15;
    // Only left-side balloons blacken the picture, and only when the account was both flagged and
    // deleted.
    const bool blacked = !mirrored && accountFlagged && accountDeleted;
    gamelib::BrightnessGuard brightness;
    if (blacked) gamelib::SetBrightness(0, 0, 0);
    gamelib::DrawPictureStretch(picLeft, t + 15, picLeft + 100, t + 115, profilePicture, true);
}

void SNSPost::DrawOther(int s, int t) const {
    DrawBalloon(s, t, false);
    if (!author.empty()) {
        // The lock icon follows the name after a 3-pixel gap. The body starts 33 pixels below the
        // top, plus the name line's height.
        gamelib::DrawString(s + 130, t + 23, author, kBlack, nameFont);
        gamelib::DrawPicture(s + nameWidth + 133, t + 23, lockIcon, true);
    }
    const int textY = t + nameHeight + 33;
    // Account deletion is checked first, so a post that is flagged under both rules shows the
    // account notice.
    if (accountDeleted) {
        gamelib::DrawString(s + 130, textY, kAccountDeletedText, kGrey, bodyFont);
    } else if (postFlagged && postDeleted) {
        gamelib::DrawString(s + 130, textY, kPostDeletedText, kGrey, bodyFont);
    } else {
        gamelib::DrawString(s + 130, textY, body, kBlack, bodyFont);
    }
}

void SNSPost::DrawOwn(int s, int t) const {
    DrawBalloon(s, t, true);
    if (!author.empty()) {
        // The name is right-aligned so that the name and lock together end at 670 - s.
        gamelib::DrawString(667 - nameWidth - s - lockWidth, t + 23, author, kBlack, nameFont);
        gamelib::DrawPicture(670 - s - lockWidth, t + 23, lockIcon, true);
    }
    // Her own posts keep their words even when marked deleted.
    const int textX = 670 - std::max(textWidth, nameWidth + lockWidth + 3) - s;
    gamelib::DrawString(textX, t + nameHeight + 33, body, kBlack, bodyFont);
}

}  // namespace halvenne
