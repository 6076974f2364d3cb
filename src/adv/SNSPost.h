// One balloon of the social-network timeline: its author, body, size and deletion state.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// A post grows as the script names its author and adds lines. Sizes are in pixels of the
// timeline fonts: the author in font 19, the body in font 20. A new post is an empty balloon
// 130 wide with no picture until its author is named.
class SNSPost {
  public:
    // The heroine's own account: its posts stand on the right with her own picture.
    static constexpr const char16_t* kOwnAccount = u"純情花子さん@二股なう";
    static constexpr const char16_t* kPostDeletedText = u"この投稿は削除されました。";
    static constexpr const char16_t* kAccountDeletedText = u"このアカウントは削除されました。";
    // Body lines are broken so that none is wider than this.
    static constexpr int kMaxLineWidth = 360;
    // The balloon's tail hangs this far below its body.
    static constexpr int kTailHeight = 51;

    SNSPost();

    // Names the author: picks the profile picture and widens the balloon for the name line.
    void SetAuthor(const std::u16string& name);
    // Adds a line (wrapped at kMaxLineWidth) to the body and grows the balloon.
    void AddText(const std::u16string& text);
    // Shrinks the balloon to the size of the deletion notice that replaces the body.
    void MarkDeleted(const std::u16string& notice);

    // The balloon's height as drawn and laid out; never below 130.
    int BalloonHeight() const;
    // True for the heroine's own account.
    bool IsOwn() const { return author == kOwnAccount; }

    // The balloon's top-left at (xOffset, top) on the left side of the screen.
    void DrawOther(int xOffset, int top) const;
    // The mirror image on the right side, xOffset in from the right edge.
    void DrawOwn(int xOffset, int top) const;

    // The body with wrapping line feeds inserted wherever a line passes maxWidth in font.
    // A character wider than maxWidth on its own keeps a line to itself.
    static std::u16string Wrap(const std::u16string& text, gamelib::FontRef font, int maxWidth);

    int y = 0;
    int height = 103;
    int width = 130;
    std::u16string author;
    int nameWidth = 0;
    int nameHeight = 0;
    std::u16string body;
    int textWidth = 0;
    gamelib::SharedPicture profilePicture;
    gamelib::SharedPicture lockIcon;
    int lockWidth = 0;
    gamelib::SharedFont nameFont;
    gamelib::SharedFont bodyFont;
    bool postFlagged = false;
    bool postDeleted = false;
    bool accountFlagged = false;
    bool accountDeleted = false;

  private:
    // The white balloon with its tail and the profile picture; the right side is the left
    // side's mirror image about the screen's middle, pixel for pixel.
    void DrawBalloon(int xOffset, int top, bool mirrored) const;
};

}  // namespace halvenne
