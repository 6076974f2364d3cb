// Waits, music requests and sound effects in the running date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AdvSceneHarness.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"

namespace halvenne::advtest {
namespace {

// A short 16-bit mono PCM WAV of silence.
std::string SilentWav(int frames) {
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255),
                           char((v >> 24) & 255)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v & 255), char((v >> 8) & 255)}; };
    const uint32_t data = uint32_t(frames) * 2;
    return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
           u32(16000) + u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

TEST(WaitTimer, LengthsAndClicks) {
    struct Case {
        const char* script;
        std::vector<int> clicks;
        int endsAt;  // update after which the next command is current
    };
    const std::vector<Case> cases = {
        {"#\n[Wait]1000\n[Text]x\n", {5, 10, 29}, 30},  // clicks do nothing during a Wait
        {"#\n[Tempo]1000\n[Text]x\n", {5}, 5},          // a click ends a Tempo
        {"#\n[Tempo]1000\n[Text]x\n", {}, 30},
        {"#\n[Wait]500\n[Text]x\n", {}, 15},
        {"#\n[Tempo]200\n[Text]x\n", {}, 6},
        {"#\n[Wait]0\n[Text]x\n", {}, 1},
        {"#\n[Wait]\n[Text]x\n", {}, 1},  // no milliseconds: no wait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " clicks " + std::to_string(c.clicks.size()));
        AdvRun run(c.script);
        int endsAt = 0;
        run.Start();
        run.Run(
            c.endsAt + 2,
            [&](int u) {
                if (std::count(c.clicks.begin(), c.clicks.end(), u))
                    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 400, 300);
            },
            [&](int u) {
                if (endsAt == 0 && AdvRun::engine().CurrentCode() == kAdvText) endsAt = u;
            });
        EXPECT_EQ(endsAt, c.endsAt);
    }
}

TEST(WaitTimer, SecondWaitOfAChunkReadsItsOwnMilliseconds) {
    AdvRun run("#\n[Wait]100\n[Wait]300\n[Text]x\n");
    int endsAt = 0;
    run.Start();
    run.Run(16, nullptr, [&](int u) {
        if (endsAt == 0 && AdvRun::engine().CurrentCode() == kAdvText) endsAt = u;
    });
    EXPECT_EQ(endsAt, 3 + 9);
}

TEST(Music, PlayQueuesOneRequestThatRampsUpInThreeUpdates) {
    AdvRun run("#\n[MusicPlay]0,0,data/bgm/a.ogg\n[Click]\n");
    std::vector<BgmRequest> queued;
    std::vector<float> levels;
    run.Start();
    // The player works its queue at the start of every update, before the scene.
    run.Run(4, nullptr, [&](int u) {
        if (u == 1) queued.assign(g_bgmPlayer->requests().begin(), g_bgmPlayer->requests().end());
        levels.push_back(g_bgmPlayer->level());
    });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, kBgmPlay);
    EXPECT_EQ(queued[0].fileName, u"data/bgm/a.ogg");
    EXPECT_EQ(queued[0].loop, 1);
    EXPECT_EQ(levels, (std::vector<float>{0, 85, 170, 255}));
}

TEST(Music, CommandsBecomeRequests) {
    // One music command runs per update; the queue is read right after the last one, while
    // the first request is still ramping.
    struct Case {
        const char* script;
        std::vector<int> kinds;
    };
    const std::vector<Case> cases = {
        // The second stop finds a fade already last in the queue.
        {"#\n[MusicPlay]0,0,data/bgm/a.ogg\n[MusicStop]0,0,0,0\n[MusicStop]0,0,0,0\n[Click]\n",
         {kBgmPlay, kBgmFadeStop}},
        {"#\n[MusicPlay]0,0,data/bgm/a.ogg\n[MusicPlayMiddle]0,0,data/bgm/b.ogg,900\n[Click]\n",
         {kBgmPlay, kBgmFadeStop, kBgmPlayFrom}},  // another file: a fade first
        // Position 0 goes on with what was loaded, whatever file it names.
        {"#\n[MusicPlay]0,0,data/bgm/a.ogg\n[MusicStop]0,0,0,0\n"
         "[MusicPlayMiddle]0,0,data/bgm/b.ogg,0\n[Click]\n",
         {kBgmPlay, kBgmFadeStop, kBgmResume}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AdvRun run(c.script);
        std::vector<int> kinds;
        const int commands = int(std::count(c.script, c.script + strlen(c.script), '\n')) - 2;
        run.Start();
        run.Run(commands, nullptr, [&](int u) {
            if (u != commands) return;
            for (const BgmRequest& r : g_bgmPlayer->requests()) kinds.push_back(r.kind);
        });
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(SoundEffects, ASecondSoundCutsTheFirstAndAMissingFileIsSkipped) {
    AdvRun run(
        "#\n[SEPlay]data/se/a.wav\n[SEPlay]data/se/b.wav\n[SEPlay]data/se/missing.wav\n"
        "[Click]\n");
    run.File("data/se/a.wav", SilentWav(8000));
    run.File("data/se/b.wav", SilentWav(8000));
    std::vector<int> handles;
    int firstAfterSecond = 0, secondPlaying = 0;
    std::vector<int> codes;
    run.Start();
    run.Run(3, nullptr, [&](int u) {
        const int h = run.scene()->sePlayer.sound.get();
        handles.push_back(h);
        codes.push_back(AdvRun::engine().CurrentCode());
        if (u == 2) {
            firstAfterSecond = gamelib::IsSoundPlaying(handles[0]);
            secondPlaying = gamelib::IsSoundPlaying(h);
        }
    });
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_GT(handles[0], 0);
    EXPECT_GT(handles[1], 0);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_EQ(firstAfterSecond, -1);  // released
    EXPECT_EQ(secondPlaying, 1);
    EXPECT_EQ(handles[2], gamelib::kNoHandle);  // the missing file plays nothing
    EXPECT_EQ(codes, (std::vector<int>{kAdvSEPlay, kAdvSEPlay, kAdvClick}));
}

}  // namespace
}  // namespace halvenne::advtest
