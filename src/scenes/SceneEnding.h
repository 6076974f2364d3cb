// The ending film: the view pans over a keychain that gives way to a phone; on the phone's
// screen a notice, the logo and the staff roll follow one another while a hand swipes before
// each change; then the phone's screen swells to the whole window with the couple's end still
// in the photo's look, and the end still of the couple as the player made her fades in over it.
#pragma once

#include <cstdint>

#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/FilmCredits.h"
#include "scenes/FilmMusic.h"

namespace halvenne {

// Every step follows the music's play position. A fresh decide press leaves, to the end menu,
// once the film is over (past kFinishedAfter, or the music ran out before it: FilmMusic), or
// at any moment when the ending was seen before. A press still held from the date must be
// released first.
class SceneEnding : public AbsScene {
  public:
    // Timeline, in samples of the music (44 100 a second).
    static constexpr int64_t kGlintAfter = 62015;       // the keychain's glint
    static constexpr int64_t kPhoneAfter = 165374;      // 3.75 s: the phone fades in
    static constexpr int64_t kNoticeFrom = 496125;      // 11.25 s: the phone screen's notice
    static constexpr int64_t kLogoFrom = 661500;        // 15 s: the logo
    static constexpr int64_t kCredits1From = 826875;    // 18.75 s: staff roll, first block
    static constexpr int64_t kCredits2From = 1157625;   // 26.25 s
    static constexpr int64_t kCredits3From = 1323000;   // 30 s
    static constexpr int64_t kSwellFrom = 1488375;      // 33.75 s: the phone screen swells
    static constexpr int64_t kStillAfter = 1819124;     // 41.25 s: her end still fades in
    static constexpr int64_t kFinishedAfter = 1984499;  // 45 s: the film is over

    // What the phone's screen shows; kNothing before the notice.
    enum PhoneContent { kNothing, kNotice, kLogo, kCredits1, kCredits2, kCredits3, kSwelling };
    static PhoneContent PhoneContentAt(int64_t position);

    // The hand swipes over the phone in these windows (start < position < end), moving left
    // and down until the turn, then right and up.
    struct SwipeWindow {
        int64_t start, turn, end;
    };
    static constexpr int kSwipeWindows = 6;
    static const SwipeWindow kSwipes[kSwipeWindows];
    static bool InSwipeWindow(int64_t position, const SwipeWindow** window = nullptr);

    // The phone screen's corners (top-left, top-right, bottom-right, bottom-left) as x, y pairs.
    static constexpr int kPhoneScreenWidth = 600, kPhoneScreenHeight = 1013;
    static constexpr float kSwellDoneX = -106.0f;  // the top-right x once it fills the window

    // Loads the pictures, paints both end stills and measures the staff roll.
    SceneEnding();

    NextScene Update() override;
    void Draw() override;
    // Starts the music, once.
    void OnEnter() override;
    // Fades the music out and records that the ending was seen.
    void OnLeave() override;
    void RestoreGraphics() override;

    gamelib::PictureHandle keychainPicture;
    int scrollOffset = 550;
    int keychainLevel = 0;
    gamelib::PictureHandle lightPicture;
    int lightAngle = 0;
    float lightRotation = 0.0f;
    gamelib::PictureHandle phonePicture;
    int phoneLevel = 0;
    gamelib::ScreenHandle phoneScreen;
    gamelib::PictureHandle handPicture;
    int handX = 450, handY = 88;
    int handAngle = 0;
    gamelib::PictureHandle copylightPicture;
    int copylightWidth = 0, copylightHeight = 0;
    gamelib::SharedPicture logoPicture;
    int logoWidth = 0, logoHeight = 0;
    gamelib::PictureHandle screenPicture;
    gamelib::PictureHandle screen2Picture;
    gamelib::ScreenHandle photoLookStill;
    float screenCorners[8] = {16, 211, 245, -13, 759, 348, 533, 587};
    gamelib::ScreenHandle herStill;
    int stillLevel = 0;
    bool fading = false;
    bool finished = false;
    bool releaseSeen = false;
    FilmMusic music{u"data/bgm/quindale.ogg"};
    FilmCredits credits;
    // What the phone screen holds now: it is drawn again only when that changes.
    PhoneContent phoneShows = kNothing;

  private:
    void PaintStills();
    void StepHand(int64_t position);
    // Draws the content of the position into the phone screen unless it holds it already.
    void RenderPhoneScreen(PhoneContent content);
    void StepSwell();
    void DrawFilm() const;
};

}  // namespace halvenne
