// The picture, named off-screen, background and sound-effect caches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/BackgroundScreenCache.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"
#include "gamelib/WorkScreen.h"
#include "support/TestSupport.h"

namespace {

using namespace halvenne;
using gamelib::Pixel;

// Serves small files from memory under "cachefix/..." and counts every request per name,
// so a test sees how often a cache really went to the file.
class CacheTest : public ::testing::Test {
  protected:
    // Each read request first passes through the lambda below, so Reads can count it; the lambda
    // captures this, which is why TearDown removes the provider.
    void SetUp() override {
        provider_ =
            gamelib::AddFileProvider([this](const std::string& path, std::vector<uint8_t>* out) {
                // The count is taken before the lookup, so a name with no file still counts; the
                // missing-file tests rely on that to see a single attempt.
                ++reads_[path];
                auto it = files_.find(path);
                // Names outside the map return true only under the "cachefix/" prefix; any other
                // name returns false.
                if (it == files_.end())
                    return path.rfind("cachefix/", 0) == 0;  // missing: stop here
                *out = it->second;
                return true;
            });
        // Target, blend and brightness are reset before every test because
        // ColourBackgroundsAreWholeOpaqueScreens sets other values and checks they survive.
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetBrightness(255, 255, 255);
    }
    void TearDown() override { gamelib::RemoveFileProvider(provider_); }

    // A w x h PNG of one opaque colour under the name.
    void AddPng(const std::string& name, int w, int h, Pixel colour) {
        // The PNG is encoded by drawing library code into a temporary file, then its bytes are
        // kept in memory; the picture is released once saved, and a later call with the same name
        // replaces the bytes.
        testsupport::TempDir dir;
        const int pic = gamelib::CreatePictureFromPixels(w, h, std::vector<Pixel>(w * h, colour));
        ASSERT_TRUE(gamelib::SavePng(pic, dir.file("p.png")));
        gamelib::ReleasePicture(pic);
        const std::string bytes = testsupport::ReadFile(dir.file("p.png"));
        files_[name].assign(bytes.begin(), bytes.end());
    }

    void AddWav(const std::string& name) {
        std::string wav = "RIFF";
        // Writes v little-endian in n bytes, as WAV fields require.
        auto put = [&wav](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF));
        };
        // 2205 mono 16-bit frames at 22050 Hz is a tenth of a second of sound.
        const int frames = 2205;
        // The RIFF size counts the 36 header bytes after this field plus the data: 36 + 4410 =
        // 4446.
        put(36 + frames * 2, 4);
        wav += "WAVEfmt ";
        // The fmt chunk: size 16, PCM format 1, one channel, 22050 Hz, byte rate 44100 (22050 ×
        // 2), block align 2, 16 bits a sample.
        put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
        wav += "data";
        put(frames * 2, 4);
        // A sawtooth from 0 up to 19600 in steps of 400, repeating every 50 frames.
        for (int i = 0; i < frames; ++i) put(uint32_t((i % 50) * 400), 2);
        files_[name].assign(wav.begin(), wav.end());
    }

    // The map's operator[] yields 0 for a name never requested.
    int Reads(const std::string& name) { return reads_[name]; }

    static Pixel PixelAt(gamelib::PictureRef handle, int x, int y) {
        std::vector<Pixel> px;
        int w = 0, h = 0;
        // A failed read or a point outside the picture gives a colour no test expects, so the
        // comparison fails rather than reading past the vector.
        if (!gamelib::ReadPixels(handle, &px, &w, &h) || x >= w || y >= h) return Pixel{1, 2, 3, 4};
        // Rows are stored one after another: (7, 5) in an 8-wide picture is index 47.
        return px[size_t(y) * w + x];
    }

    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::string, int> reads_;
    int provider_ = 0;
};

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

TEST_F(CacheTest, PicturesLoadOncePerExactName) {
    AddPng("cachefix/a.png", 2, 2, kRed);
    AddPng("cachefix/A.png", 2, 2, kGreen);
    ImageCache cache;

    const gamelib::SharedPicture a = cache.Get("cachefix/a.png");
    EXPECT_TRUE(gamelib::IsPicture(a));
    // The second Get returns the same shared handle without reading the file again.
    EXPECT_EQ(cache.Get("cachefix/a.png"), a);
    EXPECT_EQ(Reads("cachefix/a.png"), 1);

    // Names differ in case only: two entries, two pictures.
    const gamelib::SharedPicture upper = cache.Get("cachefix/A.png");
    // Comparing the underlying numbers shows two distinct pictures, not two holders of one.
    EXPECT_NE(upper->get(), a->get());
    EXPECT_EQ(PixelAt(a, 0, 0), kRed);
    EXPECT_EQ(PixelAt(upper, 0, 0), kGreen);
    EXPECT_EQ(cache.Entries().size(), 2u);

    // A missing picture is tried once and stays a failure.
    EXPECT_EQ(cache.Get("cachefix/missing.png"), nullptr);
    EXPECT_EQ(cache.Get("cachefix/missing.png"), nullptr);
    EXPECT_EQ(Reads("cachefix/missing.png"), 1);
}

TEST_F(CacheTest, TheTwoPictureCachesAreSeparate) {
    AddPng("cachefix/chara.png", 2, 2, kBlue);
    // The main and alternative caches each load their own copy, so one file is read twice but each
    // cache still answers repeats from itself.
    const gamelib::SharedPicture main = GetCachedImage("cachefix/chara.png");
    const gamelib::SharedPicture alt = GetCachedImageAlt("cachefix/chara.png");
    EXPECT_TRUE(gamelib::IsPicture(main));
    EXPECT_TRUE(gamelib::IsPicture(alt));
    EXPECT_NE(main->get(), alt->get());
    EXPECT_EQ(GetCachedImage("cachefix/chara.png"), main);
    EXPECT_EQ(GetCachedImageAlt("cachefix/chara.png"), alt);
    EXPECT_EQ(Reads("cachefix/chara.png"), 2);
}

TEST_F(CacheTest, NamedScreensAreReplacedUnderTheirKey) {
    auto makeScreen = [] {
        return gamelib::Share(gamelib::ScreenHandle(gamelib::CreateScreen(4, 4, true)));
    };
    NamedScreenRegistry registry;
    // first is not const so it can be reset later, leaving the registry as the only other possible
    // holder.
    gamelib::SharedScreen first = makeScreen();
    const int firstNumber = first->get();
    const gamelib::SharedScreen second = makeScreen();
    EXPECT_EQ(registry.Find(u"OBJSYSTEMBUTTON_PINK"), nullptr);

    registry.Register(u"OBJSYSTEMBUTTON_PINK", first);
    // Registering the same handle under the same key leaves one entry.
    registry.Register(u"OBJSYSTEMBUTTON_PINK", first);  // the same again changes nothing
    EXPECT_EQ(registry.Find(u"OBJSYSTEMBUTTON_PINK"), first);
    EXPECT_TRUE(gamelib::IsPicture(first));
    EXPECT_EQ(registry.Entries().size(), 1u);

    registry.Register(u"OBJSYSTEMBUTTON_PINK", second);
    EXPECT_EQ(registry.Find(u"OBJSYSTEMBUTTON_PINK"), second);
    EXPECT_TRUE(gamelib::IsPicture(first)) << "a caller still holds the replaced off-screen";
    first.reset();
    // The registry dropped first when second replaced it, so resetting the test's copy releases
    // the off-screen.
    EXPECT_FALSE(gamelib::IsPicture(firstNumber)) << "the last holder let go of it";
    EXPECT_TRUE(gamelib::IsPicture(second));
    EXPECT_EQ(registry.Entries().size(), 1u);

    // A number kept past its release draws nothing: it never names another picture.
    const gamelib::SharedScreen target = makeScreen();
    gamelib::SetDrawTarget(target);
    // Drawing a released number leaves the new screen's pixels at all zeros.
    gamelib::DrawPicture(0, 0, firstNumber, true);
    EXPECT_EQ(PixelAt(target, 1, 1), (Pixel{0, 0, 0, 0}));
    gamelib::SetDrawTarget(gamelib::kBackBuffer);

    registry.Register(u"OBJSYSTEMBUTTON_INVALID", target);
    EXPECT_EQ(registry.Entries().front().key, u"OBJSYSTEMBUTTON_INVALID") << "newest first";
    // Every entry, old or new, gets needsRestore set.
    registry.MarkAllForRestore();
    for (const NamedScreen& e : registry.Entries()) EXPECT_TRUE(e.needsRestore);
}

TEST_F(CacheTest, BackgroundsKeepTheTwoMostRecentlyUsed) {
    AddPng("cachefix/bgA.png", 8, 6, kRed);
    AddPng("cachefix/bgB.png", 8, 6, kGreen);
    AddPng("cachefix/bgC.png", 8, 6, kBlue);
    BackgroundScreenCache cache;
    // Uses are A, B, A, C: the second A refreshes it, so when C arrives B is the least recently
    // used and is evicted.
    const gamelib::SharedScreen a = cache.Get("cachefix/bgA.png");
    // Only the number is kept, not a shared holder, so the eviction can actually release the
    // screen.
    const int b = cache.Get("cachefix/bgB.png")->get();
    EXPECT_EQ(cache.Get("cachefix/bgA.png"), a);
    const gamelib::SharedScreen c = cache.Get("cachefix/bgC.png");

    EXPECT_FALSE(gamelib::IsPicture(b)) << "B, the least recently used, is released";
    for (const gamelib::SharedScreen& kept : {a, c}) EXPECT_TRUE(gamelib::IsPicture(kept));
    ASSERT_EQ(cache.Entries().size(), 2u);
    // Entries run from most to least recently used.
    EXPECT_EQ(cache.Entries()[0].name, "cachefix/bgC.png");
    EXPECT_EQ(cache.Entries()[1].name, "cachefix/bgA.png");
    EXPECT_EQ(Reads("cachefix/bgA.png"), 1);

    // A picture background is an off-screen of the picture's size with its pixels.
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::GetPictureSize(a, &w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(PixelAt(a, 7, 5), kRed);
    EXPECT_EQ(PixelAt(c, 0, 0), kBlue);
}

TEST_F(CacheTest, ColourBackgroundsAreWholeOpaqueScreens) {
    BackgroundScreenCache cache;
    // The caller's state must not leak into the fill, nor the fill's into the caller.
    const gamelib::ScreenHandle callerTarget(gamelib::CreateScreen(2, 2, true));
    gamelib::SetDrawTarget(callerTarget);
    gamelib::SetBlend(gamelib::kBlendAdd, 40);
    gamelib::SetBrightness(10, 20, 30);

    const struct {
        const char* name;
        Pixel colour;
    } cases[] = {{"white", Pixel{255, 255, 255, 255}}, {"black", Pixel{0, 0, 0, 255}}};
    for (const auto& c : cases) {
        const gamelib::SharedScreen screen = cache.Get(c.name);
        EXPECT_EQ(cache.Get(c.name), screen) << c.name;
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::GetPictureSize(screen, &w, &h));
        EXPECT_EQ(w, gamelib::kWorkScreenWidth);
        EXPECT_EQ(h, gamelib::kWorkScreenHeight);
        // Two corners and the centre are sampled; PixelAt's out-of-range colour would fail the
        // check if the screen were smaller.
        for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}})
            EXPECT_EQ(PixelAt(screen, x, y), c.colour) << c.name << " at " << x << "," << y;
    }
    gamelib::BlendMode mode = gamelib::kBlendAlpha;
    int level = 0, r = 0, g = 0, b = 0;
    gamelib::GetBlend(&mode, &level);
    gamelib::GetBrightness(&r, &g, &b);
    EXPECT_EQ(gamelib::GetDrawTarget(), callerTarget.get());
    EXPECT_EQ(mode, gamelib::kBlendAdd);
    EXPECT_EQ(level, 40);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
}

TEST_F(CacheTest, RebuildRendersAgainAndSkipsFailedPictures) {
    AddPng("cachefix/room.png", 4, 4, kGreen);
    BackgroundScreenCache cache;
    const gamelib::SharedScreen room = cache.Get("cachefix/room.png");
    EXPECT_EQ(cache.Get("cachefix/nothere.png"), nullptr);
    EXPECT_EQ(cache.Get("cachefix/nothere.png"), nullptr) << "a failed load is cached";
    EXPECT_EQ(Reads("cachefix/nothere.png"), 1);

    // The renderer lost the contents: the rebuild brings them back into the same handle.
    ASSERT_TRUE(gamelib::WritePixels(room, std::vector<Pixel>(16, Pixel{})));
    // Rebuild reloads each loaded entry from its file into the handle it already has, so holders
    // such as room see the pixels again.
    cache.Rebuild();
    EXPECT_EQ(PixelAt(room, 2, 2), kGreen);
    EXPECT_EQ(Reads("cachefix/room.png"), 2);
    EXPECT_EQ(Reads("cachefix/nothere.png"), 1) << "the failed entry is skipped";
    EXPECT_EQ(cache.Entries().size(), 2u);

    // Evicting a failed entry releases nothing and keeps the rest working.
    AddPng("cachefix/street.png", 4, 4, kBlue);
    // Using room again makes the failed nothere entry the least recently used, so street evicts
    // it.
    cache.Get("cachefix/room.png");
    const gamelib::SharedScreen street = cache.Get("cachefix/street.png");
    EXPECT_TRUE(gamelib::IsPicture(room));
    EXPECT_TRUE(gamelib::IsPicture(street));
}

TEST_F(CacheTest, SoundEffectsLoadOnceAtTheVolumeOfTheirTime) {
    AddWav("cachefix/ok.wav");
    AddWav("cachefix/move.wav");
    testsupport::TempDir dir;
    // The global settings are swapped for a fresh set in a temporary folder and put back at the
    // end of the test.
    std::unique_ptr<SystemData> saved = std::move(g_systemData);
    g_systemData = std::make_unique<SystemData>(dir.path() + "/");
    SystemData& settings = *g_systemData;
    settings.Modify().seVolume = 120;
    // The creation type is set to streaming so the test can show the cache loads into memory
    // anyway and leaves the type set to memory.
    gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);

    SoundEffectCache cache;
    const gamelib::SharedSound ok = cache.Get("cachefix/ok.wav");
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(cache.Get("cachefix/ok.wav"), ok);
    EXPECT_EQ(Reads("cachefix/ok.wav"), 1);
    EXPECT_EQ(gamelib::GetSoundCreateTypeOf(ok), gamelib::kSoundTypeMemory);
    EXPECT_EQ(gamelib::GetSoundCreateType(), gamelib::kSoundTypeMemory) << "left so";
    // The volume is taken from the settings at load time: 120 here.
    EXPECT_EQ(gamelib::GetSoundVolume(ok), 120);

    // Later volume changes apply only to sounds loaded after them.
    settings.Modify().seVolume = 30;
    const gamelib::SharedSound move = cache.Get("cachefix/move.wav");
    EXPECT_EQ(gamelib::GetSoundVolume(move), 30);
    EXPECT_EQ(gamelib::GetSoundVolume(ok), 120) << "loaded earlier, keeps its volume";
    EXPECT_EQ(cache.Entries().front().fileName, "cachefix/move.wav");

    // A missing sound is cached as a failure: two Gets, one read.
    EXPECT_EQ(cache.Get("cachefix/none.wav"), nullptr);
    EXPECT_EQ(cache.Get("cachefix/none.wav"), nullptr);
    EXPECT_EQ(Reads("cachefix/none.wav"), 1);
    g_systemData = std::move(saved);
}

}  // namespace
