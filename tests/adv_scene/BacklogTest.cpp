// The date's backlog in the real frame loop: what it records, where the entries stand, what
// the open window shows and scrolls to, every way to close it, and an exact picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdvSceneHarness.h"
#include "adv/MenuADVバックログ.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "support/Screenshot.h"

namespace halvenne::advtest {
namespace {

using gamelib::headless::InjectKeyTap;

// Chunks 0..n-1, each "[Name]n", "[Text]line k", "[Click]".
std::string NamedChunks(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "#\n[Name]n\n[Text]line " + std::to_string(k) + "\n[Click]\n";
    return s;
}

// Plays the script with instant text, Enter tapped every 4 updates until the chunk `until` is
// on screen, then hands over to more(u) for the rest of the run.
void PlayTo(AdvRun& run, uint32_t until, int updates, const std::function<void(int)>& more,
            const std::function<void(int)>& after) {
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    int reachedAt = 0;
    run.Run(
        updates,
        [&](int u) {
            if (!reachedAt && u % 4 == 0) InjectKeyTap(kKeyEnter);
            if (reachedAt && more) more(u - reachedAt);
        },
        [&](int u) {
            if (!reachedAt && AdvRun::engine().currentChunk == until) reachedAt = u;
            if (reachedAt && after) after(u - reachedAt);
        });
    EXPECT_NE(reachedAt, 0) << "chunk " << until << " never shown";
}

MenuADVバックログ& Backlog(AdvRun& run) {
    return *run.scene()->backlogWindow;
}

TEST(Backlog, EntriesStandInAColumnAndTheChunkOnScreenIsNotShown) {
    AdvRun run(NamedChunks(4));
    run.LinkDemoData();
    PlayTo(
        run, 3, 80,
        [](int u) {
            if (u == 2) InjectKeyTap(kKeyBacklog);
        },
        [&](int u) {
            MenuADVバックログ& b = Backlog(run);
            if (u == 0) {
                ASSERT_EQ(b.entries.size(), 4u);
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(b.entries[k]->y, 46 * k);
                    EXPECT_EQ(b.entries[k]->height, 36);
                    EXPECT_EQ(b.entries[k]->speaker, u"n");
                }
            }
            if (u == 4) {
                EXPECT_TRUE(run.scene()->modes.backlogOpen);
                EXPECT_EQ(b.scrollBar.offset, b.scrollBar.range);
                // Entries 0..2 from (55, 22); the card of entry k is filled from y 24 + 46 k.
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(RgbText(ScreenPixel(run, 600, 30 + 46 * k)), "81,106,140") << k;
                // Where entry 3 would stand: only the dimmed panel.
                EXPECT_NE(RgbText(ScreenPixel(run, 600, 30 + 46 * 3)), "81,106,140");
            }
        });
}

// What a chunk leaves in the record: SNS chunks and the chunk that starts SNS mode nothing, a
// chunk without text an entry of height 0, her chunks a pink card once the next one starts.
TEST(Backlog, WhatEachChunkRecords) {
    struct Case {
        const char* name;
        std::string script;
        uint32_t until;
        std::vector<int> heights;  // of the entries recorded before the last chunk
        std::vector<bool> heroine;
    };
    const Case cases[] = {
        {"plain chunks",
         "#\n[Text]a\n[Click]\n#\n[Text]b\\nc\n[Click]\n#\n[Text]d\n[Click]\n",
         2,
         {36, 56, 36},
         {false, false, false}},
        {"a chunk without text",
         "#\n[Name]n\n[Wait]10\n#\n[Text]b\n[Click]\n",
         1,
         {0, 36},
         {false, false}},
        {"her chunk turns pink when the next starts",
         "#\n[Name]アヤ\n[Text]a\n[Click]\n#\n[Text]b\n[Click]\n",
         1,
         {36, 36},
         {true, false}},
        {"SNS chunks",
         "#\n[Text]a\n[Click]\n#\n[SNSModeStart]\n#\n[SNSModeEnd]\n#\n[Text]b\n[Click]\n",
         3,
         {36, 36},
         {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(c.script);
        run.LinkDemoData();
        std::vector<int> heights;
        std::vector<bool> heroine;
        bool pinkCard = false;
        PlayTo(run, c.until, 200, nullptr, [&](int u) {
            if (u != 1) return;
            pinkCard = FindNamedScreen(u"OBJADVBACKLOGCARD_HER") != nullptr;
            for (const auto& e : Backlog(run).entries) {
                heights.push_back(e->height);
                heroine.push_back(e->heroine);
            }
        });
        EXPECT_EQ(heights, c.heights);
        EXPECT_EQ(heroine, c.heroine);
        EXPECT_EQ(pinkCard, c.heroine[0]);
    }
}

// Has a closed window record `count` chunks entered one after another, the k-th being chunkOf(k).
void RecordChunks(MenuADVバックログ& b, uint32_t count,
                  const std::function<uint32_t(uint32_t)>& chunkOf) {
    ADVEngine& e = AdvRun::engine();
    for (uint32_t k = 0; k < count; ++k) {
        e.currentChunk = chunkOf(k);
        b.Update();
    }
}

// Recording is driven straight through the window: 501 chunks keep the newest 500, and the
// scroll range starts at the new oldest entry.
TEST(Backlog, FiveHundredEntriesAreKept) {
    std::string script;
    for (int k = 0; k < 502; ++k) script += "#\n[Text]x\n[Click]\n";
    AdvRun run(script);
    run.Start();
    run.Run(1, nullptr, [&](int) {
        MenuADVバックログ b;
        ADVModes modes;
        b.LendModes(&modes);
        RecordChunks(b, 501, [](uint32_t k) { return k; });
        ASSERT_EQ(b.entries.size(), 500u);
        EXPECT_EQ(b.baseY, 46);
        EXPECT_EQ(b.entries.front()->y, 46);
        modes.backlogOpen = true;
        b.Update();
        // 499 shown entries of 46 pixels, less the last gap and a margin.
        EXPECT_EQ(b.scrollBar.contentHeight, 499 * 46 - 4);
        EXPECT_EQ(b.lastVisible, 498);
        // Scrolled to the top, the range starts at the oldest entry kept.
        b.scrollBar.offset = 0;
        modes.backlogOpen = true;
        b.Update();
        EXPECT_EQ(b.firstVisible, 0);
        EXPECT_EQ(b.lastVisible, 10);
    });
}

// A script whose chunks hold huge texts, shown over and over: every entry kept held the whole
// text, so five hundred of them held the text five hundred times. An entry keeps what a player
// could read of the chunk, for a text of letters and for one of marks that take no width (a
// single line however long).
TEST(Backlog, AnEntryKeepsABoundedPartOfAHugeText) {
    const std::string letters(64 * 1024, 'a');
    std::string marks;
    for (int k = 0; k < 32 * 1024; ++k) marks += "\xCC\x81";  // a combining acute accent
    AdvRun run("#\n[Text]" + letters + "\n[Click]\n#\n[Text]" + marks + "\n[Click]\n");
    run.Start();
    run.Run(1, nullptr, [&](int) {
        MenuADVバックログ b;
        ADVModes modes;
        b.LendModes(&modes);
        RecordChunks(b, 501, [](uint32_t k) { return k % 2; });
        ASSERT_EQ(b.entries.size(), 500u);
        for (const auto& entry : b.entries) {
            size_t kept = 0;
            for (const std::u16string& line : entry->lines) kept += line.size();
            EXPECT_GT(kept, 0u);
            EXPECT_LE(kept, size_t(BacklogEntry::kMostCharacters));
            EXPECT_LE(entry->lines.size(), BacklogEntry::kMostLines);
            EXPECT_EQ(entry->height, int(entry->lines.size()) * BacklogEntry::kLineHeight +
                                         BacklogEntry::kPadding);
        }
    });
}

// The visible range follows the scroll offset on every change; a view that shows a single
// entry still draws it.
TEST(Backlog, TheVisibleRangeFollowsTheScroll) {
    std::string tall = "#\n[Text]";
    for (int k = 0; k < 30; ++k) tall += "line\\n";
    tall += "end\n[Click]\n";
    const std::string script = tall + tall + "#\n[Text]x\n[Click]\n";
    AdvRun run(script);
    run.LinkDemoData();
    PlayTo(
        run, 2, 120,
        [](int u) {
            if (u == 2) InjectKeyTap(kKeyBacklog);
            if (u >= 6 && u < 12) gamelib::headless::InjectMouseWheel(10);
        },
        [&](int u) {
            MenuADVバックログ& b = Backlog(run);
            if (u == 4) {
                // Two entries of 31 lines (636 pixels): at the bottom only the second shows.
                EXPECT_EQ(b.firstVisible, 1);
                EXPECT_EQ(b.lastVisible, 1);
                EXPECT_EQ(RgbText(ScreenPixel(run, 600, 300)), "81,106,140");
            }
            if (u == 14) {
                EXPECT_EQ(b.scrollOffset, 0);
                EXPECT_EQ(b.firstVisible, 0);
                EXPECT_EQ(b.lastVisible, 0);
                EXPECT_EQ(RgbText(ScreenPixel(run, 600, 300)), "81,106,140");
            }
        });
}

// Every way to close it, each with the cancel sound; a press inside the panel does not. While
// it is open the script stands still.
TEST(Backlog, ClosesOnItsButtonTheKeysAPressOutsideAndTheRightButton) {
    struct Case {
        const char* name;
        std::function<void()> press;
        bool closes;
    };
    const Case cases[] = {
        {"its button", [] { gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 350, 539); },
         true},
        {"the backlog key", [] { InjectKeyTap(kKeyBacklog); }, true},
        {"Esc", [] { InjectKeyTap(kKeyCancel); }, true},
        {"pad cancel", [] { gamelib::headless::InjectPadButton(1, 1, true); }, true},
        {"a left press outside",
         [] { gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 20, 300); }, true},
        {"the right button",
         [] { gamelib::headless::InjectMouseButton(gamelib::kMouseRight, 400, 300, true); }, true},
        {"a left press inside",
         [] { gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 400, 300); }, false},
        {"Enter", [] { InjectKeyTap(kKeyEnter); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(NamedChunks(3));
        run.LinkDemoData();
        run.Start(false, [] {
            g_systemData->Modify().textSpeed = 1;
            gamelib::headless::InjectPadConnect(false, "pad", "guid");
            g_systemData->SetJoypad(1);
        });
        bool openAt5 = false, closedAt7 = false, reopened = false;
        uint32_t chunk = 0;
        run.Run(
            14,
            [&](int u) {
                if (u == 2) InjectKeyTap(kKeyBacklog);
                if (u == 6) c.press();
            },
            [&](int u) {
                ADVEngine& e = AdvRun::engine();
                const ADVModes& modes = run.scene()->modes;
                if (u == 5) {
                    openAt5 = modes.backlogOpen;
                    chunk = e.currentChunk;
                    gamelib::StopSound(GetCachedSound("data/se/cansel.wav"));
                }
                if (u == 6) {
                    closedAt7 = !modes.backlogOpen;
                    if (c.closes) {
                        EXPECT_EQ(gamelib::IsSoundPlaying(GetCachedSound("data/se/cansel.wav")), 1);
                    }
                }
                if (u > 6 && c.closes && modes.backlogOpen) reopened = true;
                if (!c.closes) {
                    EXPECT_EQ(e.currentChunk, chunk) << u;
                }
            });
        EXPECT_TRUE(openAt5);
        EXPECT_EQ(closedAt7, c.closes);
        EXPECT_FALSE(reopened);
    }
}

TEST(BacklogPictures, FiveEntries) {
    AdvRun run(NamedChunks(4) +
               "#\n[Name]アヤ\n[Text]わたしの番\n[Click]\n#\n[Text]end\n[Click]\n");
    run.LinkDemoData();
    bool compared = false;
    PlayTo(
        run, 5, 120,
        [](int u) {
            if (u == 1) gamelib::headless::InjectMouseMove(820, 20);  // no cursor drawn
            if (u == 2) InjectKeyTap(kKeyBacklog);
        },
        [&](int u) {
            if (u != 5) return;
            EXPECT_EQ(Backlog(run).entries.size(), 6u);
            EXPECT_TRUE(testsupport::ScreenMatchesPng(
                run.game().workScreen(),
                testsupport::SourceDir() + "/tests/adv_scene/data/backlog_entries.png"));
            compared = true;
        });
    EXPECT_TRUE(compared);
}

}  // namespace
}  // namespace halvenne::advtest
