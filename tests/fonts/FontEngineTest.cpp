// The layer's fonts: private registration, measuring and drawing with the stand-in face.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <tuple>

#include "gamelib/Font.h"
#include "support/TestSupport.h"

namespace {

using namespace gamelib;

std::string StandInFont() {
    return testsupport::DemoDataPath("data/Koruri-Regular.ttf");
}

int MainFont(int size, int thickness = 4, int type = kFontTypeAntialiased) {
    EXPECT_TRUE(AddPrivateFont(StandInFont()));
    return CreateFontHandle(u"Koruri-Regular", size, thickness, type);
}

TEST(FontRegistration, FileDecidesWhetherTheFaceExists) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("broken.ttf"), "not a font at all");
    EXPECT_FALSE(AddPrivateFont(dir.file("missing.ttf")));
    EXPECT_FALSE(AddPrivateFont(dir.file("broken.ttf")));
    EXPECT_FALSE(IsFontInstalled(u"broken"));

    ASSERT_TRUE(AddPrivateFont(StandInFont()));
    EXPECT_TRUE(IsFontInstalled(u"Koruri-Regular"));
    const int font = CreateFontHandle(u"Koruri-Regular", 18, 4, kFontTypeAntialiased);
    EXPECT_TRUE(IsFont(font));
    EXPECT_EQ(GetFontSize(font), 18);
}

// The font file cut short (or emptied) while the game runs: the face keeps what it registered,
// so text still measures and nothing the file lost can end the game. Run in a child, since a
// face reading through to a shortened file would die of a bus error.
TEST(FontRegistration, AFontFileCutShortAfterRegistrationLeavesTheFaceWhole) {
    testsupport::TempDir dir;
    const std::string copy = dir.file("CutShort.ttf");
    {
        std::ifstream in(StandInFont(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty());
        testsupport::WriteFile(copy, bytes);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!AddPrivateFont(copy) || truncate(copy.c_str(), 0) != 0) _exit(2);
        const int font = CreateFontHandle(u"CutShort", 30, 4, kFontTypeAntialiased);
        // Glyphs far apart in the file, none drawn before the cut.
        const int width = GetStringWidth(u"彼女の名前を入力してください 龍鬱鑑 ÆØÅ", font);
        _exit(width > 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A font file cut short registers no face: FreeType would open it and drop the tables the cut
// reached, leaving a face that draws nothing.
TEST(FontRegistration, AFontFileCutShortIsRefused) {
    const std::string bytes = testsupport::ReadFile(StandInFont());
    ASSERT_GT(bytes.size(), size_t(100000));
    testsupport::TempDir dir;
    for (size_t kept : {size_t(64), bytes.size() / 4, bytes.size() / 2, bytes.size() - 100}) {
        SCOPED_TRACE(kept);
        const std::string name = "Cut" + std::to_string(kept);
        testsupport::WriteFile(dir.file(name + ".ttf"), bytes.substr(0, kept));
        EXPECT_FALSE(AddPrivateFont(dir.file(name + ".ttf")));
        EXPECT_FALSE(IsFontInstalled(std::u16string(name.begin(), name.end())));
    }
    testsupport::WriteFile(dir.file("Whole.ttf"), bytes);
    EXPECT_TRUE(AddPrivateFont(dir.file("Whole.ttf")));
}

// The whole font file is held while the game runs: one larger than any face of its kind is
// refused unread, one at the cap still registers.
TEST(FontRegistration, AFontFileLargerThanAnyFaceIsRefused) {
    const std::string bytes = testsupport::ReadFile(StandInFont());
    ASSERT_FALSE(bytes.empty());
    testsupport::TempDir dir;
    for (const auto& [name, size, registers] :
         {std::tuple<const char*, uint64_t, bool>{"AtTheCap", kMaxFontFileBytes, true},
          {"PastTheCap", kMaxFontFileBytes + 1, false}}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string(name) + ".ttf");
        testsupport::WriteFile(path, bytes);
        ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0);
        EXPECT_EQ(AddPrivateFont(path), registers);
    }
}

TEST(FontRegistration, InstalledCheckWantsTheExactFamily) {
    struct Case {
        std::u16string family;
        bool installed;
    } cases[] = {
        {u"DejaVu Sans", true}, {u"dejavu sans", false},  // fontconfig would match it loosely
        {u"sans-serif", false},                           // an alias, not a family
        {u"Meiryo", false},     {u"メイリオ", false},    {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFontInstalled(c.family), c.installed)
            << std::string(c.family.begin(), c.family.end());
}

TEST(FontMeasure, InvalidHandlesMeasureNothing) {
    for (int handle : {0, -1, 12345}) {
        int w = 7, h = 7;
        EXPECT_EQ(GetStringWidth(u"abc", handle), 0);
        EXPECT_FALSE(GetStringSize(u"abc", handle, &w, &h));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(GetFontSize(handle), 0);
    }
}

TEST(FontMeasure, PrefixWidthsAddUp) {
    const int font = MainFont(18);
    const std::u16string text = u"今日はいい天気ですね、Halvenneへようこそ！ ❤ \U0001F600";
    int sum = 0;
    // Cut only between characters: a surrogate pair stays whole.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) continue;
        const int prefix = GetStringWidth(text.substr(0, i), font);
        EXPECT_EQ(prefix, sum) << "prefix " << i;
        size_t len = (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
        const int one = GetStringWidth(text.substr(i, len), font);
        EXPECT_GT(one, 0) << "character " << i;
        sum += one;
    }
    EXPECT_EQ(GetStringWidth(text, font), sum);
}

TEST(FontMeasure, LineFeedsMakeLines) {
    const int font = MainFont(18);
    ASSERT_TRUE(SetFontLineSpacing(font, 21));
    const int wide = GetStringWidth(u"ああああ", font);
    const int narrow = GetStringWidth(u"ああ", font);
    struct Case {
        std::u16string text;
        int w, h;
    } cases[] = {
        {u"ああああ", wide, 18},
        {u"ああ\nああああ", wide, 21 + 18},
        {u"ああああ\nああ", wide, 21 + 18},
        {u"ああ\n", narrow, 21 + 18},
        {u"\n\nああ", narrow, 2 * 21 + 18},
        {u"", 0, 18},
    };
    for (const auto& c : cases) {
        int w = -1, h = -1;
        EXPECT_TRUE(GetStringSize(c.text, font, &w, &h));
        EXPECT_EQ(w, c.w) << c.text.size();
        EXPECT_EQ(h, c.h) << c.text.size();
        EXPECT_EQ(GetStringWidth(c.text, font), c.w);
    }
}

TEST(FontMeasure, SizeAndThicknessShapeTheAdvance) {
    const int small = MainFont(16), large = MainFont(32), bold = MainFont(32, 8);
    const std::u16string text = u"あいうえおABC";
    const int ws = GetStringWidth(text, small), wl = GetStringWidth(text, large);
    EXPECT_NEAR(wl, 2 * ws, 8);
    EXPECT_GT(GetStringWidth(text, bold), wl);
    // Thickness up to 5 keeps the face's own outlines.
    EXPECT_EQ(GetStringWidth(text, MainFont(32, 2)), wl);
    EXPECT_EQ(GetStringWidth(text, MainFont(32, 5)), wl);
    // A full-width character is one em wide in a Japanese face.
    EXPECT_NEAR(GetStringWidth(u"あ", large), 32, 2);
}

}  // namespace
