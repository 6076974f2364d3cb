// Runs the demo data generator into temporary folders and checks what it wrote: picture
// sizes against the inventory, sound and music formats and lengths, the licence text,
// byte-identical reruns and the --if-stale rule.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GeneratedData.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

using datagentest::Generator;
using datagentest::RunGenerator;

uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint32_t Be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// The end position of an Ogg Vorbis stream in sample frames: the granule of its last page.
int64_t OggFrames(const std::string& b) {
    size_t last = b.rfind("OggS");
    if (last == std::string::npos || last + 14 > b.size()) return -1;
    uint64_t g = 0;
    for (int i = 7; i >= 0; --i) g = (g << 8) | uint8_t(b[last + 6 + size_t(i)]);
    return int64_t(g);
}

// The data set every check below reads (shared with the script checks).
class DatagenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { root_ = datagentest::GeneratedDataRoot(); }
    void SetUp() override { ASSERT_FALSE(root_.empty()) << "the generator failed"; }
    static std::string Path(const std::string& rel) { return root_ + "/" + rel; }

    static std::string root_;
};
std::string DatagenTest::root_;

// Every picture the game or the demo script loads, at the size its layout needs (a full-screen
// picture at the work screen's). Sheets are one column of frames, so their height is the frame
// height times the frame count.
constexpr int kFullW = gamelib::kWorkScreenWidth, kFullH = gamelib::kWorkScreenHeight;
struct PictureSize {
    const char* path;
    int width, height;
    bool opaque;  // drawn as a full background: no transparent pixel allowed
};
const PictureSize kPictureSizes[] = {
    {"data/img/system_bg.png", kFullW, kFullH, true},
    {"data/img/mousecursor.png", 32, 32, false},
    {"data/img/textbox.png", 669, 124, false},
    {"data/img/namebox.png", 215, 64, false},
    {"data/img/commandbox.png", 564, 56, false},
    {"data/img/commandbutton.png", 7 * 96, 2 * 22, false},
    {"data/img/lognamebox.png", 193, 26, false},
    {"data/img/prof.png", 100, 100, false},
    {"data/img/prof2.png", 100, 100, false},
    {"data/img/lock.png", 12, 14, false},
    {"data/img/costbox.png", 130, 32, false},
    {"data/img/particle_heart.png", 32, 28, false},
    {"data/img/systembutton.png", 172, 2 * 43, false},
    {"data/img/heart.png", 3 * 31 + 43, 2 * 35, false},
    {"data/img/heartflare.png", 2 * 51, 55, false},
    {"data/img/bigheartflare.png", 63, 55, false},
    {"data/img/dialogbox.png", 594, 203, false},
    {"data/img/titlebutton.png", 281, 2 * 29, false},
    {"data/img/configbutton.png", 4 * 27, 2 * 27, false},
    {"data/img/dreambutton.png", 361, 2 * 58, false},
    {"data/img/dreamcost.png", 92, 28, false},
    {"data/img/inputnamebox.png", 438, 138, false},
    {"data/img/inputnameboxshadow.png", 438 + 2 * 110, 138 + 2 * 75, false},
    {"data/img/configbarline_ver.png", 6, 14, false},
    {"data/img/configbarline_hor.png", 14, 6, false},
    {"data/img/configbarpoint.png", 12, 12, false},
    {"data/img/configbarcursor.png", 30, 60, false},
    {"data/img/configbarvaluebox.png", 23, 20, false},
    {"data/img/configcheckbox.png", 2 * 21, 4 * 21, false},
    {"data/img/configcaptionbox.png", 37, 25, false},
    // The girlfriend's part sheets.
    {"data/img/hair.png", 290, 8 * 401, false},
    {"data/img/body.png", 480, 9 * 595, false},
    {"data/img/nose.png", 32, 8 * 72, false},
    {"data/img/mouse.png", 56, 7 * 33, false},
    {"data/img/fronthair.png", 281, 6 * 310, false},
    {"data/img/eye.png", 167, 10 * 102, false},
    // End-still sheets and the hero on top of them.
    {"data/img/endstill_backback.png", 513, 8 * 543, false},
    {"data/img/endstill_frontback.png", 156, 5 * 433, false},
    {"data/img/endstill_body.png", 437, 9 * 527, false},
    {"data/img/endstill_backfront.png", 405, 4 * 431, false},
    {"data/img/endstill_nose.png", 83, 8 * 125, false},
    {"data/img/endstill_mouse.png", 126, 7 * 79, false},
    {"data/img/endstill_frontfront.png", 556, 6 * 544, false},
    {"data/img/endstill_eye.png", 315, 10 * 251, false},
    {"data/img/endstill_me.png", kFullW, kFullH, false},
    {"data/img/titlecharacter.png", 360, 540, false},
    // Title, tutorials, the dream and the ending films.
    {"data/img/copyright.png", 300, 282, true},
    {"data/img/logo.png", 480, 160, false},
    {"data/img/exp_none.png", 560, 252, true},
    {"data/img/exp_tempo.png", 560, 252, true},
    {"data/img/exp_tempo2.png", 560, 252, true},
    {"data/img/exp_cp.png", 560, 252, true},
    {"data/img/exp_cp2.png", 560, 252, true},
    {"data/img/exp_cp3.png", 560, 252, true},
    {"data/img/exp_hp.png", 560, 252, true},
    {"data/img/exp_hp2.png", 560, 252, true},
    {"data/img/exp_hp3.png", 560, 252, true},
    {"data/img/flare.png", 512, 512, false},
    {"data/img/eventicon.png", 119, 2 * 45, false},
    {"data/img/ending_keychain.png", 800, 1150, true},
    {"data/img/ending_keychain_light.png", 64, 64, false},
    {"data/img/ending_phone.png", 800, 1150, true},
    {"data/img/ending_righthand.png", 400, 600, false},
    {"data/img/ending_copylight.png", 400, 300, false},
    {"data/img/ending_screen.png", 600, 1013, true},
    {"data/img/ending_screen2.png", 600, 1013, true},
    {"data/img/ending_lv6_cinema.png", kFullW, kFullH, true},
    {"data/img/ending_lv6_aquarium.png", kFullW, kFullH, true},
    {"data/img/ending_lv6_aquarium_2.png", kFullW, kFullH, true},
    {"data/img/ending_lv6_cafe.png", kFullW, kFullH, true},
    {"data/img/ending_lv6_park.png", kFullW, kFullH, false},
    {"data/img/ending_lv6_photos.png", kFullW, kFullH, true},
    {"data/img/ending_lv6_ribbon.png", 800, 2 * (300 - 239), false},
    // Backgrounds and people of the demo script.
    {"data/img/bg_room.png", kFullW, kFullH, true},
    {"data/img/bg_street.png", kFullW, kFullH, true},
    {"data/img/bg_cinema.png", kFullW, kFullH, true},
    {"data/img/bg_aquarium.png", kFullW, kFullH, true},
    {"data/img/bg_cafe_tall.png", 800, 1200, true},
    {"data/img/park_entrance.png", 1600, 1200, true},
    {"data/img/chara_friend.png", 360, 560, false},
    {"data/img/chara_clerk.png", 320, 520, false},
    {"data/img/chara_tall.png", 400, 800, false},
};

TEST_F(DatagenTest, EveryPictureHasItsLayoutSize) {
    for (const PictureSize& p : kPictureSizes) {
        SCOPED_TRACE(p.path);
        std::string b = ReadFile(Path(p.path));
        ASSERT_GT(b.size(), 33u);
        EXPECT_EQ(b.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(b.substr(12, 4), "IHDR");
        EXPECT_EQ(Be32(b, 16), uint32_t(p.width));
        EXPECT_EQ(Be32(b, 20), uint32_t(p.height));
        // Eight bits per channel; colour type 6 (RGBA) keeps alpha for every picture.
        EXPECT_EQ(uint8_t(b[24]), 8);
        EXPECT_EQ(uint8_t(b[25]), 6);
        if (p.opaque) {
            std::vector<gamelib::Pixel> px;
            int w = 0, h = 0;
            int pic = gamelib::LoadPicture(Path(p.path));
            ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
            EXPECT_TRUE(std::all_of(px.begin(), px.end(),
                                    [](const gamelib::Pixel& q) { return q.a == 255; }));
            gamelib::ReleasePicture(pic);
        }
    }
}

// The heroine's variants of the ADV pictures come from an absolute hue filter, which keeps
// saturation: a grey picture would stay grey instead of turning pink.
TEST_F(DatagenTest, PicturesTheHueFilterRecoloursAreSaturated) {
    const char* kFiltered[] = {"textbox",       "namebox",    "commandbox",
                               "commandbutton", "lognamebox", "systembutton"};
    for (const char* name : kFiltered) {
        SCOPED_TRACE(name);
        int pic = gamelib::LoadPicture(Path(std::string("data/img/") + name + ".png"));
        std::vector<gamelib::Pixel> px;
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
        double sum = 0, weight = 0;
        for (const gamelib::Pixel& q : px) {
            if (q.a < 128) continue;
            int hi = std::max({q.r, q.g, q.b}), lo = std::min({q.r, q.g, q.b});
            sum += hi > 0 ? double(hi - lo) / hi : 0;
            weight += 1;
        }
        ASSERT_GT(weight, 0);
        EXPECT_GT(sum / weight, 0.12);
        gamelib::ReleasePicture(pic);
    }
}

// Pictures drawn over others must be clear where the picture below has to show, and
// solid where the game puts something on them.
TEST_F(DatagenTest, OverlaysAreClearWhereTheyMustBe) {
    struct Probe {
        const char* path;
        int x, y;
        bool clear;
    };
    const Probe kProbes[] = {
        {"data/img/ending_lv6_park.png", 400, 300, true},  // the still shows through the frame
        {"data/img/ending_lv6_park.png", 10, 10, false},
        {"data/img/endstill_me.png", 560, 330, true},  // her face, under the hero's layer
        {"data/img/endstill_me.png", 200, 300, false},
        {"data/img/mousecursor.png", 1, 1, false},  // the tip is at the pointer
        {"data/img/mousecursor.png", 30, 2, true},
        {"data/img/namebox.png", 107, 60, true},  // the text box shows under the tab
        {"data/img/namebox.png", 107, 18, false},
        {"data/img/ending_phone.png", 388, 287, false},  // the screen area is painted dark
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(std::string(p.path) + " at " + std::to_string(p.x) + "," +
                     std::to_string(p.y));
        int pic = gamelib::LoadPicture(Path(p.path));
        std::vector<gamelib::Pixel> px;
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
        int alpha = px[size_t(p.y) * size_t(w) + size_t(p.x)].a;
        if (p.clear)
            EXPECT_EQ(alpha, 0);
        else
            EXPECT_GE(alpha, 200);
        gamelib::ReleasePicture(pic);
    }
}

// Sheet frames must each show something, and no two frames of a sheet may look the same:
// the game picks a look by frame index and the player must see the difference.
TEST_F(DatagenTest, SheetFramesAreFilledAndTellApart) {
    struct Sheet {
        const char* path;
        int frameHeight, frames;
    };
    const Sheet kSheets[] = {
        {"data/img/hair.png", 401, 8},
        {"data/img/body.png", 595, 9},
        {"data/img/nose.png", 72, 8},
        {"data/img/mouse.png", 33, 7},
        {"data/img/fronthair.png", 310, 6},
        {"data/img/eye.png", 102, 10},
        {"data/img/endstill_backback.png", 543, 8},
        {"data/img/endstill_frontback.png", 433, 5},
        {"data/img/endstill_body.png", 527, 9},
        {"data/img/endstill_backfront.png", 431, 4},
        {"data/img/endstill_nose.png", 125, 8},
        {"data/img/endstill_mouse.png", 79, 7},
        {"data/img/endstill_frontfront.png", 544, 6},
        {"data/img/endstill_eye.png", 251, 10},
    };
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.path);
        int pic = gamelib::LoadPicture(Path(sheet.path));
        std::vector<gamelib::Pixel> px;
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
        ASSERT_EQ(h, sheet.frameHeight * sheet.frames);
        std::vector<std::vector<gamelib::Pixel>> frames;
        for (int i = 0; i < sheet.frames; ++i) {
            auto first = px.begin() + ptrdiff_t(i) * sheet.frameHeight * w;
            frames.emplace_back(first, first + ptrdiff_t(sheet.frameHeight) * w);
            size_t opaque =
                size_t(std::count_if(frames.back().begin(), frames.back().end(),
                                     [](const gamelib::Pixel& q) { return q.a == 255; }));
            EXPECT_GT(opaque, 40u) << "frame " << i;
        }
        for (int i = 0; i < sheet.frames; ++i)
            for (int j = i + 1; j < sheet.frames; ++j)
                EXPECT_FALSE(frames[size_t(i)] == frames[size_t(j)])
                    << "frames " << i << " and " << j;
        gamelib::ReleasePicture(pic);
    }
}

// The system menu's panels draw the dialog box picture's four 40x40 corner cells with flat white
// fills between them, and the message dialogs stretch its column at x 40 between its 40-pixel
// end caps: wherever a fill or the stretched column meets a corner or a cap, the picture's pixels
// there must be that same opaque white, or the box shows a seam (a border line that stops).
TEST_F(DatagenTest, DialogBoxCornersRunOnIntoTheFillsBetweenThem) {
    struct Joint {
        const char* what;
        int x0, y0, x1, y1;  // a line of pixels, both ends included
    };
    const Joint kJoints[] = {
        {"left cap's inner column", 39, 0, 39, 202},
        {"stretched column", 40, 0, 40, 202},
        {"right cap's inner column", 554, 0, 554, 202},
        {"top left corner's lower row", 0, 39, 39, 39},
        {"top right corner's lower row", 554, 39, 593, 39},
        {"bottom left corner's upper row", 0, 163, 39, 163},
        {"bottom right corner's upper row", 554, 163, 593, 163},
    };
    int pic = gamelib::LoadPicture(Path("data/img/dialogbox.png"));
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
    ASSERT_EQ(w, 594);
    ASSERT_EQ(h, 203);
    const gamelib::Pixel white{255, 255, 255, 255};
    for (const Joint& j : kJoints) {
        SCOPED_TRACE(j.what);
        for (int y = j.y0; y <= j.y1; ++y)
            for (int x = j.x0; x <= j.x1; ++x) {
                const gamelib::Pixel& p = px[size_t(y) * size_t(w) + size_t(x)];
                ASSERT_EQ(p, white) << "at " << x << "," << y << ": " << int(p.r) << "," << int(p.g)
                                    << "," << int(p.b) << "," << int(p.a);
            }
    }
    // The corners are still round: the picture's own corner pixels are clear.
    const std::pair<int, int> kCorners[] = {{0, 0}, {593, 0}, {0, 202}, {593, 202}};
    for (const auto& [x, y] : kCorners)
        EXPECT_EQ(px[size_t(y) * size_t(w) + size_t(x)].a, 0) << x << "," << y;
    gamelib::ReleasePicture(pic);
}

// The opening stretches the body layer's last rows down the screen, so every body frame
// must reach its bottom edge with opaque pixels.
TEST_F(DatagenTest, BodyFramesAreOpaqueAtTheirFeet) {
    int pic = gamelib::LoadPicture(Path("data/img/body.png"));
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
    for (int i = 0; i < 9; ++i) {
        const gamelib::Pixel& centre = px[size_t((i + 1) * 595 - 1) * size_t(w) + 240];
        EXPECT_EQ(centre.a, 255) << "frame " << i;
    }
    gamelib::ReleasePicture(pic);
}

TEST_F(DatagenTest, SoundEffectsAreShortMonoPcmAt44100) {
    const char* kEffects[] = {"move",           "ok",   "cansel",   "ok_event_mini",
                              "ok_event_photo", "post", "demo_door"};
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        std::string b = ReadFile(Path(std::string("data/se/") + name + ".wav"));
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le32(b, 4), b.size() - 8);
        EXPECT_EQ(Le32(b, 20) & 0xffff, 1u);  // PCM
        EXPECT_EQ(Le32(b, 20) >> 16, 1u);     // mono
        EXPECT_EQ(Le32(b, 24), 44100u);
        EXPECT_EQ(Le32(b, 32) >> 16, 16u);  // bits per sample
        EXPECT_EQ(b.substr(36, 4), "data");
        uint32_t frames = Le32(b, 40) / 2;
        EXPECT_EQ(Le32(b, 40), b.size() - 44);
        EXPECT_GE(frames, 44100u * 40 / 1000);
        EXPECT_LE(frames, 44100u * 600 / 1000);
        // Not silence: some sample is loud.
        int peak = 0;
        for (size_t i = 44; i + 1 < b.size(); i += 2)
            peak = std::max(
                peak,
                std::abs(int(int16_t(uint16_t(uint8_t(b[i])) | uint16_t(uint8_t(b[i + 1])) << 8))));
        EXPECT_GT(peak, 8000);
    }
}

TEST_F(DatagenTest, MusicOutlastsTheLastCueOfItsScene) {
    // The film and opening scenes only advance while their music plays; each tune must run
    // past the last sample its scene waits for.
    struct Case {
        const char* path;
        int64_t moreThan;
        int64_t atMost;
    };
    const Case kCases[] = {
        {"data/bgm/quindale.ogg", 1984500 + 1470, 60 * 44100},
        {"data/bgm/quindale_short.ogg", 1550391, 40 * 44100},
        {"data/bgm/unison.ogg", 1697850, 45 * 44100},
        {"data/bgm/heartpop.ogg", 5 * 44100, 20 * 44100},
        {"data/bgm/demo_town.ogg", 20 * 44100, 60 * 44100},
        {"data/bgm/demo_date.ogg", 20 * 44100, 60 * 44100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        std::string b = ReadFile(Path(c.path));
        ASSERT_GT(b.size(), 58u);
        EXPECT_EQ(b.substr(0, 4), "OggS");
        EXPECT_EQ(b.substr(29, 6), "vorbis");
        EXPECT_EQ(Le32(b, 40), 44100u);  // identification header: the sample rate
        int64_t frames = OggFrames(b);
        EXPECT_GT(frames, c.moreThan);
        EXPECT_LE(frames, c.atMost);
    }
}

TEST_F(DatagenTest, LicenceIsUtf8WithSignatureAndLongEnoughToScroll) {
    std::string b = ReadFile(Path("license/license.txt"));
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(b.find("\xEF\xBB\xBF", 3), std::string::npos);
    size_t lines = size_t(std::count(b.begin(), b.end(), '\n'));
    EXPECT_GT(lines, 25u);
    EXPECT_EQ(size_t(std::count(b.begin(), b.end(), '\r')), lines) << "every line ends in CR LF";
    EXPECT_NE(b.find("VL"), std::string::npos);
}

TEST_F(DatagenTest, HelperProgramIsAStubThatSucceeds) {
    const std::string api = Path("data/api.exe");
    ASSERT_EQ(::access(api.c_str(), X_OK), 0);
    const char* kArguments[] = {" SaveStillPng", " Twitter", " Questionnaire"};
    for (const char* arg : kArguments) {
        SCOPED_TRACE(arg);
        int status = std::system(("'" + api + "'" + arg).c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(DatagenTest, SecondRunGivesTheSameBytes) {
    TempDir again;
    ASSERT_EQ(RunGenerator("'" + again.path() + "'"), 0);
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(again.path())) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), again.path()).string();
        SCOPED_TRACE(rel);
        EXPECT_EQ(rel.find(".tmp"), std::string::npos);  // no temporaries left behind
        EXPECT_TRUE(ReadFile(e.path().string()) == ReadFile(Path(rel)));
        ++compared;
    }
    EXPECT_GT(compared, 60u);
}

TEST(DatagenStale, WritesOnlyMissingOrOutdatedFiles) {
    TempDir dir;
    ASSERT_EQ(RunGenerator("--if-stale --only se,license '" + dir.path() + "'"), 0);
    const std::string ok = dir.file("data/se/ok.wav");
    const std::string move = dir.file("data/se/move.wav");
    ASSERT_TRUE(fs::exists(ok));
    ASSERT_TRUE(fs::exists(dir.file("license/license.txt")));
    EXPECT_FALSE(fs::exists(dir.file("data/bgm")));  // not asked for

    // Mark the files as written long ago (older than the generator) or fresh (newer).
    auto setTime = [](const std::string& p, fs::file_time_type t) { fs::last_write_time(p, t); };
    const auto generatorTime = fs::last_write_time(Generator());
    setTime(ok, generatorTime - std::chrono::hours(24));
    setTime(move, generatorTime + std::chrono::hours(1));
    testsupport::WriteFile(move, "kept");  // content is not looked at, only the time
    setTime(move, generatorTime + std::chrono::hours(1));
    fs::remove(dir.file("data/se/post.wav"));

    ASSERT_EQ(RunGenerator("--if-stale --only se,license '" + dir.path() + "'"), 0);
    EXPECT_GT(fs::last_write_time(ok), generatorTime);      // outdated: rewritten
    EXPECT_EQ(ReadFile(move), "kept");                      // current: left alone
    EXPECT_TRUE(fs::exists(dir.file("data/se/post.wav")));  // missing: written

    // Without --if-stale everything asked for is written.
    ASSERT_EQ(RunGenerator("--only se '" + dir.path() + "'"), 0);
    EXPECT_EQ(ReadFile(move).substr(0, 4), "RIFF");
}

TEST(DatagenUsage, RejectsBadArguments) {
    TempDir dir;
    const char* kBad[] = {"", "--only", "--only sprites x", "--bogus x", "a b"};
    for (const char* args : kBad) {
        SCOPED_TRACE(args);
        int status = RunGenerator(std::string(args) + " 2>/dev/null");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    }
}

}  // namespace
