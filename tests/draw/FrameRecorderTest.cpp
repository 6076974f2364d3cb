// The recorded frame of the screen shown every frame: whatever a frame draws, and whatever
// reads or changes pictures in the middle of it, the screen and the back buffer come out as
// immediate drawing makes them, frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/CoverageMask.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/FrameRecorder.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace {

using gamelib::Pixel;

constexpr int kW = 160, kH = 120;

// Fixture for the recorder tests. The first test changes the back-buffer size, so TearDown puts it
// back to the work-screen size before the base fixture's own teardown.
class FrameRecorder : public DrawFixture {
  protected:
    void TearDown() override {
        gamelib::SetBackBufferSize(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight);
        DrawFixture::TearDown();
    }

    // Reads every pixel of a picture and drops its size, since the nullptr outputs skip it. Two
    // screens of the same size therefore compare equal exactly when their pixels do, row by row.
    static std::vector<Pixel> Pixels(int handle) {
        std::vector<Pixel> px;
        gamelib::ReadPixels(handle, &px, nullptr, nullptr);
        return px;
    }

    // A picture with detail and translucency, so that a misplaced or missing draw shows.
    static int Picture(int w, int h, int seed) {
        std::vector<Pixel> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each pixel is premultiplied. Alpha a cycles through 0..255 along the diagonals,
                // and red, green and blue are a times 0..4/4, a times 0..2/2 and a/2, so none
                // exceeds a. For x=1, y=0, seed 3: a=16, red=16*4/4=16, green=0, blue=8.
                const int a = (x * 13 + y * 7 + seed) % 256;
                px[size_t(y) * size_t(w) + size_t(x)] =
                    Pixel{uint8_t(a * ((x + seed) % 5) / 4), uint8_t(a * (y % 3) / 2),
                          uint8_t(a / 2), uint8_t(a)};
            }
        return gamelib::CreatePictureFromPixels(w, h, px);
    }

    // The back buffer a full stretch of the screen gives.
    static std::vector<Pixel> Stretched(int screen, int w, int h) {
        // Builds the expected back buffer by stretching the screen over a fresh w x h canvas,
        // exactly as a full-screen stretch would. The canvas is released at once, and the draw
        // target is left pointing at a released handle, so callers must set their own target
        // before drawing.
        const int canvas = gamelib::CreateScreen(w, h, false);
        gamelib::SetDrawTarget(canvas);
        gamelib::DrawPictureStretch(0, 0, w, h, screen, false);
        std::vector<Pixel> px = Pixels(canvas);
        gamelib::ReleasePicture(canvas);
        return px;
    }
};

TEST_F(FrameRecorder, EveryFrameComesOutAsImmediateDrawingMakesIt) {
    // The different seeds make the sprite's pattern differ from the backdrop's, so a sprite drawn
    // in the wrong place changes the pixels.
    const int big = Picture(kW, kH, 3), sprite = Picture(24, 16, 90);
    // An opaque backdrop with detail, and one like it with a single see-through pixel.
    std::vector<Pixel> wall(size_t(kW) * size_t(kH));
    // Alpha is always 255, so this backdrop is opaque. The colour bytes simply wrap through
    // uint8_t.
    for (size_t i = 0; i < wall.size(); ++i)
        wall[i] = Pixel{uint8_t(i * 3), uint8_t(i / 7), uint8_t(i * 11 / 5), 255};
    // A copy is kept before the hole is punched, so the scenario that rewrites the opaque picture
    // can restore it.
    const std::vector<Pixel> solid = wall;
    const int opaque = gamelib::CreatePictureFromPixels(kW, kH, solid);
    // Makes pixel (70, 50) fully transparent, at index y * kW + x.
    wall[size_t(50) * kW + 70] = Pixel{0, 0, 0, 0};
    const int holed = gamelib::CreatePictureFromPixels(kW, kH, wall);
    // The canvas is shared by every scenario and never recreated. Scenarios that draw into it
    // without clearing it first inherit whatever the earlier frames and scenarios left there.
    const int canvas = gamelib::CreateScreen(30, 20, true);  // a picture the frames draw into
    // A 12 x 9 coverage mask with row stride 12, holding a spread of coverage levels rather than a
    // flat value.
    std::vector<uint8_t> mask(12 * 9);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(i * 37 % 256);
    // Keyed by target handle so the shown and reference reads stay apart. operator[] creates an
    // empty vector for any handle that was never read, so scenarios without a read compare two
    // empty vectors.
    std::map<int, std::vector<Pixel>> seen;  // what a frame read of its own screen
    // A soft white light kept as coverage.
    const gamelib::CoverageMask light =
        gamelib::CoverageMask::FromPixels(30, 30, SoftLight(30), gamelib::MakeColor(255, 255, 255));

    // What every frame has: a backdrop, a translucent sprite, a glyph mask and some shapes.
    auto base = [&](int target) {
        // Each frame starts from a cleared screen and draws the same stack. It mixes a full
        // stretch, a transparent picture, a coverage mask, an outline and a filled shape.
        gamelib::SetDrawTarget(target);
        gamelib::ClearDrawTarget();
        gamelib::DrawPictureStretch(0, 0, kW, kH, big, false);
        gamelib::DrawPicture(10, 10, sprite, true);
        gamelib::DrawCoverage(20, 80, 12, 9, mask.data(), 12, gamelib::MakeColor(250, 240, 10));
        gamelib::DrawBox(5, 60, 70, 75, gamelib::MakeColor(0, 90, 200), false);
        gamelib::DrawCircle(120, 30, 12, gamelib::MakeColor(200, 0, 0), true);
    };
    // name feeds the failure trace. frame draws the scenario's frame number step, 0 to 5, into the
    // given target.
    struct Scenario {
        const char* name;
        std::function<void(int target, int step)> frame;
    };
    const Scenario scenarios[] = {
        {"a marker that moves now and then",
         [&](int target, int step) {
             base(target);
             // step / 2 moves the marker only every other frame: x is 100, 100, 105, 105, 110,
             // 110. Unchanged frames and changed frames therefore alternate.
             gamelib::DrawPicture(100 + (step / 2) * 5, 90, sprite, true);
         }},
        {"blend level, mode and brightness that change",
         [&](int target, int step) {
             base(target);
             // Steps 2 and 5 use additive blending and the others alpha. The level alternates
             // between 100 and 150, and green brightness rises by 1 per frame.
             gamelib::SetBlend(step % 3 == 2 ? gamelib::kBlendAdd : gamelib::kBlendAlpha,
                               100 + 50 * (step % 2));
             gamelib::SetBrightness(255, 128 + step, 255);
             gamelib::DrawPicture(40, 40, sprite, true);
             // Blend and brightness go back to their defaults so they do not leak into the
             // reference draw or the next frame.
             gamelib::SetBrightness(255, 255, 255);
             gamelib::SetBlend(gamelib::kBlendAlpha, 255);
         }},
        {"draws that come and go",
         [&](int target, int step) {
             base(target);
             // Steps 0 to 5 draw 0, 1, 2, 0, 1, 2 boxes, so draws both appear and vanish between
             // frames.
             for (int i = 0; i < step % 3; ++i)
                 gamelib::DrawBox(90 + i * 20, 50, 105 + i * 20, 70,
                                  gamelib::MakeColor(30 * i, 200, 0), true);
         }},
        {"a picture drawn into before the frame",
         [&](int target, int step) {
             gamelib::SetDrawTarget(canvas);
             gamelib::ClearDrawTarget();
             // The blue level changes every other frame (0, 0, 60, 60, 120, 120), so the canvas's
             // content changes between some frames even though the draw call does not.
             gamelib::DrawBox(0, 0, 30, 20, gamelib::MakeColor(0, 0, 60 * (step / 2)), true);
             base(target);
             gamelib::DrawPicture(60, 20, canvas, true);
         }},
        {"a picture changed in the middle of the frame after it was drawn",
         [&](int target, int step) {
             gamelib::SetDrawTarget(canvas);
             gamelib::ClearDrawTarget();
             // The canvas is cleared and redrawn first, so each frame starts it from the same
             // circle.
             gamelib::DrawCircle(15, 10, 8, gamelib::MakeColor(0, 255, 90), true);
             base(target);
             gamelib::DrawPicture(60, 20, canvas, true);
             gamelib::SetDrawTarget(canvas);
             // Changes the canvas after it has already been drawn at (60, 20). The screen must
             // keep the old content there and show the new content at (100, 20). The red box
             // widens by one pixel per frame.
             gamelib::DrawBox(0, 0, 10 + step, 10, gamelib::MakeColor(255, 0, 0), true);
             gamelib::SetDrawTarget(target);
             gamelib::DrawPicture(100, 20, canvas, true);
         }},
        {"the screen read in the middle of the frame",
         [&](int target, int step) {
             base(target);
             // The read captures the screen halfway through the frame. The test later checks that
             // the shown and reference screens read the same pixels at this point.
             gamelib::ReadPixels(target, &seen[target], nullptr, nullptr);
             gamelib::DrawPicture(step * 7, 100, sprite, true);
         }},
        {"a draw area that moves",
         [&](int target, int step) {
             base(target);
             // The draw area's left edge moves 3 pixels per frame. The stretched sprite covers the
             // whole screen, so only what lies inside the area may appear.
             gamelib::SetDrawArea(20 + step * 3, 20, 90, 70);
             gamelib::DrawPictureStretch(0, 0, kW, kH, sprite, true);
             gamelib::ResetDrawArea();
         }},
        {"a picture changed only by a channel select in an area before the frame",
         [&](int target, int step) {
             // The sprite's colour with its green as alpha, in a strip that moves: the same
             // pixels however often it is done, so only the strip's move changes the canvas.
             gamelib::BlendSelectArea(canvas, sprite, canvas, step * 3, 2, step * 3 + 8, 14, 4, 5,
                                      6, 5);
             base(target);
             // Draws the canvas as the channel select left it.
             gamelib::DrawPicture(60, 20, canvas, true);
         }},
        {"a channel select in an area in the middle of the frame",
         [&](int target, int step) {
             gamelib::SetDrawTarget(canvas);
             // The box covers the whole 30 x 20 canvas, so every frame starts the canvas from the
             // same colour.
             gamelib::DrawBox(0, 0, 30, 20, gamelib::MakeColor(10, 200, 90), true);
             base(target);
             gamelib::DrawPicture(60, 20, canvas, true);
             // The selected rows move down one per frame, and they change the canvas after it has
             // been drawn at (60, 20).
             gamelib::BlendSelectArea(canvas, sprite, canvas, 4, step, 20, step + 5, 4, 5, 6, 7);
             // The screen itself, read and written in place.
             gamelib::BlendSelectArea(target, big, target, 10 + step, 30, 50, 60, 2, 1, 0, 3);
             gamelib::SetDrawTarget(target);
             gamelib::DrawPicture(100, 20, canvas, true);
         }},
        {"whole-pixel pictures across the screen's edges and a draw area",
         [&](int target, int step) {
             gamelib::SetDrawTarget(canvas);
             // The canvas is not cleared here. For steps 0 to 2 the sprite starts past the
             // canvas's left edge, and each frame adds to what the earlier ones left.
             gamelib::DrawPicture(step * 2 - 6, 3, sprite, false);
             base(target);
             gamelib::DrawPicture(60, 20, canvas, true);
             // This sprite starts past the left edge until step 7, and at y = kH - 9 its 16 rows
             // run past the bottom.
             gamelib::DrawPicture(-7 + step, kH - 9, sprite, true);
             // Starts 3 rows above the top, and its 20-wide part runs past the right edge by 10 -
             // step pixels.
             gamelib::DrawPicturePart(kW - 10 - step, -3, 2, 1, 20, 12, sprite, false, false);
             gamelib::SetDrawArea(30, 25 + step, 70, 65);
             gamelib::SetBlend(gamelib::kBlendAdd, 90 + 30 * (step % 3));
             gamelib::SetBrightness(255, 200, 120);
             // The last argument alternates from frame to frame, so two different draw kinds are
             // both tried inside the moved area.
             gamelib::DrawPicture(step * 4 + 20, 30, sprite, step % 2 == 0);
             gamelib::SetBrightness(255, 255, 255);
             gamelib::SetBlend(gamelib::kBlendAlpha, 255);
             gamelib::ResetDrawArea();
         }},
        {"translucent rings and circles with wide empty runs",
         [&](int target, int step) {
             base(target);
             // Alternates between additive and the X4 alpha mode at level 140. The ring's radius
             // grows by 6 pixels per frame.
             gamelib::SetBlend(step % 2 ? gamelib::kBlendAdd : gamelib::kBlendAlphaX4, 140);
             gamelib::DrawCircle(80, 60, 20 + step * 6, gamelib::MakeColor(90, 30, 200), false, 48);
             gamelib::DrawEllipse(80, 60, 50, 10 + step, gamelib::MakeColor(20, 200, 30), true);
             gamelib::SetBlend(gamelib::kBlendAlpha, 255);
         }},
        {"many translucent lights drifting and fading over an opaque backdrop",
         [&](int target, int step) {
             gamelib::SetDrawTarget(target);
             gamelib::ClearDrawTarget();
             gamelib::DrawPicture(0, 0, opaque, true);
             // Position depends on step only for odd i, and level only when i % 3 != 2. So i = 0
             // only fades, i = 5 only moves, i = 1 does both, and i = 2 stays. Levels peak at 60 +
             // 125 + 13 = 198 at step 5.
             for (int i = 0; i < 14; ++i) {
                 // Some move, some only fade, some stay as they were.
                 gamelib::SetBlend(gamelib::kBlendAlpha, i % 3 == 2 ? 200 : 60 + 25 * step + i);
                 // Some sprites start past the top-left edges; for i = 0 the sprite sits at (-8,
                 // -6).
                 gamelib::DrawPicture((i * 37) % (kW - 10) - 8 + (i % 2) * step, (i * 23) % kH - 6,
                                      sprite, true);
             }
             gamelib::SetBlend(gamelib::kBlendAlpha, 255);
         }},
        {"lights kept as coverage drifting, fading and staying",
         [&](int target, int step) {
             gamelib::SetDrawTarget(target);
             gamelib::ClearDrawTarget();
             gamelib::DrawPicture(0, 0, opaque, true);
             for (int i = 0; i < 12; ++i) {
                 // Every fourth light, from i = 1, uses additive blending; the others use alpha.
                 gamelib::SetBlend(i % 4 == 1 ? gamelib::kBlendAdd : gamelib::kBlendAlpha,
                                   i % 3 == 2 ? 180 : 40 + 30 * step + i);
                 light.Draw((i * 41) % kW - 12 + (i % 2) * step, (i * 29) % kH - 10);
             }
             gamelib::SetBlend(gamelib::kBlendAlpha, 255);
         }},
        {"backdrops that hide the clear only where every pixel is opaque",
         [&](int target, int step) {
             gamelib::SetDrawTarget(target);
             gamelib::ClearDrawTarget();
             // One see-through pixel, a level just under full, or a backdrop a pixel short:
             // each leaves what lies under it showing.
             if (step % 3 == 0) {
                 gamelib::DrawPicture(0, 0, holed, true);
             } else if (step % 3 == 1) {
                 gamelib::SetBlend(gamelib::kBlendAlpha, 254);
                 gamelib::DrawPicture(0, 0, opaque, false);
                 gamelib::SetBlend(gamelib::kBlendAlpha, 255);
             } else {
                 gamelib::DrawPicture(1, 0, opaque, true);
             }
             gamelib::DrawPicture(step * 9, 30, sprite, true);
         }},
        {"an opaque backdrop that loses a pixel between frames",
         [&](int target, int step) {
             // From step 3 on, pixel (20, 60) is transparent. The picture is rewritten only at
             // steps 0 and 3, so between those steps it changes without any WritePixels call in
             // that frame.
             std::vector<Pixel> px = solid;
             if (step >= 3) px[size_t(60) * kW + 20] = Pixel{0, 0, 0, 0};
             // The opaque picture keeps this hole after the scenario ends. On later passes of the
             // outer loops, the earlier scenarios that draw it see the hole until step 0 here
             // restores it.
             if (step == 0 || step == 3) gamelib::WritePixels(opaque, px);
             gamelib::SetDrawTarget(target);
             gamelib::ClearDrawTarget();
             gamelib::DrawPicture(0, 0, opaque, true);
             gamelib::DrawPicture(10, 50, sprite, true);
         }},
        {"turned and bent pictures",
         [&](int target, int step) {
             base(target);
             // The rotation angle changes every other frame.
             gamelib::DrawPictureRotated(80, 60, 1.5, 0.3 * (step / 2), sprite, true);
             gamelib::DrawPictureQuad(10, 10, 50, 15, 45, 50, 5, 40, sprite, true);
             // The line's end rises 10 pixels per frame.
             gamelib::DrawLine(0, 119, 159, step * 10, gamelib::MakeColor(255, 255, 255));
         }},
    };
    // Every scenario runs under both samplings and at two back-buffer sizes: 2 x 2 x 16 scenarios
    // x 6 frames.
    for (int sampling : {gamelib::kSampleBilinear, gamelib::kSampleNearest}) {
        for (auto [bw, bh] : {std::pair{kW, kH}, std::pair{200, 150}}) {
            // At 200 x 150 the screen is stretched by 1.25 rather than copied 1:1 as at 160 x 120.
            gamelib::SetBackBufferSize(bw, bh);
            for (const Scenario& scenario : scenarios) {
                gamelib::SetSampling(sampling);
                // Fresh shown and reference screens for each scenario, so one scenario's frames
                // never start from another's screen. Step 0 is therefore drawn before the shown
                // screen has ever been shown.
                const int shown = gamelib::CreateScreen(kW, kH, false);
                const int reference = gamelib::CreateScreen(kW, kH, false);
                for (int step = 0; step < 6; ++step) {
                    SCOPED_TRACE(std::string(scenario.name) + ", frame " + std::to_string(step) +
                                 ", back buffer " + std::to_string(bw) +
                                 (sampling ? " bilinear" : " nearest"));
                    // Each frame runs twice per step, once for each screen. Any change a scenario
                    // makes to shared pictures such as the canvas must therefore give the same
                    // pixels when done again.
                    scenario.frame(shown, step);
                    // Showing the screen sends it through the recorded path. The reference is
                    // drawn afterwards by the same calls, without being shown.
                    gamelib::DrawScreenToBackBuffer(shown);
                    scenario.frame(reference, step);
                    ASSERT_TRUE(Pixels(shown) == Pixels(reference));
                    // Mid-frame reads must agree too, not only the finished screens.
                    ASSERT_TRUE(seen[shown] == seen[reference]);
                    // The back buffer must equal a plain stretch of the reference screen to the
                    // current back-buffer size.
                    ASSERT_TRUE(Pixels(gamelib::kBackBuffer) == Stretched(reference, bw, bh));
                }
                gamelib::ReleasePicture(shown);
                gamelib::ReleasePicture(reference);
            }
        }
    }
    for (int handle : {big, sprite, canvas, opaque, holed}) gamelib::ReleasePicture(handle);
}

// A frame keeps no draw the last frame drew the same before it: an unchanged frame keeps
// nothing, one whose last draw moved keeps only that one.
TEST_F(FrameRecorder, AFrameKeepsOnlyTheDrawsFromItsFirstChangeOn) {
    const int sprite = Picture(24, 16, 90);
    const int shown = gamelib::CreateScreen(kW, kH, false);
    // kept is the recorder's draw count read after the frame is drawn and before it is shown.
    struct Frame {
        const char* what;
        int markerX, boxY;
        size_t kept;
    };
    // Each frame issues five calls after choosing its target: the clear and four draws. The kept
    // count is the number of calls from the first one that differs to the end. Moving the marker,
    // the last call, keeps 1; moving the box, fourth of five, keeps it and the marker: 2.
    const Frame frames[] = {
        {"drawn at once before the screen is shown", 100, 60, 0},
        {"the first recorded frame", 100, 60, 5},
        {"the same again", 100, 60, 0},
        {"the marker moved", 104, 60, 1},
        {"the same again", 104, 60, 0},
        {"the box moved", 104, 61, 2},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        gamelib::SetDrawTarget(shown);
        gamelib::ClearDrawTarget();
        gamelib::DrawPictureStretch(0, 0, kW, kH, sprite, false);
        gamelib::DrawPicture(10, 10, sprite, true);
        gamelib::DrawBox(5, f.boxY, 70, f.boxY + 15, gamelib::MakeColor(0, 90, 200), true);
        gamelib::DrawPicture(f.markerX, 90, sprite, true);
        // Read before DrawScreenToBackBuffer, so it counts the frame still being recorded.
        EXPECT_EQ(gamelib::detail::KeptDraws(), f.kept);
        gamelib::DrawScreenToBackBuffer(shown);
    }
    gamelib::ReleasePicture(shown);
    gamelib::ReleasePicture(sprite);
}

// A frame draws again only the boxes of the draws that changed, old and new: a light that fades
// out of sight or comes back, one that moves and one that fades cost their own boxes, not the
// boxes of every draw after them (the lights after it and the picture over them all).
TEST_F(FrameRecorder, AFrameDrawsAgainOnlyTheBoxesOfTheDrawsThatChanged) {
    // A full-width 160 x 40 picture, drawn last at y = 30, so it lies over several lights.
    const int sprite = Picture(kW, 40, 7);
    std::vector<Pixel> wall(size_t(kW) * size_t(kH));
    for (size_t i = 0; i < wall.size(); ++i)
        wall[i] = Pixel{uint8_t(i * 5), uint8_t(i / 3), uint8_t(i * 7 / 2), 255};
    const int backdrop = gamelib::CreatePictureFromPixels(kW, kH, wall);
    const gamelib::CoverageMask light =
        gamelib::CoverageMask::FromPixels(30, 30, SoftLight(30), gamelib::MakeColor(255, 255, 255));
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    // The light's covered box, relative to its draw position; used below to count the pixels a
    // changed light touches.
    light.CoveredBox(&bx0, &by0, &bx1, &by1);
    constexpr int kLights = 6;
    struct Light {
        int x, y, level;  // level 0: not drawn
    };
    // Lights sit at x = 10, 32, ..., 120 in three rows, y = 20, 45, 70, with levels 100 to 200.
    // Light 2 is (54, 70, 140).
    auto place = [](int i) { return Light{10 + i * 22, 20 + (i % 3) * 25, 100 + i * 20}; };
    struct Frame {
        const char* what;
        std::function<void(std::vector<Light>&)> change;
        std::vector<int> changed;  // the lights whose boxes, old and new, are drawn again
    };
    const Frame frames[] = {
        {"drawn at once before the screen is shown", [](std::vector<Light>&) {}, {}},
        {"the first recorded frame, drawn whole", [](std::vector<Light>&) {}, {}},
        {"the same again", [](std::vector<Light>&) {}, {}},
        {"a light in the middle fades out of sight",
         [](std::vector<Light>& l) { l[2].level = 0; },
         {2}},
        {"it comes back", [&](std::vector<Light>& l) { l[2] = place(2); }, {2}},
        {"the first light goes, one moves, one fades",
         [](std::vector<Light>& l) {
             l[0].level = 0;
             l[3].x += 1;
             // Light 4's level goes from 180 to 177: a fade small enough to change its pixels only
             // slightly.
             l[4].level -= 3;
         },
         {0, 3, 4}},
    };
    const int shown = gamelib::CreateScreen(kW, kH, false);
    const int reference = gamelib::CreateScreen(kW, kH, false);
    std::vector<Light> lights;
    for (int i = 0; i < kLights; ++i) lights.push_back(place(i));
    auto draw = [&](int target) {
        gamelib::SetDrawTarget(target);
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, backdrop, true);
        for (const Light& l : lights) {
            if (l.level == 0) continue;
            gamelib::SetBlend(gamelib::kBlendAlpha, l.level);
            light.Draw(l.x, l.y);
        }
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::DrawPicture(0, 30, sprite, true);
    };
    for (size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE(frames[f].what);
        // The state before the change is kept so both the old and the new boxes of a changed light
        // can be marked.
        const std::vector<Light> before = lights;
        frames[f].change(lights);
        // The pixels inside the changed lights' boxes, before and after.
        std::vector<bool> inside(size_t(kW) * size_t(kH));
        for (int i : frames[f].changed)
            for (const Light& l : {before[size_t(i)], lights[size_t(i)]}) {
                if (l.level == 0) continue;
                for (int y = std::max(0, l.y + by0); y < std::min(kH, l.y + by1); ++y)
                    for (int x = std::max(0, l.x + bx0); x < std::min(kW, l.x + bx1); ++x)
                        inside[size_t(y) * size_t(kW) + size_t(x)] = true;
            }
        draw(shown);
        gamelib::DrawScreenToBackBuffer(shown);
        // Frame 0 is drawn at once and not checked. Frame 1 redraws the whole screen. Later frames
        // redraw exactly the marked pixels, which is zero for an unchanged frame.
        if (f == 1) {
            EXPECT_EQ(gamelib::detail::RedrawnPixels(), kW * kH);
        } else if (f > 1) {
            EXPECT_EQ(gamelib::detail::RedrawnPixels(),
                      std::count(inside.begin(), inside.end(), true));
        }
        draw(reference);
        ASSERT_TRUE(Pixels(shown) == Pixels(reference));
    }
    for (int handle : {shown, reference, sprite, backdrop}) gamelib::ReleasePicture(handle);
}

// Each part of a frame drawn again walks only the draws that can draw in it: a light that fades
// among many costs the backdrop under it and itself, and the picture over it where one lies
// there, not every draw of the frame. The pixels stay those of drawing everything at once.
TEST_F(FrameRecorder, APartDrawnAgainWalksOnlyTheDrawsThatMeetIt) {
    // A screen of 400 x 300, larger than the others, so twenty 30-pixel lights fit well apart.
    constexpr int kScreenW = 400, kScreenH = 300;
    std::vector<Pixel> wall(size_t(kScreenW) * size_t(kScreenH));
    for (size_t i = 0; i < wall.size(); ++i)
        wall[i] = Pixel{uint8_t(i * 5), uint8_t(i / 3), uint8_t(i * 7 / 2), 255};
    const int backdrop = gamelib::CreatePictureFromPixels(kScreenW, kScreenH, wall);
    const int sprite = Picture(60, 40, 7);  // over the last light only
    const gamelib::CoverageMask light =
        gamelib::CoverageMask::FromPixels(30, 30, SoftLight(30), gamelib::MakeColor(255, 255, 255));
    // Twenty lights apart from each other, the last under the sprite.
    constexpr int kLights = 20;
    std::vector<int> levels(kLights, 200);
    // Five columns 80 apart and four rows 70 apart. Light 19 sits at (330, 220).
    auto placeOf = [](int i) { return std::pair{10 + (i % 5) * 80, 10 + (i / 5) * 70}; };
    auto draw = [&](int target) {
        gamelib::SetDrawTarget(target);
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, backdrop, true);
        for (int i = 0; i < kLights; ++i) {
            // Each light is drawn at its own level.
            const gamelib::BlendGuard blend(gamelib::kBlendAlpha, levels[size_t(i)]);
            light.Draw(placeOf(i).first, placeOf(i).second);
        }
        const auto [lx, ly] = placeOf(kLights - 1);
        // The sprite sits at (320, 215) and spans 60 x 40, so it covers only light 19.
        gamelib::DrawPicture(lx - 10, ly - 5, sprite, true);
    };
    struct Frame {
        const char* what;
        std::vector<int> fading;  // the lights whose level changes
        int64_t walked;           // draws walked to draw the frame's changes again
    };
    // One fading light walks the backdrop and itself, 2 draws; two apart walk 4. The light under
    // the sprite walks 3: backdrop, light and sprite. -1 skips the check for the first recorded
    // frame.
    const Frame frames[] = {
        {"the first recorded frame", {}, -1},
        {"the same again", {}, 0},
        {"one light fades", {6}, 2},
        {"two lights fade", {2, 13}, 4},
        {"the light under the picture fades", {kLights - 1}, 3},
    };
    const int shown = gamelib::CreateScreen(kScreenW, kScreenH, false);
    const int reference = gamelib::CreateScreen(kScreenW, kScreenH, false);
    draw(shown);
    gamelib::DrawScreenToBackBuffer(shown);  // drawn at once: the recording starts after it
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // Each fading light drops 7 levels per frame. Light 6 goes 200 to 193.
        for (int i : f.fading) levels[size_t(i)] -= 7;
        // The counter is cumulative, so only its growth across this frame is compared.
        const int64_t before = gamelib::detail::ReplayedDraws();
        draw(shown);
        gamelib::DrawScreenToBackBuffer(shown);
        if (f.walked >= 0) {
            EXPECT_EQ(gamelib::detail::ReplayedDraws() - before, f.walked);
        }
        draw(reference);
        ASSERT_TRUE(Pixels(shown) == Pixels(reference));
    }
    for (int handle : {shown, reference, sprite, backdrop}) gamelib::ReleasePicture(handle);
}

}  // namespace
