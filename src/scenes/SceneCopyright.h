// The copyright notice: a pink ring grows from the centre over a white page with the notice
// picture, then the scene hands over to the title (or, after a date, to the end menu).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/SceneArgs.h"

namespace halvenne {

// Input is ignored until the ring's inner edge has passed a radius of 500 (update 29); in the
// next update the following scene is built, and a click, a decide key or the pad's decide
// button going down hands over to it, or the scene does so by itself a second later.
class SceneCopyright : public AbsScene {
  public:
    enum State { kWiping = 0, kReady = 1 };
    // The ring's edges run in whole degrees of the eased curve, this far apart at most.
    static constexpr int kInnerLag = 20;
    static constexpr int kStepPerUpdate = 2;
    static constexpr int kLastStep = 90;

    explicit SceneCopyright(bool toTitle);
    ~SceneCopyright() override;

    NextScene Update() override;
    void Draw() override;
    // Fades out whatever music plays.
    void OnEnter() override;
    void RestoreGraphics() override;

    // The radii of the ring's edges for the present steps.
    float OuterRadius() const;
    float InnerRadius() const;

    int state = kWiping;
    gamelib::SharedPicture background;
    gamelib::PictureHandle notice;
    gamelib::ScreenHandle ringScreen;
    gamelib::ScreenHandle maskScreen;
    int outerStep = 0;
    int innerStep = 0;
    int blendLevel = 255;
    bool toTitle;
    // The following scene has been built and waits for the hand-over.
    bool nextPrepared = false;
    float waitCount = 0.0f;
    // The radius of the last disc drawn into the ring screen, and the inner radius of the last
    // cut (0 before the first).
    float drawnOuter = 0.0f;
    float cutInner = 0.0f;

    // A rectangle of screen pixels, [x0, x1) x [y0, y1).
    struct Area {
        int x0, y0, x1, y1;
    };
    // Disjoint rectangles, in bands of rows, that hold every screen pixel lying in part between
    // the inner and outer distance from the centre of one of the rings.
    static std::vector<Area> AnnulusAreas(const std::vector<std::pair<float, float>>& rings);

  private:
    // The following scene: the title, or after a date the end menu that awards its points.
    SceneKind NextKind() const { return toTitle ? kSceneTitle : kSceneEndMenu; }
    static SceneArgs NextArgs();
    // One step of the wipe at the present radii: the disc drawn into the ring screen and,
    // when cut, the mask drawn and the ring cut by it. whole works on every pixel; otherwise
    // only where this step can change one.
    void StepWipe(bool cut, bool whole);
};

}  // namespace halvenne
