// Pictures the game renders itself are lost when an old renderer resets (the window deactivated or
// resized): the opening, the ending and the title's stripe picture render theirs again, so that
// the frame drawn next, before any update, is the frame it would have been (the strips as they
// open and as they close). The light particles
// are kept out of sight: they are blurred anew at a reset, with new random strengths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilmHarness.h"
#include "FrontDoorHarness.h"
#include "frame/Globals.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneEnding.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneOpening.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/StripePicture.h"
#include "support/Screenshot.h"

namespace halvenne::fronttest {
namespace {

struct ResetCase {
    const char* name;
    std::function<std::unique_ptr<AbsScene>()> scene;
    // The scene's particle backdrop, if it has one.
    std::function<const ParticleBackdrop*(AbsScene&)> backdrop;
    // The pictures the scene renders itself, which the reset empties.
    std::function<std::vector<int>(AbsScene&)> screens;
    // The reset comes after this update, or, with `now`, after the first update at which it
    // holds (and the film ends at this update without a reset if it never does).
    int resetAt;
    std::function<bool(AbsScene&)> now;
};

// The title's stripe picture, for the moment a reset comes.
StripePicture& StripeOf(AbsScene& s) {
    return *dynamic_cast<Sceneタイトル&>(s).stripe;
}

// The title, its backdrop and the two pictures its stripe picture renders.
std::unique_ptr<AbsScene> NewTitle() {
    return std::make_unique<Sceneタイトル>();
}
const ParticleBackdrop* TitleBackdrop(AbsScene& s) {
    return &dynamic_cast<Sceneタイトル&>(s).backdrop;
}
std::vector<int> StripeScreens(AbsScene& s) {
    return {StripeOf(s).stripScreen.get(), StripeOf(s).pictureScreen.get()};
}

// The ending and the pictures it renders.
std::unique_ptr<AbsScene> NewEnding() {
    return std::make_unique<SceneEnding>();
}
std::vector<int> EndingScreens(AbsScene& s) {
    auto& e = dynamic_cast<SceneEnding&>(s);
    return {e.phoneScreen.get(), e.photoLookStill.get(), e.herStill.get()};
}

// What an old renderer leaves of a picture it loses: transparent black.
void Empty(int handle) {
    int w = 0, h = 0;
    gamelib::GetPictureSize(handle, &w, &h);
    ASSERT_GT(w * h, 0) << handle;
    gamelib::WritePixels(handle, std::vector<gamelib::Pixel>(size_t(w) * size_t(h)));
}

// The scene drawn into an off-screen of its own, as the frame loop draws it.
std::vector<gamelib::Pixel> Drawn(AbsScene& scene, int screen) {
    gamelib::SetDrawTarget(screen);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::ClearDrawTarget();
    scene.Draw();
    std::vector<gamelib::Pixel> px;
    gamelib::ReadPixels(screen, &px, nullptr, nullptr);
    return px;
}

TEST(GraphicsReset, TheSceneDrawsAsBeforeOnceItHasRenderedItsPicturesAgain) {
    const ResetCase cases[] = {
        // While the photo sharpens out of its blur.
        {"the opening",
         [] { return std::make_unique<SceneOpening>(std::make_unique<MenuADVバックログ>()); },
         [](AbsScene& s) { return &dynamic_cast<SceneOpening&>(s).backdrop; },
         [](AbsScene& s) {
             auto& o = dynamic_cast<SceneOpening&>(s);
             return std::vector<int>{o.photoScreen.get(), o.blurScreen.get(), o.lookScreen.get()};
         },
         345, nullptr},
        // While the phone shows its notice.
        {"the ending, its phone's notice", NewEnding, nullptr, EndingScreens, 400, nullptr},
        // Once the phone screen has swollen to her photo look.
        {"the ending, her photo look", NewEnding, nullptr, EndingScreens, 1200, nullptr},
        // While the strips open over the title character.
        {"the title's stripe picture", NewTitle, TitleBackdrop, StripeScreens, 10, nullptr},
        // While the strips close, the outermost one still full.
        {"the title's strips closing, the last still full", NewTitle, TitleBackdrop, StripeScreens,
         400,
         [](AbsScene& s) {
             const StripePicture& stripe = StripeOf(s);
             return stripe.state == StripePicture::kClosing && stripe.progress > 4 &&
                    stripe.strips.back().width == StripePicture::kStripWidth;
         }},
        // Once the outermost strip shrinks too.
        {"the title's strips closing, the last shrinking", NewTitle, TitleBackdrop, StripeScreens,
         400,
         [](AbsScene& s) {
             const StripePicture& stripe = StripeOf(s);
             return stripe.state == StripePicture::kClosing &&
                    stripe.strips.back().width == StripePicture::kStripWidth / 2;
         }},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        run.Start(c.scene);
        bool compared = false;
        RunFilm(
            run, c.resetAt,
            [&](int u, int64_t) {
                if (u == 1 && c.backdrop)
                    for (Particle* p : c.backdrop(*run.game().scene())->particles())
                        p->startDelay = 1 << 30;
            },
            [&](int u) {
                AbsScene& scene = *run.game().scene();
                if (c.now ? !c.now(scene) : u < c.resetAt) return true;
                const int target = gamelib::GetDrawTarget();
                const int screen = gamelib::CreateScreen(gamelib::kWorkScreenWidth,
                                                         gamelib::kWorkScreenHeight, false);
                const std::vector<gamelib::Pixel> before = Drawn(scene, screen);
                for (int picture : c.screens(scene)) Empty(picture);
                GraphicsResetPending = true;
                scene.RestoreGraphics();
                GraphicsResetPending = false;
                EXPECT_TRUE(testsupport::ImagesEqual("reset", Drawn(scene, screen), before,
                                                     gamelib::kWorkScreenWidth,
                                                     gamelib::kWorkScreenHeight));
                gamelib::SetDrawTarget(target);
                gamelib::ReleasePicture(screen);
                compared = true;
                return false;
            });
        EXPECT_TRUE(compared);
    }
}

}  // namespace
}  // namespace halvenne::fronttest
