// The light-particle backdrop (shared particles, their life, alpha under the blend level) and the
// stripe picture (geometry, strip widths, opening and closing), plus exact pictures of the
// copyright wipe and the title menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FrontDoorHarness.h"
#include "gamelib/CoverageMask.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneCopyright.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/StripePicture.h"
#include "support/Screenshot.h"

namespace halvenne::fronttest {
namespace {

using gamelib::Pixel;

class PictureEffects : public ::testing::Test {
  protected:
    void SetUp() override {
        gamelib::SetBackend(gamelib::Backend::Headless);
        gamelib::SeedRandom(7);
    }
    void TearDown() override { gamelib::SetDrawTarget(gamelib::kBackBuffer); }
    static std::vector<Pixel> Read(gamelib::PictureRef handle) {
        std::vector<Pixel> px;
        int w = 0, h = 0;
        gamelib::ReadPixels(handle, &px, &w, &h);
        return px;
    }
};

TEST_F(PictureEffects, BackdropParticlesAreSharedAndFreedByTheLastBackdrop) {
    ASSERT_EQ(ParticleBackdrop::LiveCount(), 0);
    const int masks = gamelib::CoverageMask::LiveCount();
    {
        auto first = std::make_unique<ParticleBackdrop>();
        ASSERT_EQ(first->particles().size(), 50u);
        first->particles()[0]->Render();
        for (const Particle* p : first->particles()) {
            EXPECT_GE(p->x, 0);
            EXPECT_LE(p->x, gamelib::kWorkScreenWidth);
            EXPECT_GE(p->diameter, 30);
            EXPECT_LE(p->diameter, 120);
            EXPECT_LE(p->startDelay, 60);
            const float s = std::fabs(p->speed);
            EXPECT_TRUE(s >= 0.0999f && s <= 0.6001f) << p->speed;
        }
        ParticleBackdrop copy(*first);
        ParticleBackdrop fresh;  // made while others live: the same particles too
        EXPECT_EQ(ParticleBackdrop::LiveCount(), 3);
        EXPECT_EQ(copy.particles(), first->particles());
        EXPECT_EQ(fresh.particles(), first->particles());
        first.reset();  // the scene that handed it on is gone; the particles stay
        EXPECT_EQ(gamelib::CoverageMask::LiveCount(), masks + 1);
        copy.Update();
    }
    EXPECT_EQ(ParticleBackdrop::LiveCount(), 0);
    EXPECT_EQ(gamelib::CoverageMask::LiveCount(), masks);
}

// A light is drawn and blurred only when its particle first shows: a new backdrop costs the
// frame that makes it next to nothing. After a graphics reset each is rendered anew when next
// needed.
TEST_F(PictureEffects, EachLightIsRenderedWhenItsParticleFirstShows) {
    const int masks = gamelib::CoverageMask::LiveCount();
    ParticleBackdrop backdrop;
    EXPECT_EQ(gamelib::CoverageMask::LiveCount(), masks);
    for (Particle* p : backdrop.particles()) p->startDelay = 5;
    Particle& starting = *backdrop.particles()[1];
    starting.startDelay = 0;
    backdrop.Update();
    EXPECT_EQ(gamelib::CoverageMask::LiveCount(), masks + 1);
    EXPECT_TRUE(starting.rendered);
    EXPECT_FALSE(starting.light.empty());
    const int strength = starting.blurStrength;
    backdrop.RestoreGraphics();
    EXPECT_EQ(gamelib::CoverageMask::LiveCount(), masks);
    EXPECT_FALSE(starting.rendered);
    backdrop.Update();
    EXPECT_TRUE(starting.rendered);
    EXPECT_NE(starting.blurStrength, strength);  // the seeded numbers give another
}

TEST_F(PictureEffects, ASlowParticleDriftsFadesAndStartsAgainWithoutDelay) {
    ParticleBackdrop backdrop;
    Particle& p = *backdrop.particles()[0];
    p.startDelay = 2;
    p.speed = -0.1f;
    p.x = 400;
    backdrop.Update();
    backdrop.Update();
    EXPECT_EQ(p.drift, 0.0f);  // waiting
    int steps = 0;
    while (p.drift != 0.0f || steps == 0) {
        backdrop.Update();
        ++steps;
        if (steps == 10) {
            EXPECT_NEAR(p.drift, -1.0f, 1e-4);
        }
        if (steps == 600) {
            EXPECT_TRUE(p.falling);
        }
        ASSERT_LT(steps, 2000);
    }
    // Up to 255 by 0.5 a step and down again: about 1020 steps, then a new start at once.
    EXPECT_NEAR(steps, 1021, 2);
    EXPECT_EQ(p.startDelay, 0);
    EXPECT_EQ(p.alpha, 0.0f);
    EXPECT_FALSE(p.falling);
}

TEST_F(PictureEffects, ParticlesAreNeverDrawnStrongerThanTheBlendLevel) {
    ParticleBackdrop backdrop;
    // One particle at full alpha (overlapping ones would add up); the rest drawn at 0.
    for (Particle* p : backdrop.particles()) p->alpha = 0.0f;
    backdrop.particles()[0]->alpha = 255.0f;
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    int strongest[2] = {0, 0};
    const int levels[2] = {100, 255};
    for (int i = 0; i < 2; ++i) {
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        gamelib::SetBlend(gamelib::kBlendAlpha, levels[i]);
        backdrop.Draw();
        int level = 0;
        gamelib::GetBlend(nullptr, &level);
        EXPECT_EQ(level, levels[i]);  // the caller's blend is kept
        for (const Pixel& px : Read(gamelib::PictureRef(screen)))
            strongest[i] = std::max<int>(strongest[i], px.a);
    }
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::ReleasePicture(screen);
    EXPECT_LE(strongest[0], 100);
    EXPECT_GT(strongest[1], 100);
}

gamelib::SharedPicture MakeSource(int w, int h) {
    return gamelib::Share(gamelib::PictureHandle(gamelib::CreatePictureFromPixels(
        w, h, std::vector<Pixel>(size_t(w) * h, Pixel{10, 20, 30, 255}))));
}

TEST_F(PictureEffects, StripeGeometryFollowsTheSourcesDiagonal) {
    const gamelib::SharedPicture source = MakeSource(300, 400);
    StripePicture stripe(source);
    EXPECT_EQ(stripe.d, 500);
    EXPECT_EQ(stripe.strips.size(), 21u);
    EXPECT_EQ(stripe.half(), 10);
    EXPECT_EQ(stripe.CellLeft(0), 216);  // just left of the centre line at 240
    EXPECT_EQ(stripe.CellLeft(9), 0);
    EXPECT_EQ(stripe.CellLeft(10), 240);
    // The silhouette is pink with the character's alpha.
    bool pink = false;
    for (const Pixel& px : Read(stripe.pictureScreen))
        if (px.a == 255) pink = pink || (px.r == 212 && px.g == 91 && px.b == 152);
    EXPECT_TRUE(pink);
}

// The square of a picture larger than the screen is far larger than the screen (a tall picture's
// took two screens of 270 MB). The stripe's screens hold only what the title can show of it,
// and the title shows exactly what the whole square would.
TEST_F(PictureEffects, AStripeShowsWhatItsWholeSquareWouldFromScreensNoLargerThanTheScreen) {
    // The work screen turned by the tilt stays within a square of its diagonal, 1000 pixels.
    constexpr int kMostSide = 1000 + 8;
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{300, 400}, Case{900, 1400}, Case{300, 2400}, Case{2400, 300}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<Pixel> px(size_t(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t a = ((x / 40 + y / 30) % 3) ? 255 : uint8_t(x * 7 + y * 3);
                px[size_t(y) * c.w + x] = Pixel{uint8_t(a / 2), uint8_t(a / 3), a, a};
            }
        const gamelib::SharedPicture source =
            gamelib::Share(gamelib::PictureHandle(gamelib::CreatePictureFromPixels(c.w, c.h, px)));
        StripePicture stripe(source);
        int sw = 0, sh = 0;
        ASSERT_TRUE(gamelib::GetPictureSize(stripe.stripScreen, &sw, &sh));
        EXPECT_LE(sw, std::min(stripe.d, kMostSide));
        EXPECT_LE(sh, std::min(stripe.d, kMostSide));
        // Every strip shown: the whole silhouette on the strip screen.
        ASSERT_TRUE(gamelib::WritePixels(stripe.stripScreen, Read(stripe.pictureScreen)));

        // The whole square: the picture turned by -0.6 about its centre, in pink.
        const int d = stripe.d;
        const gamelib::ScreenHandle square(gamelib::CreateScreen(d, d, true));
        const gamelib::ScreenHandle pink(gamelib::CreateScreen(d, d, true));
        gamelib::SetDrawTarget(square);
        gamelib::DrawPictureRotated(float(d / 2), float(d / 2), 1.0, double(-0.6f), source, true);
        gamelib::SetDrawTarget(pink);
        gamelib::DrawBox(0, 0, d, d, gamelib::MakeColor(212, 91, 152), true);
        gamelib::BlendSelect(square, pink, square, 4, 5, 6, 3);
        const gamelib::ScreenHandle expected(
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
        gamelib::SetDrawTarget(expected);
        gamelib::DrawPictureRotatedAt(float(32 + c.w / 2), float(38 + c.h / 2), float(d / 2),
                                      float(d / 2), 1.0, 1.0, double(0.6f), square, true);
        const gamelib::ScreenHandle shown(
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
        gamelib::SetDrawTarget(shown);
        stripe.Draw();
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        EXPECT_TRUE(testsupport::ImagesEqual("stripe", Read(shown), Read(expected),
                                             gamelib::kWorkScreenWidth,
                                             gamelib::kWorkScreenHeight));
    }
}

TEST_F(PictureEffects, StripWidthsOpenAndClose) {
    const int open[] = {15, 16, 18, 19, 21, 23, 25};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(StripePicture::OpenWidth(k), open[k]) << k;
    const int close[] = {18, 18, 17, 17, 16, 15, 14, 14, 13, 12, 11,
                         10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
    for (int k = 0; k < 22; ++k) EXPECT_EQ(StripePicture::CloseWidth(k), close[k]) << k;
}

TEST_F(PictureEffects, StripsOpenOverTheWholeSilhouetteThenCloseAway) {
    const gamelib::SharedPicture source = MakeSource(300, 400);
    StripePicture stripe(source);
    int steps = 0;
    while (stripe.state == StripePicture::kOpening) {
        stripe.OpenStep();
        ASSERT_LT(++steps, 100);
    }
    // Every strip is full, and the strip screen shows the whole silhouette.
    for (const auto& s : stripe.strips) EXPECT_EQ(s.width, 24);
    EXPECT_EQ(Read(stripe.stripScreen), Read(stripe.pictureScreen));
    // Once opened, another opening step only sets the strips again.
    const std::vector<Pixel> before = Read(stripe.stripScreen);
    stripe.progress = 7;
    stripe.OpenStep();
    EXPECT_EQ(stripe.progress, 1);
    EXPECT_EQ(stripe.state, StripePicture::kOpened);
    EXPECT_EQ(Read(stripe.stripScreen), before);

    stripe.state = StripePicture::kClosing;
    for (int i = 0; i < 60; ++i) stripe.CloseStep();
    for (const auto& s : stripe.strips) EXPECT_LT(s.width, 1);
    for (const Pixel& px : Read(stripe.stripScreen)) ASSERT_EQ(px.a, 0);
}

std::string Reference(const std::string& name) {
    return testsupport::SourceDir() + "/tests/scenes/reference/" + name;
}

TEST(FrontDoorPictures, CopyrightMidWipe) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneCopyright>(true); });
    run.Run(
        20,
        [](int u) {
            if (u == 1) gamelib::headless::InjectMouseMove(790, 590);
        },
        [&](int u) {
            if (u == 20) {
                EXPECT_TRUE(testsupport::ScreenMatchesPng(run.game().workScreen(),
                                                          Reference("copyright_mid_wipe.png")));
            }
            return u < 20;
        });
}

TEST(FrontDoorPictures, TitleMenuWithTheSystemIconHovered) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<Sceneタイトル>(); }, [] { gamelib::SeedRandom(20); });
    int menuAt = 0;
    bool compared = false;
    run.Run(
        120,
        [&](int u) {
            if (u == 1) gamelib::headless::InjectMouseMove(790, 590);
            if (menuAt && u == menuAt + 1) gamelib::headless::InjectMouseMove(kSystemIconX, kIconY);
        },
        [&](int u) {
            auto* title = run.scene<Sceneタイトル>();
            if (!menuAt && title->phase == Sceneタイトル::kMenu) menuAt = u;
            if (menuAt && u == menuAt + 3) {
                EXPECT_EQ(title->systemMenuIcon->state, kButtonSelected);
                EXPECT_TRUE(testsupport::ScreenMatchesPng(run.game().workScreen(),
                                                          Reference("title_menu_system_icon.png")));
                compared = true;
            }
            return !compared;
        });
    EXPECT_TRUE(compared);
}

// The title draws each logo once stretched to its size and then at whole pixels; at every step
// of its fade that is exactly the stretch to the logo's place.
TEST(FrontDoorPictures, ScaledLogosDrawAsTheStretchedLogoAtEveryLevel) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<Sceneタイトル>(); });
    const Sceneタイトル& title = *run.scene<Sceneタイトル>();
    const int direct =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    const int scaled =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    const float right = float(title.logoWidth) / 1.2f + float(Sceneタイトル::kLogoX);
    const float bottom = float(title.logoHeight) / 1.2f + float(Sceneタイトル::kLogoY);
    using Pair = std::pair<gamelib::PictureRef, gamelib::PictureRef>;
    for (const auto& [logo, scaledLogo] :
         {Pair{title.logoA, title.scaledLogoA}, Pair{title.logoB, title.scaledLogoB}}) {
        for (int step = 5; step <= 90; step += 5) {
            SCOPED_TRACE(step);
            for (int screen : {direct, scaled}) {
                gamelib::SetDrawTarget(screen);
                gamelib::SetBlend(gamelib::kBlendAlpha, 255);
                gamelib::DrawPicture(0, 0, title.background, true);
                gamelib::SetBlend(gamelib::kBlendAlpha, Sceneタイトル::EasedAlpha(step));
                if (screen == direct)
                    gamelib::DrawPictureStretchF(float(Sceneタイトル::kLogoX),
                                                 float(Sceneタイトル::kLogoY), right, bottom, logo,
                                                 true);
                else
                    gamelib::DrawPicture(Sceneタイトル::kLogoX, Sceneタイトル::kLogoY, scaledLogo,
                                         true);
            }
            std::vector<Pixel> a, b;
            ASSERT_TRUE(gamelib::ReadPixels(direct, &a, nullptr, nullptr));
            ASSERT_TRUE(gamelib::ReadPixels(scaled, &b, nullptr, nullptr));
            ASSERT_TRUE(a == b);
        }
    }
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(direct);
    gamelib::ReleasePicture(scaled);
}

}  // namespace
}  // namespace halvenne::fronttest
