// What the three films share: a music that is missing or too short ends each of them, a pause
// (the close question, the window losing the focus) never does, and one exact frame of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FilmHarness.h"
#include "frame/AbsProcessWindowUserClose.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneEnding.h"
#include "scenes/SceneEndingPlus.h"
#include "scenes/SceneOpening.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace halvenne::fronttest {
namespace {

struct Film {
    const char* name;
    std::string music;
    std::function<std::unique_ptr<AbsScene>()> make;
    // The position the film read last, or -1 once it has left.
    std::function<int64_t(FrontDoorRun&)> position;
    // Whether the film's timeline is over: the opening has returned to the date, an ending
    // lets a first viewing leave.
    std::function<bool(FrontDoorRun&)> over;
};

template <typename Scene>
std::function<int64_t(FrontDoorRun&)> PositionOf() {
    return [](FrontDoorRun& run) {
        Scene* film = run.scene<Scene>();
        return film ? film->music.position() : -1;
    };
}

const Film kFilms[] = {
    {"opening", "data/bgm/quindale_short.ogg",
     [] { return std::make_unique<SceneOpening>(std::make_unique<MenuADVバックログ>()); },
     PositionOf<SceneOpening>(),
     [](FrontDoorRun& run) { return run.scene<SceneADV>() != nullptr; }},
    {"ending", "data/bgm/quindale.ogg", [] { return std::make_unique<SceneEnding>(); },
     PositionOf<SceneEnding>(),
     [](FrontDoorRun& run) {
         SceneEnding* ending = run.scene<SceneEnding>();
         return ending && ending->finished;
     }},
    {"extra ending", "data/bgm/unison.ogg", [] { return std::make_unique<SceneEndingPlus>(); },
     PositionOf<SceneEndingPlus>(),
     [](FrontDoorRun& run) {
         SceneEndingPlus* plus = run.scene<SceneEndingPlus>();
         return plus && plus->finished && plus->skipAllowed;
     }},
};

TEST(Films, AMusicThatIsMissingOrTooShortEndsTheFilmWithinAnUpdate) {
    struct Music {
        const char* name;
        double seconds;  // 0: the file is missing
    };
    for (const Film& film : kFilms) {
        for (const Music& music : {Music{"missing", 0}, Music{"cut to 5 s", 5}}) {
            SCOPED_TRACE(std::string(film.name) + ", music " + music.name);
            FrontDoorRun run;
            run.OwnFolder("data/bgm");
            if (music.seconds > 0)
                run.File(film.music, ShortTune(music.seconds));
            else
                run.Remove(film.music);
            run.Start(film.make, [] { g_systemData->Modify().routeClearBits = 0; });
            int ranOutAt = 0, overAt = 0, leftAt = 0;
            int64_t farthest = 0;
            RunFilm(run, 400, ByUpdate([&](int u) {
                        // Once the film is over, a click leaves an ending to the end menu.
                        if (overAt && u == overAt + 2) Click(400, 300);
                    }),
                    [&](int u) {
                        farthest = std::max(farthest, film.position(run));
                        if (!overAt && film.over(run)) overAt = u;
                        if (!ranOutAt && MusicRanOut()) ranOutAt = u;
                        if (run.game().scene()->sceneKind == kSceneEndMenu || run.scene<SceneADV>())
                            leftAt = u;
                        return leftAt == 0;
                    });
            ASSERT_NE(ranOutAt, 0);
            ASSERT_NE(overAt, 0) << "the film never ended";
            EXPECT_LE(overAt, ranOutAt + 1);
            EXPECT_NE(leftAt, 0) << "the film could not be left";
            if (music.seconds > 0) {
                EXPECT_GE(farthest, 5 * 44100 - 2 * kSamplesPerUpdate) << "it did play";
            }
        }
    }
}

TEST(Films, APauseOfTenSecondsNeitherEndsAFilmNorMovesIt) {
    constexpr int kPauseAt = 60, kPauseUpdates = 300;
    struct Pause {
        const char* name;
        std::function<void(int r)> input;  // r: updates since the pause began
    };
    const Pause pauses[] = {
        {"the close question, answered いいえ",
         [](int r) {
             if (r == 0) gamelib::headless::RequestClose();
             if (r == kPauseUpdates) gamelib::headless::InjectMouseMove(kNoX, kAnswerY);
             if (r == kPauseUpdates + 1) Click(kNoX, kAnswerY);
         }},
        {"the window inactive",
         [](int r) {
             if (r == 0) gamelib::headless::SetActive(false);
             if (r == kPauseUpdates) gamelib::headless::SetActive(true);
         }},
    };
    for (const Film& film : kFilms) {
        for (const Pause& pause : pauses) {
            SCOPED_TRACE(std::string(film.name) + ", " + pause.name);
            FrontDoorRun run;
            run.Start(film.make, [] { g_systemData->Modify().routeClearBits = 0; });
            int64_t atPause = -1, backAt = -1;
            bool movedDuringPause = false, ended = false;
            RunFilm(run, kPauseAt + kPauseUpdates + 40, ByUpdate([&](int u) {
                        if (u >= kPauseAt) pause.input(u - kPauseAt);
                    }),
                    [&](int u) {
                        const int64_t at = film.position(run);
                        if (at < 0 || film.over(run)) ended = true;
                        if (u == kPauseAt) atPause = at;
                        if (u > kPauseAt && u < kPauseAt + kPauseUpdates && at != atPause)
                            movedDuringPause = true;
                        if (u == kPauseAt + kPauseUpdates + 39) backAt = at;
                        return !ended;
                    });
            EXPECT_FALSE(ended) << "the pause ended the film";
            EXPECT_FALSE(movedDuringPause);
            // The film goes on from where it stood: the music resumes where it stopped.
            EXPECT_GT(backAt, atPause);
            EXPECT_LT(backAt, atPause + 45 * kSamplesPerUpdate);
        }
    }
}

std::string Reference(const std::string& name) {
    return testsupport::SourceDir() + "/tests/scenes/reference/" + name;
}

// One frame of each film, its music moved so that the frame reads exactly the position, with
// the updates before it reading the positions just before.
TEST(Films, OneFrameOfEachMatchesItsPicture) {
    struct Frame {
        const Film& film;
        int64_t position;
        const char* reference;
    };
    const Frame frames[] = {
        // The look and the logo zooming in over the backdrop.
        {kFilms[0], 730000, "opening_zoom.png"},
        // The hand swiping over the logo on the phone.
        {kFilms[1], 812000, "ending_swipe.png"},
        // The message zooming in over the collage.
        {kFilms[2], 1670000, "ending_plus_message.png"},
    };
    constexpr int kLeadIn = 70;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.reference);
        FrontDoorRun run;
        run.Start(f.film.make, [] {
            gamelib::SeedRandom(18);  // the opening's particles
            g_systemData->Modify().routeClearBits = 0;
            g_systemData->Modify().endingSeen = g_systemData->Modify().endingPlusSeen = false;
        });
        int jumpedAt = 0;
        bool compared = false;
        RunFilm(run, kLeadIn + 20, ByUpdate([&](int u) {
                    // The music plays from update 1 on; then it moves to the lead-in.
                    if (u == 5) {
                        JumpMusic(f.position - kLeadIn * kSamplesPerUpdate);
                        jumpedAt = u;
                    }
                }),
                [&](int u) {
                    if (!jumpedAt || u < jumpedAt + kLeadIn) return true;
                    EXPECT_EQ(f.film.position(run), f.position);
                    EXPECT_TRUE(testsupport::ScreenMatchesPng(run.game().workScreen(),
                                                              Reference(f.reference)));
                    compared = true;
                    return false;
                });
        EXPECT_TRUE(compared);
    }
}

}  // namespace
}  // namespace halvenne::fronttest
