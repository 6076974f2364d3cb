// Measures the compositor against pixman and SDL2's software blitter on the game's typical work.
//
// Every case draws the same premultiplied pictures onto an 800x600 screen on one core. SDL2's
// surface blitter only knows straight-alpha blending (dst = src*a + dst*(1-a)); it is timed on
// the same data as the nearest thing it offers. After the runs the ratios ours/pixman and
// ours/SDL are printed for each case.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/CoverageMask.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace {

using gamelib::Pixel;

constexpr int kW = gamelib::kWorkScreenWidth, kH = gamelib::kWorkScreenHeight;

// An opaque background with some texture.
std::vector<Pixel> Background() {
    std::vector<Pixel> px(size_t(kW * kH));
    // Red climbs across the width and green down the height (x = 400 gives 400*255/800 = 127),
    // blue is the low byte of x XOR y, and alpha is always 255, so nothing below it ever shows
    // through.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            px[size_t(y * kW + x)] =
                Pixel{uint8_t(x * 255 / kW), uint8_t(y * 255 / kH), uint8_t((x ^ y) & 255), 255};
    return px;
}

// Translucent everywhere: every pixel needs the full blend, the compositor's worst case.
std::vector<Pixel> Translucent(int w, int h) {
    std::vector<Pixel> px(size_t(w * h));
    // A fixed seed gives every library the same pixels on every run.
    std::mt19937 rng(1);
    for (Pixel& p : px) {
        // The value of a falls in 1..254, so no pixel is fully clear or fully opaque. Each channel
        // is a fraction of a, which keeps the colour premultiplied: a = 200 gives {150, 100, 66,
        // 200}.
        const int a = 1 + int(rng() % 254);
        p = Pixel{uint8_t(a * 3 / 4), uint8_t(a / 2), uint8_t(a / 3), uint8_t(a)};
    }
    return px;
}

// A character sprite: an opaque figure with soft edges in a transparent frame.
std::vector<Pixel> Character(int w, int h) {
    std::vector<Pixel> px(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ellipse is centred at (w/2, 0.55h) with radii 0.3w and 0.5h. For 450x600 that is
            // 135 by 300 px about (225, 330), so its lower part runs past the bottom edge.
            const double dx = (x - w / 2.0) / (w * 0.3), dy = (y - h * 0.55) / (h * 0.5);
            const double d = std::sqrt(dx * dx + dy * dy);
            // (1-d)*40 reaches 1 at d = 0.975, so only the outer 2.5% of the radius is soft, about
            // 3 px at a radius of 135. Inside it is opaque and outside it is 0.
            const double cov = std::clamp((1.0 - d) * 40, 0.0, 1.0);
            const int a = int(cov * 255 + 0.5);
            // Each channel is scaled by a/255 so that the colour stays premultiplied.
            px[size_t(y * w + x)] = Pixel{uint8_t(a * 230 / 255), uint8_t(a * 190 / 255),
                                          uint8_t(a * 170 / 255), uint8_t(a)};
        }
    return px;
}

// ---- ours ---------------------------------------------------------------------------------

struct Ours {
    int background, translucent, character, rotated;
    // The pictures are built once per process, on the first Get, so creating them is never inside
    // a timed loop.
    Ours() {
        background = gamelib::CreatePictureFromPixels(kW, kH, Background());
        translucent = gamelib::CreatePictureFromPixels(kW, kH, Translucent(kW, kH));
        character = gamelib::CreatePictureFromPixels(450, 600, Character(450, 600));
        rotated = gamelib::CreatePictureFromPixels(400, 400, Translucent(400, 400));
        // Cases draw onto the back buffer, and any case that switches target sets it back before
        // it returns.
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
    }
    static Ours& Get() {
        static Ours o;
        return o;
    }
};

// Blend, brightness and sampling are gamelib state that lasts from one benchmark to the next.
// Cases that draw pictures reset it here before timing.
void Normal() {
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::SetBrightness(255, 255, 255);
    gamelib::SetSampling(gamelib::kSampleBilinear);
}

void BM_FullScreen_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    for (auto _ : st) gamelib::DrawPicture(0, 0, o.translucent, true);
}

void BM_Level128_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    // Level 128 scales each source pixel by about one half, like pixman's solid mask and SDL's
    // alpha mod of 128 below.
    gamelib::SetBlend(gamelib::kBlendAlpha, 128);
    for (auto _ : st) gamelib::DrawPicture(0, 0, o.translucent, true);
    Normal();
}

void BM_Rotated_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    // This places the 400x400 picture the way the pixman and SDL cases do: turned by 0.5 about
    // (400, 300), with bilinear sampling from Normal.
    for (auto _ : st) gamelib::DrawPictureRotated(400, 300, 1.0, 0.5, o.rotated, true);
}

// The presented frame in XRGB words, shared by all three TypicalFrame cases. Pixman and SDL wrap
// this storage as their present surface. Namespace-scope initialisation builds it before any Get
// runs.
std::vector<uint32_t> g_present(size_t(kW* kH));

void BM_TypicalFrame_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    for (auto _ : st) {
        // Each frame follows the game's order: clear, opaque background, two characters
        // overlapping in columns 350-449, a box at level 200, then conversion for presentation.
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, o.background, true);
        gamelib::DrawPicture(0, 0, o.character, true);
        gamelib::DrawPicture(350, 0, o.character, true);
        gamelib::SetBlend(gamelib::kBlendAlpha, 200);
        // DrawBox takes corners (65,460) and (734,584). The other libraries express the same box
        // as an origin plus 669x124.
        gamelib::DrawBox(65, 460, 734, 584, gamelib::MakeColor(20, 20, 60), true);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        // The pitch is kW*4 bytes: one 32-bit word per pixel, with no row padding.
        gamelib::detail::ConvertBackBufferToArgb(g_present.data(), kW * 4);
        // This keeps the converted frame observable, so the loop body cannot be optimised away.
        benchmark::DoNotOptimize(g_present.data());
    }
}

// Clearing an 800x600 target: arg 1 a work screen (transparent black), arg 0 the back buffer
// (opaque black).
void BM_Clear_Ours(benchmark::State& st) {
    // With range(0) set, a screen is created and later released; the back buffer itself is never
    // released.
    const int screen = st.range(0) ? gamelib::CreateScreen(kW, kH, true) : gamelib::kBackBuffer;
    gamelib::SetDrawTarget(screen);
    for (auto _ : st) gamelib::ClearDrawTarget();
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    if (screen != gamelib::kBackBuffer) gamelib::ReleasePicture(screen);
}

// An opaque full-screen picture at level 255: arg 1 with its own alpha, arg 0 without.
void BM_OpaqueFullScreen_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    // range(0) chooses whether the picture's alpha is used. Every pixel has alpha 255 either way,
    // so only the path taken differs.
    for (auto _ : st) gamelib::DrawPicture(0, 0, o.background, st.range(0) != 0);
}

// What the game does each frame in a scene where nothing moves: clear the work screen, draw
// the background and two characters on it, then copy it to the back buffer.
void BM_IdleFrame_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    // The work screen is created outside the timed loop. Each iteration clears and redraws it, so
    // nothing carries over between iterations.
    const int work = gamelib::CreateScreen(kW, kH, true);
    for (auto _ : st) {
        gamelib::SetDrawTarget(work);
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, o.background, true);
        gamelib::DrawPicture(0, 0, o.character, true);
        gamelib::DrawPicture(350, 0, o.character, true);
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        // The copy to the back buffer passes false, drawing the work screen without its alpha.
        gamelib::DrawPicture(0, 0, work, false);
    }
    gamelib::ReleasePicture(work);
}

// The ADV scene's mono mode filters the whole work screen every frame.
void BM_MonoFilterFullScreen_Ours(benchmark::State& st) {
    const int screen = gamelib::CreateScreen(kW, kH, true);
    // The screen is filled before timing so the filter works on varied, translucent pixels.
    gamelib::WritePixels(screen, Translucent(kW, kH));
    for (auto _ : st) gamelib::FilterMono(screen, 0, 0);
    gamelib::ReleasePicture(screen);
}

// The title's drifting lights: forty soft white circles of 30 to 120 pixels at levels below
// full, over the background, as the pictures they are rendered in (arg 0) and as the coverage
// masks the game keeps of them (arg 1).
void BM_Lights_Ours(benchmark::State& st) {
    Ours& o = Ours::Get();
    Normal();
    struct Light {
        int picture;
        gamelib::CoverageMask mask;
        int x, y, level;
    };
    std::vector<Light> lights;
    for (int i = 0; i < 40; ++i) {
        // Sizes run from 40 to 159: i = 1 gives 77, and i = 4 gives 40 + 148 % 120 = 68.
        const int size = 40 + (i * 37) % 120;
        std::vector<Pixel> px(size_t(size) * size_t(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0);
                // Intensity (1-d)*300 is capped at 255 while d ≤ 0.15, then falls linearly to 0 at
                // the rim. Equal r, g, b and alpha make premultiplied white.
                const uint8_t c = uint8_t(std::clamp((1.0 - d) * 300.0, 0.0, 255.0));
                px[size_t(y) * size_t(size) + size_t(x)] = Pixel{c, c, c, c};
            }
        // Taking positions modulo kW-size and kH-size keeps each light inside the screen, and
        // levels span 40..239. For i = 1: size 77, placed at (131, 71), level 69.
        lights.push_back(Light{gamelib::CreatePictureFromPixels(size, size, px),
                               gamelib::CoverageMask::FromPixels(size, size, px, 0xFFFFFF),
                               (i * 131) % (kW - size), (i * 71) % (kH - size),
                               40 + (i * 29) % 200});
    }
    for (auto _ : st) {
        // Each iteration restarts from the opaque background so the lights never pile up across
        // iterations.
        gamelib::DrawPicture(0, 0, o.background, true);
        for (const Light& l : lights) {
            // Both paths, mask and picture, draw at the light's own level.
            gamelib::SetBlend(gamelib::kBlendAlpha, l.level);
            if (st.range(0))
                l.mask.Draw(l.x, l.y);
            else
                gamelib::DrawPicture(l.x, l.y, l.picture, true);
        }
        // The level goes back to 255 so later cases start from Normal's state.
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    }
    // Masks are destroyed with the vector; pictures must be released through gamelib.
    for (const Light& l : lights) gamelib::ReleasePicture(l.picture);
}

// ---- pixman -------------------------------------------------------------------------------

struct Pixman {
    // These hold the pixels that the pixman images wrap in place. They are declared before the
    // image pointers so they are built first, and they must not be resized while the images exist.
    std::vector<Pixel> dstPx, bgPx, trPx, chPx, rotPx;
    pixman_image_t *dst, *bg, *tr, *ch, *rot, *present;
    Pixman()
        : dstPx(size_t(kW * kH)),
          bgPx(Background()),
          trPx(Translucent(kW, kH)),
          chPx(Character(450, 600)),
          rotPx(Translucent(400, 400)) {
        // a8b8g8r8 is read as 32-bit words, with a stride of w*4 bytes.
        auto make = [](int w, int h, std::vector<Pixel>& px) {
            return pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h,
                                            reinterpret_cast<uint32_t*>(px.data()), w * 4);
        };
        dst = make(kW, kH, dstPx);
        bg = make(kW, kH, bgPx);
        tr = make(kW, kH, trPx);
        ch = make(450, 600, chPx);
        rot = make(400, 400, rotPx);
        // The present image is x8r8g8b8 over g_present, so the final SRC composite converts the
        // format the way the other cases' conversions do.
        present = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, g_present.data(), kW * 4);
    }
    static Pixman& Get() {
        static Pixman p;
        return p;
    }
};

void BM_FullScreen_Pixman(benchmark::State& st) {
    Pixman& p = Pixman::Get();
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, p.tr, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}

void BM_Level128_Pixman(benchmark::State& st) {
    Pixman& p = Pixman::Get();
    // Only the alpha counts: 128*257 = 32896 of 65535 scales the source by 128/255, matching level
    // 128.
    const pixman_color_t c{0, 0, 0, 128 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, p.tr, mask, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(mask);
}

void BM_Rotated_Pixman(benchmark::State& st) {
    Pixman& p = Pixman::Get();
    // The inverse map of a rotation by 0.5 rad about the picture's centre placed at (400, 300).
    const double c = std::cos(0.5), s = std::sin(0.5);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-400),
                               pixman_double_to_fixed(-300));
    // Using cos and -sin turns by -0.5 rad, undoing the picture's turn while mapping screen points
    // back into it.
    pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(-s));
    pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(200),
                               pixman_double_to_fixed(200));
    pixman_image_set_transform(p.rot, &t);
    // Bilinear filtering matches the compositor's sampling in Normal and SDL's linear hint.
    pixman_image_set_filter(p.rot, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Points outside the 400x400 source read as transparent, so the corners of the box add
    // nothing.
    pixman_image_set_repeat(p.rot, PIXMAN_REPEAT_NONE);
    // The rotated picture's bounding box on the screen.
    const int half = int(std::ceil(200 * (std::fabs(c) + std::fabs(s))));
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, p.rot, nullptr, p.dst, 400 - half, 300 - half, 0,
                                 0, 400 - half, 300 - half, 2 * half, 2 * half);
    // Removing the transform leaves the shared image as the constructor made it.
    pixman_image_set_transform(p.rot, nullptr);
}

void BM_TypicalFrame_Pixman(benchmark::State& st) {
    Pixman& p = Pixman::Get();
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    // This is colour (20,20,60) premultiplied at level 200. In integer maths 20*200/255 = 15 and
    // 60*200/255 = 47, and each is widened to 16 bits by 257 (15*257 = 3855).
    const pixman_color_t box{uint16_t(20 * 200 / 255 * 257), uint16_t(20 * 200 / 255 * 257),
                             uint16_t(60 * 200 / 255 * 257), uint16_t(200 * 257)};
    const pixman_rectangle16_t all{0, 0, kW, kH}, boxRect{65, 460, 669, 124};
    for (auto _ : st) {
        // SRC writes opaque black over the whole screen, which clears it.
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, p.dst, &black, 1, &all);
        pixman_image_composite32(PIXMAN_OP_OVER, p.bg, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, p.ch, nullptr, p.dst, 0, 0, 0, 0, 0, 0, 450, 600);
        pixman_image_composite32(PIXMAN_OP_OVER, p.ch, nullptr, p.dst, 0, 0, 0, 0, 350, 0, 450,
                                 600);
        pixman_image_fill_rectangles(PIXMAN_OP_OVER, p.dst, &box, 1, &boxRect);
        // SRC into the x8r8g8b8 image writes the converted frame into g_present.
        pixman_image_composite32(PIXMAN_OP_SRC, p.dst, nullptr, p.present, 0, 0, 0, 0, 0, 0, kW,
                                 kH);
        benchmark::DoNotOptimize(g_present.data());
    }
}

// ---- SDL2 ---------------------------------------------------------------------------------

struct Sdl {
    // The surfaces wrap these vectors without copying them; dst owns pixels of its own.
    std::vector<Pixel> bgPx, trPx, chPx, rotPx;
    SDL_Surface *dst, *bg, *tr, *ch, *rot, *present;
    SDL_Renderer* renderer;
    SDL_Texture* rotTex;
    Sdl()
        : bgPx(Background()),
          trPx(Translucent(kW, kH)),
          chPx(Character(450, 600)),
          rotPx(Translucent(400, 400)) {
        auto wrap = [](int w, int h, std::vector<Pixel>& px) {
            return SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
        };
        dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        bg = wrap(kW, kH, bgPx);
        tr = wrap(kW, kH, trPx);
        ch = wrap(450, 600, chPx);
        rot = wrap(400, 400, rotPx);
        present = SDL_CreateRGBSurfaceWithFormatFrom(g_present.data(), kW, kH, 32, kW * 4,
                                                     SDL_PIXELFORMAT_ARGB8888);
        // Source surfaces blend with straight alpha when blitted.
        for (SDL_Surface* s : {bg, tr, ch, rot}) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceBlendMode(dst, SDL_BLENDMODE_NONE);
        // The hint is set before the texture is made, so the rotation samples linearly.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer = SDL_CreateSoftwareRenderer(dst);
        // Without a software renderer, rotTex stays null and the rotated case skips itself.
        rotTex = renderer ? SDL_CreateTextureFromSurface(renderer, rot) : nullptr;
        if (rotTex) SDL_SetTextureBlendMode(rotTex, SDL_BLENDMODE_BLEND);
    }
    static Sdl& Get() {
        static Sdl s;
        return s;
    }
};

void BM_FullScreen_SDL(benchmark::State& st) {
    Sdl& s = Sdl::Get();
    // Sets the alpha mod to 255 before timing.
    SDL_SetSurfaceAlphaMod(s.tr, 255);
    for (auto _ : st) SDL_BlitSurface(s.tr, nullptr, s.dst, nullptr);
}

void BM_Level128_SDL(benchmark::State& st) {
    Sdl& s = Sdl::Get();
    // Alpha mod 128 scales each source alpha by 128/255, SDL's counterpart of level 128.
    SDL_SetSurfaceAlphaMod(s.tr, 128);
    for (auto _ : st) SDL_BlitSurface(s.tr, nullptr, s.dst, nullptr);
    SDL_SetSurfaceAlphaMod(s.tr, 255);
}

void BM_Rotated_SDL(benchmark::State& st) {
    Sdl& s = Sdl::Get();
    if (!s.rotTex) {
        st.SkipWithError("no SDL software renderer");
        return;
    }
    // The 400x400 picture placed at (200, 100) has its centre at (400, 300), as in the other
    // libraries.
    const SDL_Rect where{200, 100, 400, 400};
    for (auto _ : st)
        SDL_RenderCopyEx(s.renderer, s.rotTex, nullptr, &where, 0.5 * 180 / M_PI, nullptr,
                         SDL_FLIP_NONE);
}

void BM_TypicalFrame_SDL(benchmark::State& st) {
    Sdl& s = Sdl::Get();
    // These are not const because SDL_BlitSurface writes the clipped rectangle back into dstrect.
    SDL_Rect left{0, 0, 450, 600}, right{350, 0, 450, 600};
    const SDL_Rect box{65, 460, 669, 124};
    SDL_Surface* boxSurface =
        SDL_CreateRGBSurfaceWithFormat(0, 669, 124, 32, SDL_PIXELFORMAT_RGBA32);
    // The box is filled in straight alpha as (20,20,60) at 200, the form SDL's blend expects,
    // where the other libraries use premultiplied values.
    SDL_FillRect(boxSurface, nullptr, SDL_MapRGBA(boxSurface->format, 20, 20, 60, 200));
    SDL_SetSurfaceBlendMode(boxSurface, SDL_BLENDMODE_BLEND);
    for (auto _ : st) {
        SDL_FillRect(s.dst, nullptr, SDL_MapRGBA(s.dst->format, 0, 0, 0, 255));
        SDL_BlitSurface(s.bg, nullptr, s.dst, nullptr);
        SDL_BlitSurface(s.ch, nullptr, s.dst, &left);
        SDL_BlitSurface(s.ch, nullptr, s.dst, &right);
        // The box rectangle is copied each frame for the same reason.
        SDL_Rect b = box;
        SDL_BlitSurface(boxSurface, nullptr, s.dst, &b);
        // Converting RGBA32 to ARGB8888 into g_present does the work of the other cases'
        // presentation step.
        SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_RGBA32, s.dst->pixels, s.dst->pitch,
                          SDL_PIXELFORMAT_ARGB8888, g_present.data(), kW * 4);
        benchmark::DoNotOptimize(g_present.data());
    }
    SDL_FreeSurface(boxSurface);
}

BENCHMARK(BM_FullScreen_Ours);
BENCHMARK(BM_FullScreen_Pixman);
BENCHMARK(BM_FullScreen_SDL);
BENCHMARK(BM_Level128_Ours);
BENCHMARK(BM_Level128_Pixman);
BENCHMARK(BM_Level128_SDL);
BENCHMARK(BM_Rotated_Ours);
BENCHMARK(BM_Rotated_Pixman);
BENCHMARK(BM_Rotated_SDL);
BENCHMARK(BM_TypicalFrame_Ours);
BENCHMARK(BM_TypicalFrame_Pixman);
BENCHMARK(BM_TypicalFrame_SDL);
BENCHMARK(BM_MonoFilterFullScreen_Ours);
// Each Arg registers one run per value; the case reads it as st.range(0).
BENCHMARK(BM_Clear_Ours)->Arg(0)->Arg(1);
BENCHMARK(BM_OpaqueFullScreen_Ours)->Arg(0)->Arg(1);
BENCHMARK(BM_IdleFrame_Ours);
BENCHMARK(BM_Lights_Ours)->Arg(0)->Arg(1);

// Console output as usual, then ours/pixman and ours/SDL per case from the CPU times.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the case (it comes after the single runs).
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Aggregates are reported after the single runs, so keeping only the median lets it
            // overwrite them under the same name.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            // Entries are keyed by function name, so runs of the Arg cases overwrite each other.
            // The table reads only the four cases that take no argument.
            times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // These cases keep the default unit, nanoseconds, so dividing by 1000 gives microseconds.
        std::printf("\n%-14s %12s %14s %12s\n", "case", "ours (us)", "ours/pixman", "ours/SDL");
        for (const char* c : {"FullScreen", "Level128", "Rotated", "TypicalFrame"}) {
            const std::string base = std::string("BM_") + c;
            const double ours = Time(base + "_Ours"), pix = Time(base + "_Pixman"),
                         sdl = Time(base + "_SDL");
            // A case filtered out of the run has no time, so it gets no row.
            if (ours < 0) continue;
            std::printf("%-14s %12.1f %14s %12s\n", c, ours / 1000.0, Ratio(ours, pix).c_str(),
                        Ratio(ours, sdl).c_str());
        }
    }

  private:
    double Time(const std::string& name) const {
        auto it = times_.find(name);
        // -1 marks a name that never reported.
        return it == times_.end() ? -1 : it->second;
    }
    static std::string Ratio(double a, double b) {
        // A missing or zero time prints "-". Otherwise it prints a/b: 1500 and 1000 ns give 1.50,
        // meaning ours took one and a half times as long.
        if (a <= 0 || b <= 0) return "-";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", a / b);
        return buf;
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // This removes the benchmark library's own flags, such as a filter, from argv.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing the reporter replaces the default console output with the ratio-printing one.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
