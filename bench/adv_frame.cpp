// Whole frames, update and draw: the date screen (a background, a text box with three lines, the
// name box and the click-wait marker), and beside it the title menu (background, 50 particles,
// strips, logo, four buttons, gauge), the copyright notice's wipe, the system menu's key panel
// over the date, the date's backlog holding 500 entries, the heaviest frame of each film and
// every frame of the films and of the girlfriend's looks scene, each also as a multiple of the
// date frame measured in the same run, all composed at once; then what such frames cost as the
// game shows them in a window: the idle frame (only the marker moves) from update to present,
// the present of a frame where every pixel changed, and the title menu shown the same way.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "adv/MenuADVバックログ.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Compositor.h"
#include "gamelib/Font.h"
#include "gamelib/FrameRecorder.h"
#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneCopyright.h"
#include "scenes/SceneCoupleDataMenu.h"
#include "scenes/SceneDream.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneEnding.h"
#include "scenes/SceneEndingPlus.h"
#include "scenes/SceneOpening.h"
#include "scenes/SceneTutorial.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"
#include "script/ADVEngine.h"
#include "ui/MenuEvent.h"

namespace {

const char kScript[] =
    "#\n[BG]0,0,800,600,0,0,data/img/system_bg.png\n[Name]@彼女の名前\n"
    "[Text]今日は駅前の喫茶店で待ち合わせ。少し早く着いたので、\\n"
    "窓際の席で@彼女の名前を待つことにした。外は雨が降り始めている。\\n"
    "「おまたせ！」と声がして、振り向くと彼女が笑っていた。\n[Click]\n";

// The runtime folder beside the benchmark holds the demo data and the font. Sets up the
// library and the globals once; false when the folder is not there.
bool Prepare() {
    static const bool ready = [] {
        char exe[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
        dir = dir.substr(0, dir.find_last_of('/') + 1);
        if (chdir(dir.c_str()) != 0 || !gamelib::AddPrivateFont("data/Koruri-Regular.ttf")) {
            std::fprintf(stderr, "no data/Koruri-Regular.ttf beside the benchmark\n");
            return false;
        }
        gamelib::SetBackend(gamelib::Backend::Headless);
        const int screen =
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
        gamelib::SetDrawTarget(screen);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        // Settings from a folder without a settings file: the defaults, never written back.
        halvenne::g_systemData =
            std::make_unique<halvenne::SystemData>("/nonexistent-halvenne-bench/");
        halvenne::g_systemData->Modify().textSpeed = 1;
        halvenne::g_coupleData = std::make_unique<halvenne::CoupleData>();
        halvenne::g_advEngine = std::make_unique<halvenne::ADVEngine>();
        halvenne::g_advEngine->LoadScriptBytes(kScript);
        halvenne::g_bgmPlayer =
            std::make_unique<halvenne::BgmPlayer>(halvenne::g_systemData->values().bgmVolume);
        return true;
    }();
    return ready;
}

// A new date at its Click, with all three lines shown and the glyphs cached; null when it
// does not get there.
std::unique_ptr<halvenne::SceneADV> SceneAtTheClick() {
    auto scene = std::make_unique<halvenne::SceneADV>(false);
    scene->OnEnter();
    for (int i = 0; i < 6; ++i) {
        scene->Update();
        scene->Draw();
    }
    if (halvenne::g_advEngine->CurrentCode() != halvenne::kAdvClick) {
        std::fprintf(stderr, "the benchmark script did not reach its Click\n");
        return nullptr;
    }
    return scene;
}

void DateFrame(halvenne::SceneADV* scene) {
    scene->Update();
    gamelib::ClearDrawTarget();
    scene->Draw();
}

void BM_AdvFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const std::unique_ptr<halvenne::SceneADV> scene = SceneAtTheClick();
    if (!scene) return state.SkipWithError("no Click");
    for (auto _ : state) DateFrame(scene.get());
    // bench/summary.sh puts each scene's heaviest "frame:" benchmark in its table.
    state.SetLabel("frame: date");
}
BENCHMARK(BM_AdvFrame)->Unit(benchmark::kMicrosecond);

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Seconds one frame of the scene takes, over n frames.
template <typename Frame>
double TimeFrames(int n, Frame frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) frame();
    return Seconds(std::chrono::steady_clock::now() - start) / n;
}

// Runs one frame of another scene per iteration and reports it as a multiple of the date frame,
// timed just before in the same process. frame() says whether the scene can run another
// frame; when it cannot, start() sets it up anew, outside the timing (start() also sets it up
// first).
template <typename Frame, typename Start>
void RunBesideTheDate(benchmark::State& state, Frame frame, Start start) {
    double datePerFrame = 0;
    {
        const std::unique_ptr<halvenne::SceneADV> date = SceneAtTheClick();
        if (!date) return state.SkipWithError("no Click");
        datePerFrame = TimeFrames(200, [&date] { DateFrame(date.get()); });
    }
    start();
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool more = frame();
        seconds += Seconds(std::chrono::steady_clock::now() - begin);
        if (!more) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
    state.counters["x_date_frame"] =
        seconds / static_cast<double>(state.iterations()) / datePerFrame;
}

void BM_TitleMenuFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    std::unique_ptr<halvenne::Sceneタイトル> title;
    RunBesideTheDate(
        state,
        [&] {
            title->Update();
            gamelib::ClearDrawTarget();
            title->Draw();
            return true;
        },
        [&] {
            title = std::make_unique<halvenne::Sceneタイトル>();
            // Through the intro to the menu; the strips close.
            for (int i = 0; i < 200 && title->phase != halvenne::Sceneタイトル::kMenu; ++i)
                title->Update();
        });
    state.SetLabel("frame: title");
}
BENCHMARK(BM_TitleMenuFrame)->Unit(benchmark::kMicrosecond);

// The copyright notice hands over by itself on its 59th update; its frames before that are the
// whole wipe and the wait, measured one wipe after another. Its next scene is built by the main
// loop, which does not run here: building it (the title's loading, done once in the middle of
// the wipe) stays out of the frames.
constexpr int kCopyrightFrames = 58;

void BM_CopyrightWipeFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    std::unique_ptr<halvenne::SceneCopyright> copyright;
    int frames = 0;
    RunBesideTheDate(
        state,
        [&] {
            copyright->Update();
            gamelib::ClearDrawTarget();
            copyright->Draw();
            return ++frames < kCopyrightFrames;
        },
        [&] {
            copyright = std::make_unique<halvenne::SceneCopyright>(false);
            copyright->OnEnter();
            frames = 0;
        });
    state.SetLabel("frame: copyright notice");
}
BENCHMARK(BM_CopyrightWipeFrame)->Unit(benchmark::kMicrosecond);

void BM_SystemMenuOverDateFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const std::unique_ptr<halvenne::SceneADV> date = SceneAtTheClick();
    if (!date) return state.SkipWithError("no Click");
    RunBesideTheDate(
        state,
        [&] {
            DateFrame(date.get());
            return true;
        },
        [&] {
            date->modes.systemMenuOpen = true;
            date->Update();  // arms the menu
            date->systemMenu.PostEvent(halvenne::kEventTabKeys);
            date->Update();
        });
    date->modes.systemMenuOpen = false;
    state.SetLabel("frame: date");
}
BENCHMARK(BM_SystemMenuOverDateFrame)->Unit(benchmark::kMicrosecond);

void BM_Backlog500Frame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const std::unique_ptr<halvenne::SceneADV> date = SceneAtTheClick();
    if (!date) return state.SkipWithError("no Click");
    halvenne::ADVEngine& engine = *halvenne::g_advEngine;
    RunBesideTheDate(
        state,
        [&] {
            DateFrame(date.get());
            return true;
        },
        [&] {
            // The record takes a chunk each time the chunk on screen changes: two alternating
            // copies of the script's chunk fill it.
            engine.chunks.push_back(engine.chunks[0]);
            halvenne::MenuADVバックログ& backlog = *date->backlogWindow;
            for (uint32_t k = 0; k < 600; ++k) {
                engine.currentChunk = k % 2;
                backlog.Update();
            }
            engine.chunks.pop_back();
            engine.currentChunk = 0;
            date->modes.backlogOpen = true;
            date->Update();  // opens it, scrolled to the bottom
            if (backlog.entries.size() != halvenne::MenuADVバックログ::kMaxEntries ||
                !backlog.opened)
                state.SkipWithError("the backlog was not filled and opened");
        });
    date->modes.backlogOpen = false;
    state.SetLabel("frame: date");
}
BENCHMARK(BM_Backlog500Frame)->Unit(benchmark::kMicrosecond);

// ---- The films ----------------------------------------------------------------------------
// A film reads its music's position; here the music stands still wherever it is put, since
// nothing advances the silent mixer but the frame loop's update steps.

// Starts the film's music as its scene does and moves it to a position.
bool PlayFilmMusicAt(halvenne::AbsScene& film, int64_t position) {
    film.OnEnter();
    for (int i = 0; i < 12 && !halvenne::g_bgmPlayer->requests().empty(); ++i)
        halvenne::g_bgmPlayer->Update();
    const gamelib::SoundRef sound = halvenne::g_bgmPlayer->soundHandle();
    if (!halvenne::g_bgmPlayer->MusicPlaying()) {
        std::fprintf(stderr, "the film's music does not play\n");
        return false;
    }
    gamelib::SetSoundPosition(sound, position);
    return true;
}

template <typename Film>
void FilmFrame(Film& film) {
    film.Update();
    gamelib::ClearDrawTarget();
    film.Draw();
}

// The backdrop's lights are each rendered when first shown; the game meets the scenes after the
// title with the title's backdrop, its lights rendered long before, so their frames are timed
// with them rendered.
void RenderLights(const halvenne::ParticleBackdrop& backdrop) {
    for (halvenne::Particle* p : backdrop.particles())
        if (!p->rendered) p->Render();
}

// A backdrop as the title hands it on.
halvenne::ParticleBackdrop TitlesBackdrop() {
    halvenne::ParticleBackdrop backdrop;
    RenderLights(backdrop);
    return backdrop;
}

// The opening's photo blurring away over the backdrop fading in: the blur stretched over the
// screen, the photo, the background and the particles.
void BM_OpeningBlurFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    std::unique_ptr<halvenne::SceneOpening> opening;
    RunBesideTheDate(
        state,
        [&] {
            opening->angle = 320;
            opening->fadeOutAlpha = 60;
            opening->backgroundAlpha = 120;
            FilmFrame(*opening);
            return true;
        },
        [&] {
            opening = std::make_unique<halvenne::SceneOpening>(
                std::make_unique<halvenne::MenuADVバックログ>());
            if (!PlayFilmMusicAt(*opening, 680000)) state.SkipWithError("no music");
            RenderLights(opening->backdrop);
        });
    state.SetLabel("frame: opening");
}
BENCHMARK(BM_OpeningBlurFrame)->Unit(benchmark::kMicrosecond);

// The opening's look and logo zooming in, half faded, stretched far over the screen.
void BM_OpeningZoomFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    std::unique_ptr<halvenne::SceneOpening> opening;
    RunBesideTheDate(
        state,
        [&] {
            opening->zoom = 3117.0f;  // shrinks to 1940 in the update
            FilmFrame(*opening);
            return true;
        },
        [&] {
            opening = std::make_unique<halvenne::SceneOpening>(
                std::make_unique<halvenne::MenuADVバックログ>());
            if (!PlayFilmMusicAt(*opening, 730000)) state.SkipWithError("no music");
            opening->backgroundAlpha = 255;
            RenderLights(opening->backdrop);
        });
    state.SetLabel("frame: opening");
}
BENCHMARK(BM_OpeningZoomFrame)->Unit(benchmark::kMicrosecond);

// The ending's phone screen swelling over the window, the hand over it.
void BM_EndingSwellFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    std::unique_ptr<halvenne::SceneEnding> ending;
    const float mid[8] = {-45, 405.5f, 69.5f, -6.5f, 833, 174, 720, 593.5f};  // ten steps in
    RunBesideTheDate(
        state,
        [&] {
            std::copy(mid, mid + 8, ending->screenCorners);
            ending->handAngle = 80;
            FilmFrame(*ending);
            return true;
        },
        [&] {
            ending = std::make_unique<halvenne::SceneEnding>();
            if (!PlayFilmMusicAt(*ending, 1500000)) state.SkipWithError("no music");
            ending->phoneLevel = 255;
        });
    state.SetLabel("frame: ending");
}
BENCHMARK(BM_EndingSwellFrame)->Unit(benchmark::kMicrosecond);

// The extra ending's collage with the ribbon and the message zooming in.
void BM_EndingPlusCollageFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    std::unique_ptr<halvenne::SceneEndingPlus> plus;
    RunBesideTheDate(
        state,
        [&] {
            plus->messageScale = 1.25f;
            FilmFrame(*plus);
            return true;
        },
        [&] {
            plus = std::make_unique<halvenne::SceneEndingPlus>();
            if (!PlayFilmMusicAt(*plus, 1670000)) state.SkipWithError("no music");
        });
    state.SetLabel("frame: extra ending");
}
BENCHMARK(BM_EndingPlusCollageFrame)->Unit(benchmark::kMicrosecond);

// Every frame of a scene run as the game runs it, timed one by one. The runs are alike, so each
// frame's time is its best over the runs (a frame the machine interrupted counts at its
// undisturbed time); reported are the heaviest frame, where it fell, and the mean, beside the
// date frame. One iteration is one whole run.
class FrameSweep {
  public:
    void StartRun() { frame_ = 0; }
    template <typename Frame>
    double Time(Frame frame, int64_t where) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double took = Seconds(std::chrono::steady_clock::now() - start);
        if (frame_ == best_.size()) {
            best_.push_back(took);
            where_.push_back(where);
        } else {
            best_[frame_] = std::min(best_[frame_], took);
        }
        ++frame_;
        return took;
    }
    void Report(benchmark::State& state, double datePerFrame) const {
        size_t heaviest = 0;
        double total = 0;
        for (size_t i = 0; i < best_.size(); ++i) {
            total += best_[i];
            if (best_[i] > best_[heaviest]) heaviest = i;
        }
        if (best_.empty()) return;
        state.counters["heaviest_us"] = best_[heaviest] * 1e6;
        state.counters["heaviest_at"] = static_cast<double>(where_[heaviest]);
        state.counters["mean_us"] = total / static_cast<double>(best_.size()) * 1e6;
        state.counters["heaviest_x_date_frame"] = best_[heaviest] / datePerFrame;
    }

  private:
    std::vector<double> best_;
    std::vector<int64_t> where_;
    size_t frame_ = 0;
};

double DateFrameSeconds() {
    const std::unique_ptr<halvenne::SceneADV> date = SceneAtTheClick();
    if (!date) return 0;
    return TimeFrames(200, [&date] { DateFrame(date.get()); });
}

// One update's samples of the films' music.
constexpr int64_t kMusicStep = gamelib::kSoundOutputRate / gamelib::kSoundStepsPerSecond;

// A whole film, its music moved on by one update's samples before each frame; heaviest_at is
// the music position of the heaviest frame.
template <typename Film, typename Make>
void SweepFilm(benchmark::State& state, const char* label, Make make, int64_t end) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const double datePerFrame = DateFrameSeconds();
    if (datePerFrame == 0) return state.SkipWithError("no Click");
    FrameSweep sweep;
    for (auto _ : state) {
        std::unique_ptr<Film> film = make();
        if (!PlayFilmMusicAt(*film, 0)) return state.SkipWithError("no music");
        const gamelib::SoundRef sound = halvenne::g_bgmPlayer->soundHandle();
        double run = 0;
        sweep.StartRun();
        for (int64_t at = 0; at < end; at += kMusicStep) {
            gamelib::SetSoundPosition(sound, at);
            run += sweep.Time([&] { FilmFrame(*film); }, at);
        }
        state.SetIterationTime(run);
    }
    sweep.Report(state, datePerFrame);
    state.SetLabel(label);
}

void BM_OpeningEveryFrame(benchmark::State& state) {
    SweepFilm<halvenne::SceneOpening>(
        state, "frame: opening",
        [] {
            return std::make_unique<halvenne::SceneOpening>(
                std::make_unique<halvenne::MenuADVバックログ>());
        },
        halvenne::SceneOpening::kEnd - 1);
}
BENCHMARK(BM_OpeningEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_EndingEveryFrame(benchmark::State& state) {
    SweepFilm<halvenne::SceneEnding>(
        state, "frame: ending", [] { return std::make_unique<halvenne::SceneEnding>(); },
        halvenne::SceneEnding::kFinishedAfter + gamelib::kUpdatesPerSecond * kMusicStep);
}
BENCHMARK(BM_EndingEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_EndingPlusEveryFrame(benchmark::State& state) {
    SweepFilm<halvenne::SceneEndingPlus>(
        state, "frame: extra ending", [] { return std::make_unique<halvenne::SceneEndingPlus>(); },
        halvenne::SceneEndingPlus::kFinalAfter + gamelib::kUpdatesPerSecond * kMusicStep);
}
BENCHMARK(BM_EndingPlusEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The girlfriend's looks scene through its flare, both reveals and the part menu, each state
// entered as the player's accept would enter it; heaviest_at is the scene state.
void BM_LooksSceneEveryFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const double datePerFrame = DateFrameSeconds();
    if (datePerFrame == 0) return state.SkipWithError("no Click");
    using halvenne::SceneDream;
    FrameSweep sweep;
    for (auto _ : state) {
        SceneDream looks(std::make_unique<halvenne::MenuADVバックログ>());
        looks.OnEnter();
        double total = 0;
        sweep.StartRun();
        const auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                total += sweep.Time(
                    [&] {
                        looks.Update();
                        gamelib::ClearDrawTarget();
                        looks.Draw();
                    },
                    looks.state);
            }
        };
        run(120);  // the flare, then the first accept button
        const auto enter = [&](int next, int y, float scale) {
            looks.viewX = 240;
            looks.viewY = y;
            looks.viewScale = scale;
            looks.sineIndex = 20;
            looks.revealDelay = 0;
            looks.state = next;
        };
        enter(SceneDream::kBodyReveal, 470, 2.2f);
        run(160);
        enter(SceneDream::kFaceReveal, 360, 1.9f);
        run(160);
        enter(SceneDream::kPartMenu, 310, 1.3f);
        run(240);
        state.SetIterationTime(total);
    }
    sweep.Report(state, datePerFrame);
    state.SetLabel("frame: girlfriend's looks");
}
BENCHMARK(BM_LooksSceneEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The first frames of a scene around the date as the game runs them from its start: its fade in
// and its menu waiting for the player, the light particles drifting behind it.
template <typename Make>
void SweepScene(benchmark::State& state, const char* label, Make make, int frames) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const double datePerFrame = DateFrameSeconds();
    if (datePerFrame == 0) return state.SkipWithError("no Click");
    FrameSweep sweep;
    for (auto _ : state) {
        auto scene = make();
        scene->OnEnter();
        double total = 0;
        sweep.StartRun();
        for (int i = 0; i < frames; ++i) {
            total += sweep.Time(
                [&] {
                    scene->Update();
                    gamelib::ClearDrawTarget();
                    scene->Draw();
                },
                i);
        }
        scene->OnLeave();
        state.SetIterationTime(total);
    }
    sweep.Report(state, datePerFrame);
    state.SetLabel(label);
}

void BM_NameEntryEveryFrame(benchmark::State& state) {
    SweepScene(
        state, "frame: name entry",
        [] { return std::make_unique<halvenne::Scene名前入力>(TitlesBackdrop()); }, 150);
}
BENCHMARK(BM_NameEntryEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_TutorialEveryFrame(benchmark::State& state) {
    SweepScene(
        state, "frame: tutorial",
        [] { return std::make_unique<halvenne::SceneTutorial>(TitlesBackdrop()); }, 150);
}
BENCHMARK(BM_TutorialEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_EndMenuEveryFrame(benchmark::State& state) {
    SweepScene(
        state, "frame: end menu", [] { return std::make_unique<halvenne::SceneEndMenu>(false); },
        150);
}
BENCHMARK(BM_EndMenuEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_CoupleDataSlotsEveryFrame(benchmark::State& state) {
    SweepScene(
        state, "frame: couple-data slots",
        [] {
            return std::make_unique<halvenne::SceneCoupleDataMenu>(TitlesBackdrop(), true, false);
        },
        150);
}
BENCHMARK(BM_CoupleDataSlotsEveryFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The title menu as the game composes it on X at 800x600: each frame drawn again only where it
// changed, straight into the window's picture (here the benchmark's own memory), with warm
// caches (arg 0) and with the caches emptied before every frame (arg 1), as they are after the
// game's sleep between frames on a busy machine. Its counters say, per frame over a few seconds
// of play before the timing, how many pixels are drawn again, how many of them change, and how
// many lie in the changed tiles handed to the window, in how many boxes (the window merges them
// into fewer uploads): the work a frame could still be spared.
void BM_TitleMenuFrameComposed(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const int work = gamelib::GetDrawTarget();
    std::vector<uint32_t> words(size_t(gamelib::kWorkScreenWidth) * gamelib::kWorkScreenHeight);
    gamelib::detail::NativeBackBuffer native;
    native.pixels = reinterpret_cast<uint8_t*>(words.data());
    native.pitch = gamelib::kWorkScreenWidth * 4;
    native.w = gamelib::kWorkScreenWidth;
    native.h = gamelib::kWorkScreenHeight;
    if (!gamelib::detail::LendNativeBackBuffer(native)) return state.SkipWithError("not lent");
    halvenne::Sceneタイトル title;
    for (int i = 0; i < 200 && title.phase != halvenne::Sceneタイトル::kMenu; ++i) title.Update();
    auto frame = [&] {
        title.Update();
        gamelib::ClearDrawTarget();
        title.Draw();
        gamelib::DrawScreenToBackBuffer(work);
        return gamelib::detail::TakeNativeChanges();
    };
    for (int i = 0; i < 10; ++i) frame();
    {
        constexpr int kCounted = 300;
        std::vector<uint32_t> before = words;
        int64_t redrawn = 0, changed = 0, inTiles = 0, boxes = 0;
        for (int i = 0; i < kCounted; ++i) {
            for (const gamelib::detail::Rect& r : frame()) {
                inTiles += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
                ++boxes;
            }
            redrawn += gamelib::detail::RedrawnPixels();
            for (size_t k = 0; k < words.size(); ++k) changed += words[k] != before[k] ? 1 : 0;
            before = words;
        }
        state.counters["redrawn_px"] = double(redrawn) / kCounted;
        state.counters["changed_px"] = double(changed) / kCounted;
        state.counters["tile_px"] = double(inTiles) / kCounted;
        state.counters["tile_boxes"] = double(boxes) / kCounted;
    }
    std::vector<uint8_t> elsewhere(size_t(64) << 20);
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            for (size_t i = 0; i < elsewhere.size(); i += 64)
                elsewhere[i] = uint8_t(elsewhere[i] + 1);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(frame());
    }
    gamelib::detail::WithdrawNativeBackBuffer();
}
BENCHMARK(BM_TitleMenuFrameComposed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The benchmarks below show the work screen in a window, which records its frames from then on;
// those above compose at once, so they are registered, and run, first.

// A window of the mode's width (640, 800 or 1200, 4:3) on SDL's dummy video driver unless another
// is named: its framebuffer is memory, so this times the library's own present work (what
// changed, scaling, conversion) and leaves the display server out; bench/measure-idle.sh
// measures the whole program. Presents do not wait for a step here.
bool ShowIn(int width) {
    static bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gamelib::SetBackend(gamelib::Backend::Window);
        gamelib::SetPresentInterval(1);
        if (gamelib::Start() != 0) return false;
        gamelib::ShowWindow();
        return true;
    }();
    if (!started) return false;
    gamelib::SetWindowSize(width, width * 3 / 4);
    gamelib::SetBackBufferSize(width, width * 3 / 4);
    gamelib::ProcessMessages();
    return true;
}

// The date frame at its Click, only the marker moving, as the game shows it each iteration:
// the update, the drawing (recorded) and the present of what changed.
void BM_AdvFrameShownIdle(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const std::unique_ptr<halvenne::SceneADV> scene = SceneAtTheClick();
    if (!scene) return state.SkipWithError("no Click");
    if (!ShowIn(int(state.range(0)))) return state.SkipWithError("no window");
    const int work = gamelib::GetDrawTarget();
    for (auto _ : state) {
        scene->Update();
        gamelib::ClearDrawTarget();
        scene->Draw();
        gamelib::DrawScreenToBackBuffer(work);
        gamelib::Present();
    }
}
BENCHMARK(BM_AdvFrameShownIdle)->Arg(640)->Arg(800)->Arg(1200)->Unit(benchmark::kMicrosecond);

// The title menu as the game shows it at 800x600, its 50 lights drifting and fading every
// frame: the update, the drawing (recorded) and the present of what changed, beside the idle
// date frame shown the same way in the same run.
void BM_TitleMenuFrameShown(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    if (!ShowIn(800)) return state.SkipWithError("no window");
    const int work = gamelib::GetDrawTarget();
    auto shown = [work](auto& scene) {
        scene.Update();
        gamelib::ClearDrawTarget();
        scene.Draw();
        gamelib::DrawScreenToBackBuffer(work);
        gamelib::Present();
    };
    double datePerFrame = 0;
    {
        const std::unique_ptr<halvenne::SceneADV> date = SceneAtTheClick();
        if (!date) return state.SkipWithError("no Click");
        for (int i = 0; i < 10; ++i) shown(*date);
        datePerFrame = TimeFrames(300, [&] { shown(*date); });
    }
    halvenne::Sceneタイトル title;
    for (int i = 0; i < 200 && title.phase != halvenne::Sceneタイトル::kMenu; ++i) title.Update();
    for (int i = 0; i < 10; ++i) shown(title);
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        shown(title);
        seconds += Seconds(std::chrono::steady_clock::now() - begin);
    }
    state.counters["x_date_frame_shown"] =
        seconds / static_cast<double>(state.iterations()) / datePerFrame;
}
BENCHMARK(BM_TitleMenuFrameShown)->Unit(benchmark::kMicrosecond);

// Every pixel changes from one frame to the next (drawn untimed): the whole screen is
// stretched and shown.
void BM_AdvFrameShownFullChange(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    if (!ShowIn(int(state.range(0)))) return state.SkipWithError("no window");
    const int work = gamelib::GetDrawTarget();
    std::vector<gamelib::Pixel> px(size_t(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight));
    int pictures[2];
    for (int k = 0; k < 2; ++k) {
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = gamelib::Pixel{uint8_t(i * 7 + k), uint8_t(i / gamelib::kWorkScreenWidth),
                                   uint8_t(k * 90), 255};
        pictures[k] = gamelib::CreatePictureFromPixels(gamelib::kWorkScreenWidth,
                                                       gamelib::kWorkScreenHeight, px);
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gamelib::DrawPicture(0, 0, pictures[++frame % 2], false);
        state.ResumeTiming();
        gamelib::DrawScreenToBackBuffer(work);
        gamelib::Present();
    }
    for (int picture : pictures) gamelib::ReleasePicture(picture);
}
BENCHMARK(BM_AdvFrameShownFullChange)->Arg(640)->Arg(800)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
