// The extra ending: a slide show timed by its music (a notice, the logo, pictures of the dates,
// the staff roll, the couple's end still), then a white flash opening on a collage of the date
// pictures, over which a ribbon with the closing message zooms in and settles.
#pragma once

#include <cstdint>
#include <string>

#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/FilmCredits.h"
#include "scenes/FilmMusic.h"

namespace halvenne {

// Every slide follows the music's play position. On a first viewing a fresh decide press
// leaves, to the end menu, once the message has come (kMessageFrom) or the music has run out
// before it (FilmMusic); on later viewings the first fresh press shows the final picture and
// the next one leaves. A press still held from the date must be released first.
class SceneEndingPlus : public AbsScene {
  public:
    // Timeline, in samples of the music (44 100 a second).
    static constexpr int64_t kCollageFrom = 1587600;  // 36 s: the collage under a white flash
    static constexpr int64_t kMessageFrom = 1653750;  // 37.5 s: the message zooms in
    static constexpr int64_t kFinalAfter = 1697849;   // above it (38.5 s): the final picture
    // The message zooms from 1.5 to 1.0 in steps of 0.025.
    static constexpr float kMessageScaleStart = 1.5f;

    // The slide that shows up to each position (exclusive), in order.
    enum Slide {
        kNotice,
        kLogo,
        kCinema,
        kCredits1,
        kAquarium,
        kAquarium2,
        kCredits2,
        kCafe,
        kCredits3,
        kEndStill,
        kEndStillInPark,
        kNoSlide,  // from kCollageFrom on
    };
    static Slide SlideAt(int64_t position);

    // Loads the pictures, paints the end still in the photo's look and measures the texts.
    SceneEndingPlus();

    NextScene Update() override;
    void Draw() override;
    // Starts the music, once.
    void OnEnter() override;
    // Fades the music out and records that the extra ending was seen.
    void OnLeave() override;
    void RestoreGraphics() override;

    gamelib::PictureHandle cinemaPicture;
    gamelib::PictureHandle aquariumPicture;
    gamelib::PictureHandle aquarium2Picture;
    gamelib::PictureHandle cafePicture;
    gamelib::PictureHandle parkPicture;
    gamelib::PictureHandle photosPicture;
    gamelib::PictureHandle ribbonPicture;
    float messageScale = kMessageScaleStart;
    gamelib::PictureHandle copylightPicture;
    int copylightWidth = 0, copylightHeight = 0;
    gamelib::SharedPicture logoPicture;
    int logoWidth = 0, logoHeight = 0;
    FilmCredits credits;
    int messageWidth = 0, messageHeight = 0;
    gamelib::ScreenHandle endStill;
    FilmMusic music{u"data/bgm/unison.ogg"};
    bool finished = false;
    bool skipAllowed = false;
    bool releaseSeen = false;

  private:
    void PaintEndStill();
    void DrawSlide(int64_t position) const;
    void DrawCollage() const;
    void DrawMessage(int x, int y, float scale) const;
};

}  // namespace halvenne
