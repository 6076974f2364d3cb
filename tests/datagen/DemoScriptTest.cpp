// Lints the demo date script through the game's own loader: its shape, its labels, its reach
// (every command, every ending) and the files it names against the generated data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GeneratedData.h"
#include "frame/TextRoutines.h"
#include "script/ADVCommandCode.h"
#include "script/ADVEngine.h"
#include "script/ADVScriptLoader.h"
#include "support/TestSupport.h"

namespace {

using halvenne::ADVChunk;
using halvenne::ADVScriptLoader;

std::string Ascii(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 128 ? char(c) : '?');
    return out;
}

class DemoScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = testsupport::ReadFile(testsupport::SourceDir() + "/tools/datagen/script.dat");
        ASSERT_FALSE(bytes_.empty());
        loader_.Parse(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
    }
    std::string bytes_;
    ADVScriptLoader loader_;
};

TEST_F(DemoScriptTest, LoadsWithoutWarningsAndKeepsTheChunkRules) {
    EXPECT_EQ(bytes_.substr(0, 3), "\xEF\xBB\xBF");
    for (const std::string& w : loader_.warnings) ADD_FAILURE() << w;
    ASSERT_FALSE(loader_.chunks.empty());
    for (size_t i = 0; i < loader_.chunks.size(); ++i) {
        const ADVChunk& c = loader_.chunks[i];
        SCOPED_TRACE("chunk " + std::to_string(i));
        ASSERT_FALSE(c.commands.empty());
        EXPECT_NE(c.commands.front(), halvenne::kAdvJump);
        for (size_t k = 0; k + 1 < c.commands.size(); ++k) {
            EXPECT_NE(c.commands[k], halvenne::kAdvDream) << "Dream must end its chunk";
            EXPECT_NE(c.commands[k], halvenne::kAdvOpening) << "Opening must end its chunk";
        }
        bool standby = false;
        for (int32_t code : c.commands) standby |= code == halvenne::kAdvSelectionStandby;
        EXPECT_LE(c.selectionAddQueue.size(), 4u);
        EXPECT_LE(c.selectionExpQueue.size(), 4u);
        if (standby) {
            // A first play must always have a way on: one choice with no condition at all.
            bool free = false;
            for (const auto& s : c.selectionAddQueue) free |= s.conditions.empty();
            EXPECT_TRUE(free);
        }
    }
    EXPECT_TRUE(loader_.labels.count(u"チート"));
}

// The step that finishes a command leaving the date also steps over the Labels after it and
// runs any Jump it lands on, before the next scene has run: a Jump there would decide on the
// looks before the looks scene chose them, or overwrite the route the end menu records.
TEST_F(DemoScriptTest, NoJumpRunsAsTheDateLeavesItsScene) {
    const std::set<int32_t> leaving = {halvenne::kAdvDream,     halvenne::kAdvOpening,
                                       halvenne::kAdvEnding,    halvenne::kAdvEndMenu,
                                       halvenne::kAdvCopyright, halvenne::kAdvEnd,
                                       halvenne::kAdvEndingPlus};
    const auto& chunks = loader_.chunks;
    for (size_t i = 0; i < chunks.size(); ++i) {
        for (size_t k = 0; k < chunks[i].commands.size(); ++k) {
            if (!leaving.count(chunks[i].commands[k])) continue;
            size_t ci = i, ck = k + 1;
            for (;;) {
                if (ck >= chunks[ci].commands.size()) {
                    if (++ci >= chunks.size()) break;
                    ck = 0;
                    continue;
                }
                if (chunks[ci].commands[ck] != halvenne::kAdvLabel) break;
                ++ck;
            }
            if (ci >= chunks.size()) continue;
            EXPECT_NE(chunks[ci].commands[ck], halvenne::kAdvJump)
                << "chunk " << ci << " runs a Jump as chunk " << i << " leaves the date";
        }
    }
}

// What the screen holds on one way through the date, for the empty-screen lint below.
struct Walk {
    size_t chunk = 0;
    size_t command = 0;
    bool background = false;
    bool girlfriend = false;
    bool operator<(const Walk& o) const {
        return std::tie(chunk, command, background, girlfriend) <
               std::tie(o.chunk, o.command, o.background, o.girlfriend);
    }
};

bool LeavesTheDate(int32_t code) {
    switch (code) {
        case halvenne::kAdvDream:
        case halvenne::kAdvOpening:
        case halvenne::kAdvEnding:
        case halvenne::kAdvEndMenu:
        case halvenne::kAdvCopyright:
        case halvenne::kAdvEnd:
        case halvenne::kAdvEndingPlus:
            return true;
        default:
            return false;
    }
}

// A date scene starts with nothing on screen: at a new play, and when the play comes back from
// the looks scene or the opening, which hand on neither the background, the characters nor the
// girlfriend. Follows every way on from each such start (both sides of a conditional Jump,
// every choice) up to the next scene change, and reports each Text shown before any BG (a
// line read on black that the script never asked for), and each girlfriend change made while
// she is not on screen. One line per finding.
std::vector<std::string> EmptyScreenFindings(const ADVScriptLoader& script) {
    const auto& chunks = script.chunks;
    std::vector<Walk> pending;
    if (!chunks.empty()) pending.push_back(Walk{});
    for (size_t i = 0; i < chunks.size(); ++i)
        for (size_t k = 0; k < chunks[i].commands.size(); ++k) {
            const int32_t code = chunks[i].commands[k];
            if (code == halvenne::kAdvDream || code == halvenne::kAdvOpening)
                pending.push_back(Walk{i, k + 1, false, false});
        }
    const auto at = [&](const std::u16string& label, Walk from) {
        auto found = script.labels.find(label);
        if (found == script.labels.end()) return;
        from.chunk = found->second.chunk;
        from.command = found->second.command;
        pending.push_back(from);
    };
    std::set<Walk> seen;
    std::set<std::string> findings;
    while (!pending.empty()) {
        Walk w = pending.back();
        pending.pop_back();
        for (;;) {
            if (w.chunk >= chunks.size()) break;  // past the last chunk the date starts again
            const ADVChunk& c = chunks[w.chunk];
            if (w.command >= c.commands.size()) {
                ++w.chunk;
                w.command = 0;
                continue;
            }
            if (!seen.insert(w).second) break;
            const int32_t code = c.commands[w.command];
            if (LeavesTheDate(code)) break;
            // The k-th record of a kind belongs to the k-th command of that kind in the chunk.
            size_t before = 0;
            for (size_t k = 0; k < w.command; ++k) before += c.commands[k] == code;
            const std::string where = "chunk " + std::to_string(w.chunk) + ": ";
            if (code == halvenne::kAdvBG) w.background = true;
            if (code == halvenne::kAdvGirlfriendShow) w.girlfriend = true;
            if (code == halvenne::kAdvText && !w.background)
                findings.insert(where + "\"" +
                                halvenne::WideToUtf8(c.textQueue[c.textQueue.size() - 1 - before]) +
                                "\" is read on an empty screen");
            if ((code == halvenne::kAdvGirlfriendFace || code == halvenne::kAdvGirlfriendDel) &&
                !w.girlfriend)
                findings.insert(where + "changes the girlfriend, who is not on screen");
            if (code == halvenne::kAdvGirlfriendDel) w.girlfriend = false;
            if (code == halvenne::kAdvJump) {
                const auto& jump = c.jumpQueue[c.jumpQueue.size() - 1 - before];
                at(jump.label, w);
                if (jump.conditions.empty()) break;
            }
            if (code == halvenne::kAdvSelectionStandby) {
                for (const auto& choice : c.selectionAddQueue) at(choice.label, w);
                break;
            }
            ++w.command;
        }
    }
    return std::vector<std::string>(findings.begin(), findings.end());
}

ADVScriptLoader Loaded(const std::string& text) {
    ADVScriptLoader loader;
    loader.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return loader;
}

TEST_F(DemoScriptTest, NoLineIsReadOnAnEmptyScreenAfterASceneStarts) {
    for (const std::string& finding : EmptyScreenFindings(loader_)) ADD_FAILURE() << finding;
}

// The lint itself, on small dates: the looks scene and the opening each start an empty screen,
// a conditional Jump leads both ways, and a choice to each of its labels.
TEST(EmptyScreenLint, FindsWhatEachSceneStartLeavesOut) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> findings;
    };
    const std::string bg = "[BG]data/img/bg_room.png\n";
    const std::vector<Case> cases = {
        {"a play that shows its room first", "#\n" + bg + "[Text]a\n[Click]\n", {}},
        {"a play that starts on black",
         "#\n[Text]a\n[Click]\n" + bg,
         {"chunk 0: \"a\" is read on an empty screen"}},
        {"the room before the looks scene is gone after it",
         "#\n" + bg + "[Text]a\n[Click]\n[Dream]\n#\n[Text]b\n[Click]\n",
         {"chunk 1: \"b\" is read on an empty screen"}},
        {"re-issued after the opening",
         "#\n" + bg + "[GirlfriendShow]0\n[Opening]\n#\n" + bg +
             "[GirlfriendShow]0\n[Text]b\n[GirlfriendFace]1\n[Click]\n",
         {}},
        {"the girlfriend is not carried over",
         "#\n" + bg + "[GirlfriendShow]0\n[Opening]\n#\n" + bg + "[GirlfriendDel]0\n[Click]\n",
         {"chunk 1: changes the girlfriend, who is not on screen"}},
        {"one side of a conditional jump",
         "#\n" + bg + "[Dream]\n#\n[Jump]DA=1,lit\n[Text]dark\n[Click]\n#\n[Label]lit\n" + bg +
             "[Text]lit\n[Click]\n",
         {"chunk 1: \"dark\" is read on an empty screen"}},
        {"an unconditional jump leaves nothing behind it",
         "#\n" + bg + "[Dream]\n#\n[Jump]lit\n[Text]never\n#\n[Label]lit\n" + bg +
             "[Text]lit\n[Click]\n",
         {}},
        {"every choice, and a jump from another empty start into one",
         "#\n" + bg + "[Opening]\n#\n" + bg +
             "[SelectionAdd]x,a\n[SelectionAdd]y,b\n[SelectionStandby]\n#\n[Label]a\n[Text]a\n"
             "[Click]\n[End]\n#\n[Label]b\n[Text]b\n[Click]\n[End]\n#\n" +
             bg + "[Opening]\n#\n[Label]after\n[Text]c\n[Jump]a\n",
         {"chunk 2: \"a\" is read on an empty screen",
          "chunk 5: \"c\" is read on an empty screen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EmptyScreenFindings(Loaded(c.script)), c.findings);
    }
}

// Who may speak in a date: the hero and the girlfriend through their name placeholders (so the
// box shows the names the player typed), her inner voice ("GFMono", shown without a name box),
// and the cast. The cast is listed here rather than read from the script: nothing in the script
// marks a cast member (the social-network accounts have no picture, and a character picture
// carries no name), so no rule drawn from it could tell a cast member from a fixed name written
// for the girlfriend; a new speaker is added here on purpose.
const std::set<std::u16string> kCouple = {u"@主人公の名前", u"@彼女の名前", u"GFMono"};
const std::set<std::u16string> kDemoCast = {u"友人", u"店員", u"ともだちＡ",
                                            u"純情花子さん@二股なう", u"あやしいアカウント"};

// Each chunk whose speaker is neither of the couple nor of the cast. One line per finding.
std::vector<std::string> StraySpeakerFindings(const ADVScriptLoader& script,
                                              const std::set<std::u16string>& cast) {
    std::vector<std::string> findings;
    for (size_t i = 0; i < script.chunks.size(); ++i) {
        const std::u16string& name = script.chunks[i].speakerName;
        if (name.empty() || kCouple.count(name) || cast.count(name)) continue;
        findings.push_back("chunk " + std::to_string(i) + ": the speaker \"" +
                           halvenne::WideToUtf8(name) + "\" is neither the couple nor the cast");
    }
    return findings;
}

TEST_F(DemoScriptTest, EverySpeakerIsTheCoupleOrTheCast) {
    for (const std::string& finding : StraySpeakerFindings(loader_, kDemoCast))
        ADD_FAILURE() << finding;
}

// The lint itself, on small dates.
TEST(StraySpeakerLint, ReportsAFixedNameForTheGirlfriendAndAMisspeltPlaceholder) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> findings;
    };
    const std::vector<Case> cases = {
        {"the couple, her inner voice and a narrator's line",
         "#\n[Name]@主人公の名前\n[Text]a\n#\n[Name]@彼女の名前\n[Text]b\n#\n[Name]GFMono\n"
         "[Text]c\n#\n[Text]d\n",
         {}},
        {"a cast member", "#\n[Name]友人\n[Text]a\n", {}},
        {"a fixed name for her",
         "#\n[Name]@彼女の名前\n[Text]a\n#\n[Name]アヤ\n[Text]b\n",
         {"chunk 1: the speaker \"アヤ\" is neither the couple nor the cast"}},
        {"a misspelt placeholder",
         "#\n[Name]@彼女の名\n[Text]a\n",
         {"chunk 0: the speaker \"@彼女の名\" is neither the couple nor the cast"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StraySpeakerFindings(Loaded(c.script), {u"友人"}), c.findings);
    }
}

TEST_F(DemoScriptTest, ReachesEveryCommandAndEveryEnding) {
    std::set<int32_t> used;
    std::u16string effects;
    for (const ADVChunk& c : loader_.chunks) {
        used.insert(c.commands.begin(), c.commands.end());
        for (const auto& s : c.selectionAddQueue) effects += u"|" + s.effects;
        for (const auto& j : c.jumpQueue) effects += u"|" + j.effects;
    }
    for (int32_t code = halvenne::kAdvText; code <= halvenne::kAdvEndingPlus; ++code)
        EXPECT_TRUE(used.count(code)) << "command " << code << " is never used";
    for (int end = 0; end <= 9; ++end) {
        std::u16string key = u"END=" + std::u16string(1, char16_t(u'0' + end));
        EXPECT_NE(effects.find(key), std::u16string::npos) << "END=" << end << " is never set";
    }
}

// Every term a condition or an effect can hold appears in the date at least once, so a play
// through its routes exercises each of them.
TEST_F(DemoScriptTest, UsesEveryConditionAndEffectTerm) {
    std::vector<std::u16string> conditions, effects;
    const auto terms = [](const std::u16string& text, std::vector<std::u16string>& out) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t bar = text.find(u'|', start);
            if (bar == std::u16string::npos) bar = text.size();
            if (bar > start) out.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
    };
    for (const ADVChunk& c : loader_.chunks) {
        for (const auto& s : c.selectionAddQueue) {
            terms(s.conditions, conditions);
            terms(s.effects, effects);
        }
        for (const auto& j : c.jumpQueue) {
            terms(j.conditions, conditions);
            terms(j.effects, effects);
        }
    }
    const auto used = [](const std::vector<std::u16string>& list, const std::u16string& key) {
        for (const std::u16string& t : list)
            if (t.compare(0, key.size(), key) == 0) return true;
        return false;
    };
    // ">=" is listed before ">" so that "HP>" is not satisfied by an "HP>=" term alone.
    const std::vector<std::u16string> conditionKeys = {
        u"HP>=",  u"RC1=", u"RC2=",  u"RC3=",   u"RC4=",    u"SRC=",   u"CI=",  u"LV>=", u"HAND=",
        u"HORB=", u"DA=",  u"ZERO=", u"ZERON=", u"ZERON2=", u"ZNO23>", u"FIG=", u"CA="};
    for (const std::u16string& key : conditionKeys)
        EXPECT_TRUE(used(conditions, key)) << "condition " << Ascii(key);
    bool strictHp = false;
    for (const std::u16string& t : conditions)
        strictHp |= t.compare(0, 3, u"HP>") == 0 && t.compare(0, 4, u"HP>=") != 0;
    EXPECT_TRUE(strictHp) << "condition HP>";

    std::vector<std::u16string> effectKeys = {u"HP+", u"HP-", u"LV+", u"HAND=", u"HORB=", u"END="};
    for (const char16_t* tag : halvenne::kCounterTags)
        effectKeys.push_back(std::u16string(tag) + u"=");
    for (const std::u16string& key : effectKeys)
        EXPECT_TRUE(used(effects, key)) << "effect " << Ascii(key);
}

TEST_F(DemoScriptTest, NamesOnlyFilesTheGeneratorWrites) {
    const std::string root = datagentest::GeneratedDataRoot();
    ASSERT_FALSE(root.empty()) << "the generator failed";
    std::vector<std::string> named;
    for (const ADVChunk& c : loader_.chunks) {
        for (const auto& b : c.bgQueue) named.push_back(Ascii(b.fileName));
        for (const auto& s : c.charaShowQueue) named.push_back(Ascii(s.fileName));
        for (const auto& s : c.sePlayQueue) named.push_back(Ascii(s));
        for (const auto& m : c.musicPlayQueue) {
            // The film and opening tunes time their scenes; the date never plays them.
            EXPECT_EQ(m.fileName.find(u"quindale"), std::u16string::npos);
            EXPECT_EQ(m.fileName.find(u"unison"), std::u16string::npos);
            if (!m.fileName.empty()) named.push_back(Ascii(m.fileName));
        }
    }
    ASSERT_FALSE(named.empty());
    for (const std::string& path : named) {
        if (path == "black" || path == "white") continue;
        EXPECT_TRUE(testsupport::FileExists(root + "/" + path)) << path;
    }
}

}  // namespace
