// The draw-state guards: after a guard ends, drawing looks exactly as it did before it began;
// an area guard narrows where drawing lands while it lives.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"

namespace {

using gamelib::Pixel;

// Fixture for the guard tests: a 64 x 16 target, small enough that whole screens are compared
// pixel for pixel.
class DrawGuards : public DrawFixture {
  protected:
    static constexpr int kW = 64, kH = 16;

    // A grey opaque screen made the draw target, with a draw area that leaves a margin.
    static int PrepareTarget() {
        // Made without alpha and filled opaque grey, so every case starts from the same pixels;
        // the area (8,2)-(56,14) leaves 8 columns at each side and 2 rows at top and bottom
        // outside the drawing.
        const int screen = gamelib::CreateScreen(kW, kH, false);
        FillScreen(screen, Pixel{100, 100, 100, 255});
        gamelib::SetDrawTarget(screen);
        gamelib::SetDrawArea(8, 2, 56, 14);
        return screen;
    }

    // Translucent drawing whose result depends on target, area, blend and brightness.
    static void DrawSomething(int picture) {
        // Both calls go through the current target, area, blend and brightness, so any of these
        // that a guard fails to restore changes the resulting pixels.
        gamelib::DrawPicture(0, 0, picture, true);
        gamelib::DrawBox(4, 4, 60, 12, gamelib::MakeColor(200, 40, 90), false);
    }

    // The size pointers are passed as null because callers already know the size; comparing two of
    // these vectors compares two whole screens.
    static std::vector<Pixel> Pixels(int handle) {
        std::vector<Pixel> px;
        gamelib::ReadPixels(handle, &px, nullptr, nullptr);
        return px;
    }
};

TEST_F(DrawGuards, DrawingAfterAGuardEndsMatchesDrawingWithoutIt) {
    // Alpha 128 makes the result depend on the blend mode and brightness; scratch is a second
    // target for the cases that draw elsewhere.
    const int picture = MakePicture(kW, kH, Pixel{40, 20, 60, 128});
    const int scratch = gamelib::CreateScreen(kW, kH, true);
    ASSERT_NE(picture, gamelib::kNoHandle);

    // Drawn once with no guard from the state PrepareTarget gives each case; every case must
    // reproduce these pixels after its guard has ended.
    const int reference = PrepareTarget();
    DrawSomething(picture);
    const std::vector<Pixel> expected = Pixels(reference);

    struct Case {
        const char* name;
        std::function<void()> inside;
    };
    // Each guard lives inside a lambda, so it is destroyed when the lambda returns, before the
    // next DrawSomething. Cases that change state again after the guard begins check that the
    // guard restores what was set when it was made, not only its own setting.
    const Case cases[] = {
        {"blend guard that sets", [&] { gamelib::BlendGuard g(gamelib::kBlendAdd, 90); }},
        {"blend guard that only saves",
         [&] {
             gamelib::BlendGuard g;
             gamelib::SetBlend(gamelib::kBlendAlphaX4, 30);
         }},
        {"brightness guard that sets", [&] { gamelib::BrightnessGuard g(0, 0, 0); }},
        {"brightness guard that only saves",
         [&] {
             gamelib::BrightnessGuard g;
             gamelib::SetBrightness(10, 200, 30);
         }},
        {"target guard drawing elsewhere",
         [&] {
             // Draws into scratch with its own small area; once the guard ends, both the target
             // and the area of the case's screen must be back.
             gamelib::DrawTargetGuard g(scratch);
             gamelib::SetDrawArea(0, 0, 4, 4);
             DrawSomething(picture);
         }},
        {"area guard", [&] { gamelib::DrawAreaGuard g(0, 0, 20, 8); }},
        {"target guard that only saves",
         [&] {
             gamelib::DrawTargetGuard g;
             gamelib::SetDrawTarget(gamelib::kBackBuffer);
         }},
        {"all three, nested, changed again inside",
         [&] {
             // Nested guards: the inner pair restores the outer pair's settings, so GetBlend must
             // still read kBlendAdd at 255 before the outer guards end.
             gamelib::DrawTargetGuard t(scratch);
             gamelib::BlendGuard b(gamelib::kBlendAdd, 255);
             {
                 gamelib::BlendGuard inner(gamelib::kBlendAlpha, 10);
                 gamelib::BrightnessGuard light(0, 255, 0);
                 DrawSomething(picture);
             }
             gamelib::BlendMode mode = gamelib::kBlendAlpha;
             int level = 0;
             gamelib::GetBlend(&mode, &level);
             EXPECT_EQ(mode, gamelib::kBlendAdd);
             EXPECT_EQ(level, 255);
             gamelib::SetDrawTarget(picture);  // not a target: refused, nothing to undo
         }},
    };
    // Each case gets a fresh screen that PrepareTarget also makes the target with the margin area,
    // so nothing a case leaves behind can carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int screen = PrepareTarget();
        c.inside();
        DrawSomething(picture);
        // The target must be the case's own screen again, not scratch or the back buffer.
        EXPECT_EQ(gamelib::GetDrawTarget(), screen);
        EXPECT_TRUE(Pixels(screen) == expected);
        gamelib::ResetDrawArea();
        gamelib::ReleasePicture(screen);
    }
    gamelib::ReleasePicture(reference);
    gamelib::ReleasePicture(scratch);
    gamelib::ReleasePicture(picture);
}

// The drawing lands in the overlap of the guard's rectangle and the earlier area, or in the
// rectangle alone when no area was set. For (0,0)-(20,8) over (8,2)-(56,14), that is (8,2)-(20,8);
// (0,0)-(6,2) does not overlap, so the empty box 0,0,0,0 means no red at all.
TEST_F(DrawGuards, AnAreaGuardDrawsOnlyWhereItsRectangleAndTheAreaBeforeMeet) {
    struct Case {
        const char* name;
        bool areaBefore;         // (8,2)-(56,14) set before the guard
        int x1, y1, x2, y2;      // the guard's rectangle
        int rx1, ry1, rx2, ry2;  // where the drawing lands
    };
    const Case cases[] = {
        {"no area before", false, 20, 4, 40, 10, 20, 4, 40, 10},
        {"across the area before", true, 0, 0, 20, 8, 8, 2, 20, 8},
        {"apart from the area before", true, 0, 0, 6, 2, 0, 0, 0, 0},
    };
    const Pixel grey{100, 100, 100, 255}, red{255, 0, 0, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int screen = gamelib::CreateScreen(kW, kH, false);
        FillScreen(screen, grey);
        gamelib::SetDrawTarget(screen);
        if (c.areaBefore) gamelib::SetDrawArea(8, 2, 56, 14);
        {
            gamelib::DrawAreaGuard g(c.x1, c.y1, c.x2, c.y2);
            gamelib::DrawBox(0, 0, kW, kH, gamelib::MakeColor(255, 0, 0), true);
        }
        const std::vector<Pixel> px = Pixels(screen);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Right and bottom edges are exclusive: a landing box of (8,2)-(20,8) colours
                // columns 8 to 19 and rows 2 to 7.
                const bool inside = x >= c.rx1 && x < c.rx2 && y >= c.ry1 && y < c.ry2;
                if (!(px[size_t(y * kW + x)] == (inside ? red : grey))) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // The area before is back, or none.
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // GetDrawArea reports whether an area is set, so the case without an earlier area must
        // read false once the guard ends.
        EXPECT_EQ(gamelib::GetDrawArea(&x1, &y1, &x2, &y2), c.areaBefore);
        if (c.areaBefore) {
            EXPECT_EQ(x1, 8);
            EXPECT_EQ(y1, 2);
            EXPECT_EQ(x2, 56);
            EXPECT_EQ(y2, 14);
        }
        gamelib::ResetDrawArea();
        gamelib::ReleasePicture(screen);
    }
}

// If the guard's own target is released, drawing goes back to the saved target; if the saved
// target is released, there is nothing to go back to and the back buffer takes over.
TEST_F(DrawGuards, ATargetReleasedMeanwhileHandsDrawingToTheBackBuffer) {
    // Released inside the guard: the guard's own target and the saved one.
    for (bool releaseSaved : {false, true}) {
        SCOPED_TRACE(releaseSaved ? "saved target released" : "guarded target released");
        const int saved = gamelib::CreateScreen(8, 8, false);
        const int inner = gamelib::CreateScreen(8, 8, false);
        gamelib::SetDrawTarget(saved);
        {
            gamelib::DrawTargetGuard g(inner);
            gamelib::ReleasePicture(releaseSaved ? saved : inner);
        }
        const int expectedTarget = releaseSaved ? gamelib::kBackBuffer : saved;
        EXPECT_EQ(gamelib::GetDrawTarget(), expectedTarget);
        gamelib::SetDrawTarget(expectedTarget);
        gamelib::DrawBox(0, 0, 1, 1, gamelib::MakeColor(255, 0, 0), true);
        // Drawing one red pixel shows that the target is usable, not only reported.
        EXPECT_EQ(Show(PixelAt(expectedTarget, 0, 0)), Show(Pixel{255, 0, 0, 255}));
        // Releases whichever of the two screens is still alive.
        gamelib::ReleasePicture(releaseSaved ? inner : saved);
    }
}

}  // namespace
