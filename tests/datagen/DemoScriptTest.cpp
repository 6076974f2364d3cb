// Lints the demo date script through the game's own loader: its shape, its labels, its reach
// (every command, every ending) and the files it names against the generated data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GeneratedData.h"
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
