// The ending and the extra ending in the real frame loop over the demo data, their music
// advancing with the virtual clock: when a press leaves them, what they show along the music,
// and the viewing they record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "FilmHarness.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneEnding.h"
#include "scenes/SceneEndingPlus.h"

namespace halvenne::fronttest {
namespace {

using gamelib::Pixel;

// A film from its first update until it hands over to the end menu (or `limit` updates).
template <typename Film>
struct EndingRun {
    FrontDoorRun run;
    int endMenuAt = 0;
    int64_t leftAt = -1;     // the position read by the update that left
    bool seenAfter = false;  // the settings' record of this film once it has left
    bool award = false;      // the end menu it left for awards the date's points

    void Go(bool seenBefore, int limit, const FilmInput& before,
            const std::function<void(Film&, int)>& watch = nullptr,
            const std::function<void()>& setup = nullptr) {
        run.Start([] { return std::make_unique<Film>(); },
                  [&] {
                      g_systemData->Modify().*Seen() = seenBefore;
                      if (setup) setup();
                  });
        RunFilm(run, limit, before, [&](int u) {
            if (Film* film = run.scene<Film>()) {
                leftAt = NextMusicPosition();
                if (watch) watch(*film, u);
                return true;
            }
            auto* menu = run.scene<SceneEndMenu>();
            EXPECT_NE(menu, nullptr) << "not the end menu";
            award = menu && menu->awardPoints;
            endMenuAt = u;
            seenAfter = g_systemData->values().*Seen();
            return false;
        });
    }
    // The settings' record of this film.
    static bool SystemData::Values::*Seen() {
        if constexpr (std::is_same_v<Film, SceneEnding>) return &SystemData::Values::endingSeen;
        return &SystemData::Values::endingPlusSeen;
    }
};

TEST(Ending, AFirstViewingIsLeftOnlyOnceTheFilmIsOverALaterOneAtAnyTime) {
    constexpr int64_t kOver = SceneEnding::kFinishedAfter;
    struct Case {
        const char* name;
        bool seenBefore;
        FilmInput input;
        int64_t leftFrom, leftBefore;  // range of the position read by the update that left
    };
    const Case cases[] = {
        // Clicks on the keychain, the phone, the swelling, the still and at the film's end.
        {"first viewing", false,
         ClickAt({100000, 700000, 1500000, 1900000, kOver - kSamplesPerUpdate + 1, kOver + 1}),
         kOver + 1, kOver + 1 + kSamplesPerUpdate},
        // The music starts in update 1: update n reads n - 1 steps of it.
        {"later viewing", true, ByUpdate([](int u) {
             if (u == 2) Click(400, 300);
         }),
         kSamplesPerUpdate, kSamplesPerUpdate + 1},
        {"later viewing, a key held from the date", true, HeldKeyThenClicks({10}),
         9 * kSamplesPerUpdate, 9 * kSamplesPerUpdate + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingRun<SceneEnding> ending;
        ending.Go(c.seenBefore, 1500, c.input);
        Press(gamelib::kKeyReturn, false);
        ASSERT_NE(ending.endMenuAt, 0) << "the ending was never left";
        EXPECT_GE(ending.leftAt, c.leftFrom);
        EXPECT_LT(ending.leftAt, c.leftBefore);
        EXPECT_TRUE(ending.seenAfter);
        EXPECT_TRUE(ending.award);
    }
}

// The first update that reads at least each position, and what the ending holds then.
TEST(Ending, StagesFollowTheMusic) {
    struct Point {
        const char* what;
        int64_t from;
        std::function<void(SceneEnding&)> check;
        bool newContent = false;  // the phone's screen holds something new from here
    };
    using E = SceneEnding;
    const Point points[] = {
        {"the keychain", kSamplesPerUpdate,
         [](E& s) {
             EXPECT_EQ(s.phoneShows, E::kNothing);
             EXPECT_EQ(s.phoneLevel, 0);
             EXPECT_GT(s.keychainLevel, 0);
         }},
        {"the glint", E::kGlintAfter + 1, [](E& s) { EXPECT_EQ(s.lightAngle, 16); }},
        {"the phone", E::kPhoneAfter + 1, [](E& s) { EXPECT_EQ(s.phoneLevel, 4); }},
        {"the first swipe", E::kSwipes[0].start + 1,
         [](E& s) {
             EXPECT_EQ(s.handAngle, 10);
             EXPECT_EQ(s.handX, 445);
         }},
        {"the hand at full level", E::kSwipes[0].start + 1 + 8 * kSamplesPerUpdate,
         [](E& s) { EXPECT_EQ(s.handAngle, 90); }},
        {"the notice", E::kNoticeFrom,
         [](E& s) {
             EXPECT_EQ(s.phoneShows, E::kNotice);
             EXPECT_EQ(s.handAngle, 0) << "the hand rests outside the windows";
             EXPECT_EQ(s.handX, 450);
         },
         true},
        {"the logo", E::kLogoFrom, [](E& s) { EXPECT_EQ(s.phoneShows, E::kLogo); }, true},
        {"the first credits", E::kCredits1From, [](E& s) { EXPECT_EQ(s.phoneShows, E::kCredits1); },
         true},
        {"the second credits", E::kCredits2From,
         [](E& s) { EXPECT_EQ(s.phoneShows, E::kCredits2); }, true},
        {"the third credits", E::kCredits3From, [](E& s) { EXPECT_EQ(s.phoneShows, E::kCredits3); },
         true},
        {"the swelling", E::kSwellFrom,
         [](E& s) {
             EXPECT_EQ(s.phoneShows, E::kSwelling);
             EXPECT_GT(s.screenCorners[2], E::kSwellDoneX);
         },
         true},
        // The hand has faded out 18 updates into the last window, the longest.
        {"the hand gone", E::kSwipes[5].start + 1 + 17 * kSamplesPerUpdate,
         [](E& s) { EXPECT_EQ(s.handAngle, 180); }},
        // The top-right corner reaches the window's edge on the 20th step, and every other
        // corner is there too, but for the single-precision steps' rounding.
        {"the swollen screen", E::kSwellFrom + 19 * kSamplesPerUpdate,
         [](E& s) {
             const float whole[8] = {-106, 600, -106, 0, 907, 0, 907, 600};
             EXPECT_EQ(s.screenCorners[2], E::kSwellDoneX);
             for (int i = 0; i < 8; ++i) EXPECT_NEAR(s.screenCorners[i], whole[i], 0.01f) << i;
             EXPECT_FALSE(s.fading);
         }},
        {"her still fading in", E::kStillAfter + 1,
         [](E& s) {
             EXPECT_TRUE(s.fading);
             EXPECT_EQ(s.stillLevel, 10);
             EXPECT_FALSE(s.finished);
         }},
        {"the end", E::kFinishedAfter + 1,
         [](E& s) {
             EXPECT_EQ(s.stillLevel, 255);
             EXPECT_TRUE(s.finished);
         }},
    };
    size_t next = 0;
    std::vector<Pixel> lastContent;
    EndingRun<SceneEnding> ending;
    ending.Go(false, 1400, nullptr, [&](SceneEnding& s, int) {
        if (next == std::size(points) || s.music.position() < points[next].from) return;
        SCOPED_TRACE(points[next].what);
        points[next].check(s);
        if (points[next].newContent) {
            std::vector<Pixel> px;
            int w = 0, h = 0;
            ASSERT_TRUE(gamelib::ReadPixels(s.phoneScreen, &px, &w, &h));
            EXPECT_NE(px, lastContent) << "the phone's screen did not change";
            lastContent = std::move(px);
        }
        ++next;
    });
    EXPECT_EQ(next, std::size(points)) << "the music stopped short of " << points[next].what;
}

TEST(Ending, HerStillShowsTheCouplesLooksThePhotoLookStillThePhotos) {
    struct Case {
        const char* name;
        int parts[6];  // hair, body, nose, mouth, front hair, eye
        bool likeThePhoto;
    };
    const Case cases[] = {
        {"every part 0", {0, 0, 0, 0, 0, 0}, true},
        {"her own looks", {3, 2, 1, 3, 2, 4}, false},
        // Indices an edited slot file could hold: clamped to the sheets, never read outside.
        {"out of range", {-1, 99, -5, 1000, 5, 12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        run.Start([] { return std::make_unique<SceneEnding>(); },
                  [&] {
                      CoupleData& couple = *g_coupleData;
                      couple.hair = c.parts[0];
                      couple.body = c.parts[1];
                      couple.nose = c.parts[2];
                      couple.mouth = c.parts[3];
                      couple.frontHair = c.parts[4];
                      couple.eye = c.parts[5];
                  });
        auto* ending = run.scene<SceneEnding>();
        ASSERT_NE(ending, nullptr);
        std::vector<Pixel> her, photo;
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::ReadPixels(ending->herStill, &her, &w, &h));
        ASSERT_TRUE(gamelib::ReadPixels(ending->photoLookStill, &photo, &w, &h));
        EXPECT_EQ(her == photo, c.likeThePhoto);
    }
}

TEST(EndingPlus, AFirstViewingIsLeftFromTheMessageOnALaterOneInTwoPresses) {
    constexpr int64_t kMessage = SceneEndingPlus::kMessageFrom;
    struct Case {
        const char* name;
        bool seenBefore;
        FilmInput input;
        int64_t leftFrom, leftBefore;  // range of the position read by the update that left
        bool finalPictureFirst;        // the final picture showed before the message's time
    };
    const Case cases[] = {
        {"first viewing", false,
         ClickAt({100000, 900000, 1600000, kMessage - kSamplesPerUpdate, kMessage}), kMessage,
         kMessage + kSamplesPerUpdate, false},
        {"later viewing", true, ByUpdate([](int u) {
             if (u == 2 || u == 4) Click(400, 300);
         }),
         3 * kSamplesPerUpdate, 3 * kSamplesPerUpdate + 1, true},
        {"later viewing, first press after the message's time", true, ClickAt({kMessage}), kMessage,
         kMessage + kSamplesPerUpdate, false},
        {"later viewing, a key held from the date", true, HeldKeyThenClicks({10, 12}),
         11 * kSamplesPerUpdate, 11 * kSamplesPerUpdate + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingRun<SceneEndingPlus> plus;
        bool finalEarly = false;
        plus.Go(c.seenBefore, 1300, c.input, [&](SceneEndingPlus& s, int) {
            if (s.finished && s.music.position() < kMessage) finalEarly = true;
        });
        Press(gamelib::kKeyReturn, false);
        ASSERT_NE(plus.endMenuAt, 0) << "the extra ending was never left";
        EXPECT_GE(plus.leftAt, c.leftFrom);
        EXPECT_LT(plus.leftAt, c.leftBefore);
        EXPECT_EQ(finalEarly, c.finalPictureFirst);
        EXPECT_TRUE(plus.seenAfter);
        EXPECT_TRUE(plus.award);
    }
}

// The first update that reads at least each position, checked on the work screen.
TEST(EndingPlus, SlidesFollowTheMusic) {
    using P = SceneEndingPlus;
    const Pixel black{0, 0, 0, 255}, pink{255, 192, 224, 255};
    // The slide shows a picture when the screen holds its pixels at a few places.
    const auto shows = [](const std::vector<Pixel>& screen, gamelib::PictureRef picture) {
        std::vector<Pixel> px;
        int w = 0, h = 0;
        if (!gamelib::ReadPixels(picture, &px, &w, &h) || w != gamelib::kWorkScreenWidth)
            return false;
        for (int y : {50, 300, 550})
            for (int x : {50, 400, 750})
                if (At(screen, x, y) != px[size_t(y) * gamelib::kWorkScreenWidth + size_t(x)])
                    return false;
        return true;
    };
    const auto hasPink = [&](const std::vector<Pixel>& screen) {
        for (int y = 0; y < gamelib::kWorkScreenHeight; ++y)
            for (int x = 0; x < gamelib::kWorkScreenWidth; ++x)
                if (At(screen, x, y) == pink) return true;
        return false;
    };
    struct Point {
        const char* what;
        int64_t from;
        std::function<void(P&, const std::vector<Pixel>&)> check;
    };
    const Point points[] = {
        {"the notice", kSamplesPerUpdate,
         [&](P&, const std::vector<Pixel>& px) {
             EXPECT_EQ(At(px, 10, 10), black);
             EXPECT_NE(At(px, 400, 300), black);
         }},
        {"the logo", 176400,
         [&](P&, const std::vector<Pixel>& px) { EXPECT_EQ(At(px, 10, 10), pink); }},
        {"the cinema", 352800,
         [&](P& s, const std::vector<Pixel>& px) { EXPECT_TRUE(shows(px, s.cinemaPicture)); }},
        {"the first credits", 529200,
         [&](P&, const std::vector<Pixel>& px) {
             EXPECT_EQ(At(px, 10, 10), black);
             EXPECT_TRUE(hasPink(px));
         }},
        {"the aquarium", 705600,
         [&](P& s, const std::vector<Pixel>& px) { EXPECT_TRUE(shows(px, s.aquariumPicture)); }},
        {"the second aquarium", 837900,
         [&](P& s, const std::vector<Pixel>& px) { EXPECT_TRUE(shows(px, s.aquarium2Picture)); }},
        {"the second credits", 882000,
         [&](P&, const std::vector<Pixel>& px) { EXPECT_TRUE(hasPink(px)); }},
        {"the cafe", 1058400,
         [&](P& s, const std::vector<Pixel>& px) { EXPECT_TRUE(shows(px, s.cafePicture)); }},
        {"the third credits", 1234800,
         [&](P&, const std::vector<Pixel>& px) { EXPECT_TRUE(hasPink(px)); }},
        {"the end still", 1411200,
         [&](P& s, const std::vector<Pixel>& px) { EXPECT_TRUE(shows(px, s.endStill)); }},
        {"the still in the park frame", 1543500,
         [&](P& s, const std::vector<Pixel>& px) { EXPECT_FALSE(shows(px, s.endStill)); }},
        {"the white flash", P::kCollageFrom,
         [&](P& s, const std::vector<Pixel>& px) {
             const Pixel c = At(px, 400, 150);
             EXPECT_GE(c.r, 250);
             EXPECT_GE(c.b, 250);
             EXPECT_FALSE(s.skipAllowed);
         }},
        {"the message", P::kMessageFrom,
         [&](P& s, const std::vector<Pixel>&) {
             EXPECT_TRUE(s.skipAllowed);
             EXPECT_FLOAT_EQ(s.messageScale, 1.475f);
         }},
        // The zoom ends on its 21st update.
        {"the message at rest", P::kMessageFrom + 20 * kSamplesPerUpdate,
         [&](P& s, const std::vector<Pixel>&) {
             EXPECT_EQ(s.messageScale, 1.0f);
             EXPECT_FALSE(s.finished);
         }},
        {"the final picture", P::kFinalAfter + 1,
         [&](P& s, const std::vector<Pixel>&) { EXPECT_TRUE(s.finished); }},
    };
    size_t next = 0;
    Pixel flashStart{}, flashLate{};
    EndingRun<SceneEndingPlus> plus;
    plus.Go(false, 1200, nullptr, [&](P& s, int) {
        const int64_t at = s.music.position();
        if (at >= P::kCollageFrom + 30 * kSamplesPerUpdate && flashLate == Pixel{})
            flashLate = At(WorkScreen(plus.run), 400, 150);
        if (next == std::size(points) || at < points[next].from) return;
        SCOPED_TRACE(points[next].what);
        const std::vector<Pixel> px = WorkScreen(plus.run);
        if (points[next].from == P::kCollageFrom) flashStart = At(px, 400, 150);
        points[next].check(s, px);
        ++next;
    });
    ASSERT_EQ(next, std::size(points)) << "the music stopped short of " << points[next].what;
    // The white fades off the collage.
    EXPECT_LT(flashLate.g, flashStart.g);
}

}  // namespace
}  // namespace halvenne::fronttest
