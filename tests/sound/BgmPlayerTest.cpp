// The music player traced update by update against the real sound layer without a device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "support/TestSupport.h"

namespace {

using halvenne::BgmPlayer;
using halvenne::BgmRequest;
using halvenne::g_bgmPlayer;
using halvenne::g_systemData;

// The fixture gives each test a fresh settings store in a temporary directory, two three-second
// Ogg files that differ only in name, and a player built from the stored music volume. Its helpers
// render the player's state as short strings, so whole fade sequences compare as vectors.
class BgmPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_systemData = std::make_unique<halvenne::SystemData>(dir_.path() + "/");
        // At full volume a sound's volume equals the player's level, so each trace shows the same
        // number twice.
        g_systemData->Modify().bgmVolume = 255;
        // Three seconds of quiet tone at 22 050 Hz each.
        const auto tone = soundfixtures::Tone(3 * 22050, 1, 22050, 220.0, 0.1);
        // Both files hold the same samples; only their names tell them apart in Letter.
        for (const char* name : {"A.ogg", "B.ogg"})
            testsupport::WriteFile(dir_.file(name), soundfixtures::MakeOgg(tone, 1, 22050, 0.0f));
        a_ = Name("A.ogg");
        b_ = Name("B.ogg");
        // This is the value just stored, 255.
        player_ = new BgmPlayer(g_systemData->values().bgmVolume);
    }
    void TearDown() override {
        // The music is released before the player is deleted, the same order WhatQueuesARequest
        // keeps when it rebuilds the player.
        player_->ReleaseSound();
        delete player_;
        g_systemData.reset();
    }
    std::u16string Name(const std::string& file) const {
        // Names are kept in UTF-16, so Letter compares fileName() against these exact strings.
        return halvenne::Utf8ToWide(dir_.file(file));
    }
    // One active update as the frame loop runs it: the player, then the mixer's step.
    void Tick() {
        player_->Update();
        // Each mixer step moves a playing sound 735 frames through its 22 050 Hz file, a thirtieth
        // of a second, so the three-second files last 90 steps.
        gamelib::RunUpdateStepHooks();
    }
    void TickInactive() {
        // This is the same step as Tick but through UpdateInactive.
        player_->UpdateInactive();
        gamelib::RunUpdateStepHooks();
    }
    // "<file> <level> <playing|stopped|-> v<volume> [<queue>]": the queue as kinds, with the
    // file's letter for requests that name one.
    std::string State() const {
        std::string s = Letter(player_->fileName()) + " " + std::to_string(int(player_->level()));
        const int h = player_->soundHandle().get();
        // IsSoundPlaying gives -1 for a handle that holds no sound, shown as "-"; GetSoundVolume
        // then gives -1, shown as "v-1".
        const int playing = gamelib::IsSoundPlaying(h);
        s += playing == 1 ? " playing" : playing == 0 ? " stopped" : " -";
        s += " v" + std::to_string(gamelib::GetSoundVolume(h)) + " [" + Queue() + "]";
        return s;
    }
    std::string Queue() const {
        std::string q;
        for (const BgmRequest& r : player_->requests()) {
            if (!q.empty()) q += ",";
            // As the traces show, kind 0 is a play, 1 a resume, 2 a play from a position, 3 a fade
            // and stop, and 4 a load only; a fade or resume names no file, so it shows as the
            // number alone.
            q += std::to_string(r.kind) + Letter(r.fileName);
        }
        return q;
    }
    std::string Letter(const std::u16string& name) const {
        if (name.empty()) return "";
        if (name == a_) return "A";
        if (name == b_) return "B";
        // Any other name, such as the missing file in AFailedLoadStillRampsAndTheQueueMovesOn,
        // shows as "?".
        return "?";
    }
    std::vector<std::string> Run(int updates) {
        std::vector<std::string> trace;
        // Each entry is taken after a full Tick, so the first entry already shows one ramp step.
        for (int i = 0; i < updates; ++i) {
            Tick();
            trace.push_back(State());
        }
        return trace;
    }
    // A plays looping at full level with nothing queued.
    void StartA() {
        player_->Play(a_, true);
        // From level 0, steps of 85 reach 255 on the third update, which also takes the play off
        // the queue.
        Run(3);
        ASSERT_EQ(State(), "A 255 playing v255 []");
    }

    testsupport::TempDir dir_;
    std::u16string a_, b_;
    BgmPlayer* player_ = nullptr;
};

TEST_F(BgmPlayerTest, PlayWithNothingLoadedStreamsAndFadesIn) {
    player_->Play(a_, true);
    EXPECT_EQ(Queue(), "0A");  // nothing to fade out
    // The play stays queued until the update whose ramp reaches 255.
    EXPECT_EQ(Run(4), (std::vector<std::string>{"A 85 playing v85 [0A]", "A 170 playing v170 [0A]",
                                                "A 255 playing v255 []", "A 255 playing v255 []"}));
    const int h = player_->soundHandle().get();
    // The music is opened as a stream, and the global create type is set back to memory
    // afterwards, so sounds loaded later are decoded whole again.
    EXPECT_EQ(gamelib::GetSoundCreateTypeOf(h), gamelib::kSoundTypeStream);
    EXPECT_EQ(gamelib::GetSoundCreateType(), gamelib::kSoundTypeMemory);  // restored
    // 100 steps of 735 frames are 73 500 frames, past the file's 66 150; a looping sound still
    // plays.
    for (int i = 0; i < 100; ++i) Tick();  // past the 3 s end: it loops
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 1);
}

TEST_F(BgmPlayerTest, ChangingTheMusicFadesOutStopsThenFadesIn) {
    StartA();
    // The handle is kept so the test can check that A was released, not only stopped.
    const int oldHandle = player_->soundHandle().get();
    player_->Play(b_, false);
    // Playing another file while one plays queues a fade-out ahead of the play.
    EXPECT_EQ(Queue(), "3,0B");
    // Three updates take A from 255 to 0, and the one that reaches 0 stops it and drops the fade;
    // the next update loads B and starts it at 85.
    EXPECT_EQ(Run(6), (std::vector<std::string>{
                          "A 170 playing v170 [3,0B]",
                          "A 85 playing v85 [3,0B]",
                          "A 0 stopped v0 [0B]",
                          "B 85 playing v85 [0B]",
                          "B 170 playing v170 [0B]",
                          "B 255 playing v255 []",
                      }));
    EXPECT_EQ(gamelib::IsSoundPlaying(oldHandle), -1);  // the old music was released
    // Played once: it ends after its 3 seconds.
    for (int i = 0; i < 91; ++i) Tick();
    // After 3 + 91 = 94 steps of 735 frames, 69 090 frames, B is past its 66 150 and reads 0:
    // stopped, but still held.
    EXPECT_EQ(gamelib::IsSoundPlaying(player_->soundHandle()), 0);
}

// The cases show that a request already queued is not queued again, even a play-from at another
// position. A play or stop that matches the present state queues nothing. A resume adds only
// itself after a stop, but a fade and itself after a play. A load-only request stands apart from a
// play of the same file.
TEST_F(BgmPlayerTest, WhatQueuesARequest) {
    struct Case {
        const char* name;
        void (*calls)(BgmPlayer&, const std::u16string& a, const std::u16string& b);
        bool startA;
        std::string queue;
    } cases[] = {
        {"play of what plays", [](BgmPlayer& p, auto& a, auto&) { p.Play(a, true); }, true, ""},
        {"play of another twice",
         [](BgmPlayer& p, auto&, auto& b) { p.Play(b, true), p.Play(b, true); }, true, "3,0B"},
        {"play-from of the same file twice",
         [](BgmPlayer& p, auto&, auto& b) { p.PlayFrom(b, 5, true), p.PlayFrom(b, 9, true); }, true,
         "3,2B"},
        {"stop twice", [](BgmPlayer& p, auto&, auto&) { p.Stop(), p.Stop(); }, true, "3"},
        {"stop with nothing playing", [](BgmPlayer& p, auto&, auto&) { p.Stop(); }, false, ""},
        {"resume while playing", [](BgmPlayer& p, auto&, auto&) { p.Resume(true); }, true, ""},
        {"resume after a stop", [](BgmPlayer& p, auto&, auto&) { p.Stop(), p.Resume(true); }, true,
         "3,1"},
        {"resume after a play",
         [](BgmPlayer& p, auto&, auto& b) { p.Play(b, true), p.Resume(true); }, true, "3,0B,3,1"},
        {"restore while playing", [](BgmPlayer& p, auto&, auto& b) { p.RestorePlay(b); }, true,
         "3,4B"},
        {"restore of the loaded file",
         [](BgmPlayer& p, auto& a, auto&) { p.Stop(), p.RestorePlay(a); }, true, "3,4A"},
        {"restore with nothing loaded", [](BgmPlayer& p, auto& a, auto&) { p.RestorePlay(a); },
         false, "4A"},
        // A load-only request is not a play: the play after it still counts.
        {"play after a restore of the same file",
         [](BgmPlayer& p, auto& a, auto&) { p.RestorePlay(a), p.Play(a, true); }, false, "4A,3,0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is rebuilt for each case so that every case starts with an empty queue at
        // level 0.
        player_->ReleaseSound();
        delete player_;
        player_ = new BgmPlayer(255);
        if (c.startA) StartA();
        c.calls(*player_, a_, b_);
        EXPECT_EQ(Queue(), c.queue);
    }
}

TEST_F(BgmPlayerTest, RestorePlayThenResumeStartsTheFileFromItsBeginning) {
    player_->RestorePlay(a_);
    player_->Resume(false);
    // The resume comes with a fade, which is already finished at level 0.
    EXPECT_EQ(Queue(), "4A,3,1");
    // The first update loads A as a stream but leaves it stopped at level 0.
    player_->Update();
    EXPECT_EQ(State(), "A 0 stopped v0 [3,1]");
    EXPECT_EQ(gamelib::GetSoundCreateTypeOf(player_->soundHandle()), gamelib::kSoundTypeStream);
    player_->Update();  // the fade at level 0 is over at once
    EXPECT_EQ(State(), "A 0 stopped v0 [1]");
    // The third update starts A at 85, from frame 0, since no mixer step has run.
    player_->Update();
    EXPECT_EQ(State(), "A 85 playing v85 [1]");
    EXPECT_EQ(gamelib::GetSoundPosition(player_->soundHandle()), 0);
}

TEST_F(BgmPlayerTest, PlayFromSetsThePositionBeforePlaying) {
    // 44 100 frames are two seconds of the 22 050 Hz file.
    player_->PlayFrom(a_, 44100, true);
    player_->Update();
    const int h = player_->soundHandle().get();
    // The position is set on the same update that starts play, before any mixing.
    EXPECT_EQ(gamelib::GetSoundPosition(h), 44100);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 1);
    gamelib::RunUpdateStepHooks();
    EXPECT_EQ(gamelib::GetSoundPosition(h), 44100 + 735);  // at the file's 22 050 Hz
}

TEST_F(BgmPlayerTest, AFailedLoadStillRampsAndTheQueueMovesOn) {
    const std::u16string missing = Name("missing.ogg");
    player_->Play(missing, true);
    // With no sound the level still ramps to 255, and the play leaves the queue.
    EXPECT_EQ(Run(3),
              (std::vector<std::string>{"? 85 - v-1 [0?]", "? 170 - v-1 [0?]", "? 255 - v-1 []"}));
    // soundHandle() tests false when the player holds no sound.
    EXPECT_FALSE(player_->soundHandle());
    player_->Play(a_, true);
    // The file that failed still counts as the current one, so a new play first queues a fade-out.
    EXPECT_EQ(Queue(), "3,0A");
    // The fade runs on the level alone; at 0 it gives way to loading A.
    EXPECT_EQ(Run(4), (std::vector<std::string>{"? 170 - v-1 [3,0A]", "? 85 - v-1 [3,0A]",
                                                "? 0 - v-1 [0A]", "A 85 playing v85 [0A]"}));
}

TEST_F(BgmPlayerTest, AVolumeChangedWhileIdleIsSentAtTheNextUpdate) {
    StartA();
    // Changing the setting alone leaves the sound untouched. The next Tick reads the setting,
    // keeps it in cachedVolume and sends it to the sound.
    g_systemData->Modify().bgmVolume = 100;
    EXPECT_EQ(gamelib::GetSoundVolume(player_->soundHandle()), 255);
    Tick();
    EXPECT_EQ(player_->cachedVolume(), 100);
    EXPECT_EQ(gamelib::GetSoundVolume(player_->soundHandle()), 100);
    // A volume outside 0..255 in the settings never reaches the library as such.
    g_systemData->Modify().bgmVolume = -50;
    Tick();
    EXPECT_EQ(gamelib::GetSoundVolume(player_->soundHandle()), 0);
    g_systemData->Modify().bgmVolume = 300;
    Tick();
    EXPECT_EQ(gamelib::GetSoundVolume(player_->soundHandle()), 255);
}

// RampLevel moves the level toward the target by the step's size, but never by less than 1 (see
// the 0 and 0.5 steps), and stops at the target. It returns true once the level sits there. For
// example, 255 - 42.5 = 212.5 comes out as 213.
TEST_F(BgmPlayerTest, RampLevel) {
    struct Case {
        float level, target, step;
        float newLevel;
        bool done;
    } cases[] = {
        {0, 255, 85, 85, false},    {250, 255, 85, 255, true}, {10, 0, 85, 0, true},
        {0, 255, 0, 1, false},      {0, 255, -85, 85, false},  {300, 255, 85, 255, true},
        {0, 255, 0.5f, 1, false},   {100, 100, 85, 100, true}, {255, 0, 42.5f, 213, false},
        {0, 255, 1e30f, 255, true},
    };
    for (const Case& c : cases) {
        BgmPlayer p(255);
        // One ramp with a step as large as the level sets the starting point.
        if (c.level > 0) p.RampLevel(c.level, c.level);
        ASSERT_EQ(p.level(), c.level);
        EXPECT_EQ(p.RampLevel(c.target, c.step), c.done)
            << c.level << " " << c.target << " " << c.step;
        EXPECT_EQ(p.level(), c.newLevel) << c.level << " " << c.target << " " << c.step;
    }
}

TEST_F(BgmPlayerTest, VolumeFormula) {
    const struct {
        float level;
        int volume, sent;
    } cases[] = {{85, 255, 85}, {85, 200, 67}, {255, 128, 128}, {255, 300, 255},
                 {255, -50, 0}, {0, 200, 0},   {170, 200, 133}};
    for (const auto& c : cases)
        EXPECT_EQ(BgmPlayer::VolumeFor(c.level, c.volume), c.sent) << c.level;
}

TEST_F(BgmPlayerTest, TheFadeStepFollowsTheFrameRate) {
    // The step is 2550/fps, a full fade in a tenth of a second. A frame rate of 0 or below gives
    // 2550, as 1 fps would.
    const std::pair<float, float> cases[] = {{30, 85}, {60, 42.5f}, {0, 2550}, {-5, 2550}};
    for (auto [fps, step] : cases) {
        g_systemData->fps = fps;
        EXPECT_FLOAT_EQ(BgmPlayer::FadeStep(), step) << fps;
    }
    // Without system data the step falls back to the 30 fps value; a new store is then made, so
    // g_systemData is set again for the rest of the test.
    g_systemData.reset();
    EXPECT_FLOAT_EQ(BgmPlayer::FadeStep(), 85);
    g_systemData = std::make_unique<halvenne::SystemData>(dir_.path() + "/");
}

TEST_F(BgmPlayerTest, LosingTheFocusFadesOutAndComingBackResumes) {
    StartA();
    gamelib::RunUpdateStepHooks();
    // What the main loop pushes on deactivation: a resume at the present level behind a fade.
    BgmRequest& resume = player_->PushFrontRequest();
    resume.kind = halvenne::kBgmResume;
    // The resume ramps back to the level the music had before the fade, 255 here.
    resume.target = player_->level();
    resume.step = BgmPlayer::FadeStep();
    BgmRequest& fade = player_->PushFrontRequest();
    fade.kind = halvenne::kBgmFadeStop;
    fade.step = BgmPlayer::FadeStep();

    std::vector<std::string> trace;
    for (int i = 0; i < 5; ++i) {
        TickInactive();
        trace.push_back(State());
    }
    // Inactive, the fade completes and stops the music but stays queued.
    EXPECT_EQ(trace, (std::vector<std::string>{"A 170 playing v170 [3,1]", "A 85 playing v85 [3,1]",
                                               "A 0 stopped v0 [3,1]", "A 0 stopped v0 [3,1]",
                                               "A 0 stopped v0 [3,1]"}));
    // While the sound is stopped, mixing leaves this position where it is.
    const int64_t stoppedAt = gamelib::GetSoundPosition(player_->soundHandle());
    // The first active update drops the finished fade; the resume then starts play at 85 and
    // reaches 255 in three updates.
    EXPECT_EQ(Run(4),
              (std::vector<std::string>{"A 0 stopped v0 [1]", "A 85 playing v85 [1]",
                                        "A 170 playing v170 [1]", "A 255 playing v255 []"}));
    // Only the three updates after play resumes advance the sound, 735 frames each.
    EXPECT_EQ(gamelib::GetSoundPosition(player_->soundHandle()), stoppedAt + 3 * 735);
}

TEST_F(BgmPlayerTest, InactiveUpdatesWithNothingToRamp) {
    // An empty queue: only the volume.
    StartA();
    g_systemData->Modify().bgmVolume = 10;
    // With an empty queue, an inactive update sends the new volume, 10, but leaves the level at
    // 255.
    TickInactive();
    EXPECT_EQ(State(), "A 255 playing v10 []");
    // A load-only request in front is left for the next active update.
    player_->RestorePlay(b_);
    player_->Update();
    ASSERT_EQ(Queue(), "3,4B");
    player_->Update();
    player_->Update();
    ASSERT_EQ(Queue(), "4B");
    // The inactive update neither ramps the level nor takes the load-only request.
    const float level = player_->level();
    TickInactive();
    EXPECT_EQ(player_->level(), level);
    EXPECT_EQ(Queue(), "4B");
    // The next active update loads B but leaves it stopped at level 0, with nothing left queued.
    Tick();
    EXPECT_EQ(State(), "B 0 stopped v0 []");
}

TEST_F(BgmPlayerTest, DestroyBgmPlayerReleasesTheMusic) {
    // DestroyBgmPlayer releases the global player's sound, whose handle then reads -1, and leaves
    // g_bgmPlayer empty.
    g_bgmPlayer = std::make_unique<BgmPlayer>(255);
    g_bgmPlayer->Play(a_, true);
    g_bgmPlayer->Update();
    const int h = g_bgmPlayer->soundHandle().get();
    ASSERT_EQ(gamelib::IsSoundPlaying(h), 1);
    halvenne::DestroyBgmPlayer();
    EXPECT_EQ(g_bgmPlayer, nullptr);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), -1);
    halvenne::DestroyBgmPlayer();  // absent: nothing happens
}

}  // namespace
