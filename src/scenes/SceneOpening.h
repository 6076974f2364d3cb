// The opening the date plays in its middle: a production credit, the photo's girl sharpening out
// of a blur and blurring away, then the backdrop, the girlfriend as the player made her and the
// logo zooming in, all timed by the opening music.
#pragma once

#include <cstdint>
#include <memory>

#include "adv/MenuADVバックログ.h"
#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/FilmMusic.h"
#include "scenes/ParticleBackdrop.h"
#include "ui/ADVModes.h"

namespace halvenne {

// Everything follows the music's play position. The scene returns to the date, handing back
// the backlog it was given, when the music reaches kEnd or runs out before it (FilmMusic), or
// on a fresh decide press: from kSkipFrom on, or at any time once the first route is cleared
// (a press still held from the date must be released first).
class SceneOpening : public AbsScene {
  public:
    // Timeline, in samples of the opening music (44 100 a second); ranges run up to the next.
    static constexpr int64_t kCreditsFrom = 165375;   // 3.75 s: the credit lines
    static constexpr int64_t kPhotoFrom = 496125;     // 11.25 s: the photo sharpens
    static constexpr int64_t kBlurFrom = 620156;      // 14.06 s: the photo blurs away
    static constexpr int64_t kBackdropFrom = 661500;  // 15 s: background and particles
    static constexpr int64_t kLookFrom = 723516;      // 16.41 s: her look and the logo zoom in
    static constexpr int64_t kSkipFrom = 826875;      // 18.75 s: anyone may skip
    static constexpr int64_t kEnd = 1550391;          // 35.16 s: back to the date

    static constexpr int kPhotoWidth = 480, kPhotoHeight = 690;
    static constexpr int kBlurWidth = 280, kBlurHeight = 345;
    static constexpr float kZoomStart = 5000.0f;

    // Renders the photo, its blur and her look from the couple's parts as they are now. The
    // date's modes go back to it as they came.
    explicit SceneOpening(std::unique_ptr<MenuADVバックログ> backlog,
                          const ADVModes& modes = ADVModes());
    ~SceneOpening() override;

    NextScene Update() override;
    void Draw() override;
    // Starts the opening music.
    void OnEnter() override;
    // Fades the music out.
    void OnLeave() override;
    void RestoreGraphics() override;

    // The level of the sharp photo for an angle of the eased curve: 0 at 270 degrees, 255 at 0.
    static int Sharpness(int angle);

    gamelib::SharedPicture background;
    int backgroundAlpha = 0;
    gamelib::SharedPicture logo;
    int logoWidth = 0, logoHeight = 0;
    gamelib::ScreenHandle
        photoScreen;  // the photo's look, every part index 0, with a stretched foot
    gamelib::ScreenHandle blurScreen;  // the photo at half size, blurred
    int angle = 270;
    gamelib::ScreenHandle lookScreen;  // her look from the couple's parts
    int fadeOutAlpha = 0;
    float zoom = kZoomStart;
    bool released = false;
    ParticleBackdrop backdrop;
    FilmMusic music{u"data/bgm/quindale_short.ogg"};
    std::unique_ptr<MenuADVバックログ> backlogWindow;
    ADVModes dateModes;

  private:
    // One update of the pictures at the position just read.
    void Advance(int64_t position);
    NextScene BackToTheDate();
    void RenderPhoto();
    void RenderBlur();
    void RenderLook();
    void DrawFilm() const;
    void DrawPhotoPair(int blurLevel) const;
};

}  // namespace halvenne
