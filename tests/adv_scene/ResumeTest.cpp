// Continuing a date from the suspend save: the screen comes back without transitions in a
// double first pass, and a save that cannot be read leaves only its dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "AdvSceneHarness.h"
#include "adv/BacklogEntry.h"
#include "adv/MenuADVバックログ.h"
#include "files/FilesTestSupport.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "script/TempData.h"
#include "ui/MenuDialogOk.h"

namespace halvenne::advtest {
namespace {

constexpr const char* kScript =
    "#\n[BG]0,0,800,600,4,1000,data/img/first.png\n[Text]one\n[Click]\n"
    "#\n[Text]abc\n[Click]\n";

// Writes a suspend save standing at the start of chunk 1, whose screen shows the background
// and plays the music.
void WriteSaveAtChunk1(const std::u16string& heroName = u"ゆうと",
                       const std::u16string& girlfriendName = u"ひよこ") {
    ADVEngine& e = AdvRun::engine();
    e.currentChunk = 1;
    e.currentCommand = 0;
    e.chunkStartDisplay.bgName = u"data/img/saved.png";
    e.chunkStartDisplay.bgRect = {0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight};
    e.chunkStartDisplay.musicName = u"data/bgm/saved.ogg";
    e.chunkStartDisplay.musicPlaying = 1;
    e.currentDisplay = e.chunkStartDisplay;
    g_coupleData->heroName = heroName;
    g_coupleData->girlfriendName = girlfriendName;
    ASSERT_TRUE(TempData::WriteCurrent());
    e.ResetForNewPlay();
}

TEST(Resume, RestoresTheScreenInADoublePassWithoutTransitions) {
    AdvRun run(kScript);
    std::string partKind;
    bool finished = false;
    int noCatchUp = 0;
    std::u16string musicQueued;
    int revealed = -1;
    uint32_t chunk = 99;
    bool resumedLeft = true;
    std::vector<std::pair<int, int>> herSizes;
    bool layerHasHer = false;
    run.Start(true, [&] {
        WriteSolidPng(run.Path("data/img/saved.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {0, 80, 0, 255});
        WriteSaveAtChunk1();
    });
    run.Run(1, nullptr, [&](int) {
        const SceneADV* s = run.scene();
        const PartsADV背景* part = s->backgroundLayer.current();
        ASSERT_NE(part, nullptr);
        partKind = typeid(*part).name();
        finished = part->finished;
        noCatchUp = NoCatchUpCounter;
        if (!g_bgmPlayer->requests().empty())
            musicQueued = g_bgmPlayer->requests().front().fileName;
        revealed = s->textBox.revealedChars + (s->textBox.built ? 100 : 0);
        chunk = AdvRun::engine().currentChunk;
        resumedLeft = AdvRun::engine().resumed;
        // Her pictures are composed from the couple again and handed to her layer.
        for (const char16_t* key :
             {u"OBJGIRLFRIENDIMAGE", u"OBJGIRLFRIENDEXPIMAGE", u"OBJGIRLFRIENDPSEXPIMAGE"}) {
            int w = 0, h = 0;
            gamelib::GetPictureSize(FindNamedScreen(key), &w, &h);
            herSizes.push_back({w, h});
        }
        layerHasHer =
            s->girlfriendLayer.body == FindNamedScreen(u"OBJGIRLFRIENDIMAGE") &&
            s->girlfriendLayer.normalExpression == FindNamedScreen(u"OBJGIRLFRIENDEXPIMAGE") &&
            s->girlfriendLayer.psExpression == FindNamedScreen(u"OBJGIRLFRIENDPSEXPIMAGE");
    });
    EXPECT_EQ(chunk, 1u);
    EXPECT_EQ(partKind, typeid(PartsADV背景).name());
    EXPECT_TRUE(finished);
    EXPECT_NE(noCatchUp, 0);
    EXPECT_EQ(musicQueued, u"data/bgm/saved.ogg");
    EXPECT_EQ(revealed, 100);  // the first pass built the text, the second waited a step
    EXPECT_FALSE(resumedLeft);
    EXPECT_EQ(herSizes, (std::vector<std::pair<int, int>>{{480, 610}, {480, 311}, {480, 311}}));
    EXPECT_TRUE(layerHasHer);
}

// A line break in a name once made a save of too many lines that no resume could read, while
// the title kept offering it.
TEST(Resume, NamesWithLineBreaksStillGiveASaveThatResumes) {
    AdvRun run(kScript);
    bool resumeOk = false;
    uint32_t chunk = 99;
    std::u16string hero, girlfriend;
    run.Start(true, [&] {
        WriteSolidPng(run.Path("data/img/saved.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {0, 80, 0, 255});
        WriteSaveAtChunk1(u"ゆう\r\nと", u"ひ\nよ\rこ");
    });
    run.Run(1, nullptr, [&](int) {
        resumeOk = run.scene()->resumeOk;
        chunk = AdvRun::engine().currentChunk;
        hero = g_coupleData->heroName;
        girlfriend = g_coupleData->girlfriendName;
    });
    EXPECT_TRUE(resumeOk);
    EXPECT_EQ(chunk, 1u);
    EXPECT_TRUE(hero == u"ゆう  と");
    EXPECT_TRUE(girlfriend == u"ひ よ こ");
    EXPECT_FALSE(testsupport::FileExists(run.Path("user/temp.dat")));  // used up
}

// A save that cannot be resumed leaves only the dialog, whose ＯＫ leads to the title, and stays
// where it was: a damaged one, and a good one the game may not delete (a folder the player may
// not change), which would otherwise be resumed again and again.
TEST(Resume, ASaveThatCannotBeResumedShowsOnlyTheDialogWhoseOkLeadsToTheTitle) {
    struct Case {
        const char* name;
        bool readOnlyFolder;  // a good save in a folder that cannot change, else a damaged save
    };
    for (const Case& c : {Case{"a damaged save", false}, Case{"a save that stays", true}}) {
        SCOPED_TRACE(c.name);
        testfiles::FilePermissionsHold permissions;
        ASSERT_EQ(permissions.error(), "");
        AdvRun run(kScript);
        std::vector<bool> resumeOk;
        std::vector<uint32_t> positions;
        std::u16string hero;
        int kindAfter = -1;
        run.Start(true, [&] {
            // Damaged while the game runs: one damaged before is set aside at start.
            if (!c.readOnlyFolder)
                return run.File("user/temp.dat", "\xEF\xBB\xBFTempData Version 20\r\nbroken\r\n");
            WriteSaveAtChunk1(u"のこる");
            g_coupleData->heroName = u"いま";
            ASSERT_EQ(::chmod(run.Path("user").c_str(), 0555), 0);
        });
        run.Run(
            30,
            [&](int u) {
                constexpr ScreenPoint ok = MenuDialogOk::kOkButton.Centre();
                if (u == 3) gamelib::headless::InjectMouseMove(ok.x, ok.y);
                if (u == 4)
                    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, ok.x, ok.y, true);
                if (u == 5)
                    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, ok.x, ok.y, false);
            },
            [&](int) {
                if (SceneADV* s = run.scene()) {
                    resumeOk.push_back(s->resumeOk);
                    positions.push_back(AdvRun::engine().currentChunk * 100 +
                                        AdvRun::engine().currentCommand);
                    hero = g_coupleData->heroName;
                } else if (kindAfter == -1) {
                    kindAfter = run.game().scene()->sceneKind;
                }
            });
        ::chmod(run.Path("user").c_str(), 0755);
        ASSERT_FALSE(resumeOk.empty());
        EXPECT_EQ(std::count(resumeOk.begin(), resumeOk.end(), true), 0);
        EXPECT_EQ(std::count(positions.begin(), positions.end(), 0u), long(positions.size()));
        EXPECT_EQ(kindAfter, kSceneTitle);
        if (c.readOnlyFolder) {
            EXPECT_TRUE(hero == u"いま");
        }
        // The save is left where it was.
        EXPECT_TRUE(testsupport::FileExists(run.Path("user/temp.dat")));
    }
}

// The backlog of a resumed date holds the chunk it resumed at, once, as a date played from its
// start holds every chunk it shows; a chunk that opens the social-network screen is kept by
// neither, resumed at or played through.
TEST(Resume, TheBacklogKeepsTheResumedChunkOnceAsAFreshPlayDoes) {
    constexpr const char* kChunks =
        "#\n[Text]zero\n[Click]\n#\n[Text]one\n[Click]\n"
        "#\n[Text]seen?\n[Click]\n[SNSModeStart]\n#\n[Text]post\n[Click]\n[SNSModeEnd]\n"
        "#\n[Text]last\n[Click]\n";
    struct Case {
        const char* name;
        int resumeAt;  // -1: a fresh play
        std::vector<std::u16string> kept;
    };
    const std::vector<Case> cases = {
        {"fresh", -1, {u"zero", u"one", u"last"}},
        {"resumed at a chunk", 1, {u"one", u"last"}},
        {"resumed where the posts open", 2, {u"last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(kChunks);
        run.LinkDemoData();
        std::vector<std::u16string> kept;
        uint32_t chunk = 0;
        int updatesAtLast = 0;
        run.Start(c.resumeAt >= 0, [&] {
            g_systemData->Modify().textSpeed = 1;
            if (c.resumeAt < 0) return;
            AdvRun::engine().currentChunk = c.resumeAt;
            ASSERT_TRUE(TempData::WriteCurrent());
            AdvRun::engine().ResetForNewPlay();
        });
        run.Run(
            120,
            [&](int u) {
                if (u % 4 == 0) gamelib::headless::InjectKeyTap(kKeyEnter);
            },
            [&](int) {
                // The last chunk is entered at the end of a pass and kept at the next one.
                chunk = AdvRun::engine().currentChunk;
                if (chunk != 4 || ++updatesAtLast < 2) return;
                kept.clear();
                for (const auto& e : run.scene()->backlogWindow->entries)
                    for (const std::u16string& line : e->lines) kept.push_back(line);
                run.Stop();
            });
        EXPECT_EQ(chunk, 4u);
        EXPECT_EQ(kept, c.kept);
    }
}

}  // namespace
}  // namespace halvenne::advtest
