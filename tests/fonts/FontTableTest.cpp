// The game's font numbers: which numbers share a font, what each font is, and the substitutes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "support/FontFiles.h"
#include "support/TestSupport.h"

namespace {

using namespace halvenne;

void RegisterMainFace() {
    ASSERT_TRUE(gamelib::AddPrivateFont(testsupport::DemoDataPath("data/Koruri-Regular.ttf")));
}

TEST(FontTable, NumbersOutsideTheTableGiveNoFontButStillMakeTheTable) {
    RegisterMainFace();
    FontTable table;
    EXPECT_EQ(table.GetHandle(25), nullptr);
    EXPECT_TRUE(table.Created());
    EXPECT_EQ(table.GetHandle(-1), nullptr);
    EXPECT_NE(table.GetHandle(0), nullptr);
    EXPECT_EQ(GetFontHandle(25), nullptr);
    EXPECT_EQ(GetFontHandle(-1), nullptr);
}

TEST(FontTable, SharedNumbersShareOneFontOfTheListedSize) {
    RegisterMainFace();
    FontTable table;
    // Numbers grouped by the font they name, with its size.
    const struct {
        std::vector<FontId> ids;
        int size;
    } groups[] = {
        {{0, 20}, 16},  {{1, 3}, 18},  {{2}, 42},  {{4}, 15},      {{5}, 18},  {{6, 19}, 16},
        {{8}, 9},       {{9, 15}, 14}, {{10}, 17}, {{11, 12}, 15}, {{13}, 14}, {{7, 14}, 11},
        {{16, 18}, 13}, {{17}, 18},    {{21}, 32}, {{22}, 50},     {{23}, 34}, {{24}, 28},
    };
    std::map<int, FontId> owner;  // handle -> first number naming it
    for (const auto& g : groups) {
        const int handle = table.GetHandle(g.ids[0])->get();
        EXPECT_TRUE(gamelib::IsFont(handle)) << g.ids[0];
        EXPECT_EQ(gamelib::GetFontSize(handle), g.size) << g.ids[0];
        for (FontId id : g.ids) EXPECT_EQ(table.GetHandle(id)->get(), handle) << id;
        EXPECT_TRUE(owner.emplace(handle, g.ids[0]).second)
            << g.ids[0] << " shares a font with " << owner[handle];
    }
    EXPECT_EQ(owner.size(), 18u);
}

TEST(FontTable, TextFontLinesAreTwentyOnePixelsApart) {
    RegisterMainFace();
    FontTable table;
    const gamelib::SharedFont text = table.GetHandle(5);
    EXPECT_EQ(gamelib::GetFontLineSpacing(text), 21);
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::GetStringSize(u"あ\nあ\nあ", text, &w, &h));
    EXPECT_EQ(h, 2 * 21 + 18);
    // Other fonts keep their size as the line spacing.
    EXPECT_EQ(gamelib::GetFontLineSpacing(table.GetHandle(1)), 18);
}

// Installing faces is for the life of the process, so the chain is tried in a child process.
TEST(FontTable, SubstituteIsTheFirstInstalledFaceAtItsOwnSize) {
    RegisterMainFace();
    testsupport::TempDir dir;
    auto tryChain = [&dir] {
        std::string problems;
        auto expect = [&problems](bool ok, const std::string& what) {
            if (!ok) problems += what + "\n";
        };
        {
            // Nothing of the chain is installed here, as on a Linux desktop.
            FontTable table;
            table.GetHandle(0);
            for (FontId id = 0; id < FontTable::kIds; ++id)
                expect(!table.GetSubstitute(id), "a substitute without any installed face");
        }
        // Install the chain's faces from the back, as copies of DejaVu Sans.
        const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        const struct {
            const char* file;
            int sizeOfFont5;  // substitute size for FontId 5 once this face is installed
        } steps[] = {{"Calibri.ttf", 19}, {"ＭＳ ゴシック.ttf", 27}, {"Meiryo.ttf", 24}};
        for (const auto& step : steps) {
            const std::string name = step.file;
            std::filesystem::copy_file(source, dir.file(name));
            expect(gamelib::AddPrivateFont(dir.file(name)), name + ": not registered");
            FontTable table;
            const gamelib::SharedFont text = table.GetHandle(5);
            const gamelib::FontRef sub = table.GetSubstitute(5);
            expect(gamelib::GetFontSize(sub) == step.sizeOfFont5, name + ": wrong size");
            // The heart, missing from the main face, now comes from the substitute's size.
            expect(gamelib::GetStringWidth(u"❤", text) == gamelib::GetStringWidth(u"❤", sub),
                   name + ": heart not from the substitute");
            expect(!table.GetSubstitute(13), name + ": FontId 13 has a substitute");
            expect(!table.GetSubstitute(8), name + ": FontId 8 has a substitute");
            // Re-attaching after a reset keeps the same substitute and changes no measure.
            const int before = gamelib::GetStringWidth(u"あ❤A", text);
            table.ReattachFallbacks();
            expect(table.GetSubstitute(5) == sub, name + ": substitute changed");
            expect(gamelib::GetStringWidth(u"あ❤A", text) == before, name + ": width changed");
        }
        std::fputs(problems.c_str(), stderr);
        std::exit(problems.empty() ? 0 : 1);
    };
    EXPECT_EXIT(tryChain(), ::testing::ExitedWithCode(0), "");
}

// Registers a font file as the game's face, as the game does from its data folder.
void RegisterAsTheGameFace(const testsupport::TempDir& dir, const std::string& bytes) {
    ASSERT_FALSE(bytes.empty()) << "no font to spoil";
    const std::string path = dir.file("Koruri-Regular.ttf");
    testsupport::WriteFile(path, bytes);
    ASSERT_TRUE(gamelib::AddPrivateFont(path));
}

// A font that registers but draws nothing of the game's own text (outlines or their index lost,
// no way from a character to its glyph, a face for another script) is told apart from one that
// draws it all, character by character; glyph names stand in for a lost character map.
TEST(FontTable, TheGameFaceIsCheckedAgainstTheGamesOwnText) {
    using testsupport::FontFault;
    struct Case {
        const char* what;
        FontFault fault;
        std::u16string drawn, undrawn;  // some characters of each kind
    };
    const Case cases[] = {
        {"outlines zeroed", FontFault::kOutlinesZeroed, u"", u"は中ＯV2"},
        {"outlines that draw a blank bitmap", FontFault::kOutlinesWithoutInk, u"", u"は中ＯV2"},
        {"index pointing nowhere", FontFault::kIndexPointingNowhere, u"", u"は中ＯV2"},
        {"character map and glyph names lost", FontFault::kCharacterMapAndNamesLost, u"",
         u"は中ＯV2"},
        {"a face for Latin text", FontFault::kLatinOnly, u"V2", u"は中Ｏ"},
        {"character map emptied", FontFault::kCharacterMapEmptied, u"は中ＯV2", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        RegisterAsTheGameFace(dir, testsupport::FontFileWith(c.fault));
        const std::u16string undrawn = CharactersTheGameFaceCannotDraw();
        for (char16_t ch : c.undrawn) EXPECT_NE(undrawn.find(ch), std::u16string::npos);
        for (char16_t ch : c.drawn) EXPECT_EQ(undrawn.find(ch), std::u16string::npos);
        // Blanks are never counted against a face.
        EXPECT_EQ(undrawn.find(u' '), std::u16string::npos);
    }
    RegisterMainFace();
    EXPECT_EQ(CharactersTheGameFaceCannotDraw(), u"");
}

// Hostile fonts at the largest size the game registers: a control-value table that FreeType
// would copy into every face and size, and table records by the thousand that it would walk for
// every glyph (both refused), counts claimed to the top, outlines sixty ems wide. Every font of the
// table made from one that registers, and measuring text, keeps the game small.
TEST(FontTable, AHostileFaceIsRefusedOrKeepsEveryFontSmall) {
    using testsupport::FontFault;
    // A sanitized child starts from a larger test program and keeps shadow memory besides.
    constexpr int64_t kMostResident = int64_t(testsupport::kSanitizedBuild ? 600 : 200) << 20;
    const struct {
        FontFault fault;
        bool registers;
    } cases[] = {{FontFault::kControlValuesToTheCap, false},
                 {FontFault::kTablesByTheThousand, false},
                 {FontFault::kCountsClaimedToTheTop, true},
                 {FontFault::kOutlinesSixtyEmsWide, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        testsupport::TempDir dir;
        const std::string bytes = testsupport::FontFileWith(c.fault);
        ASSERT_FALSE(bytes.empty());
        testsupport::WriteFile(dir.file("Koruri-Regular.ttf"), bytes);
        int64_t peak = 0;
        const auto makeEveryFont = [&] {
            if (gamelib::AddPrivateFont(dir.file("Koruri-Regular.ttf")) != c.registers) return 2;
            FontTable table;
            for (FontId id = 0; c.registers && id < FontTable::kIds; ++id)
                gamelib::GetStringWidth(
                    u"彼女の名前を入力してください。中断したところから Version 2.02",
                    table.GetHandle(id));
            return 0;
        };
        const int status =
            testsupport::RunWithinMemory(makeEveryFont, int64_t(4) << 30, kMostResident, &peak);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_LT(peak, kMostResident) << (peak >> 20) << " MB";
    }
}

}  // namespace
