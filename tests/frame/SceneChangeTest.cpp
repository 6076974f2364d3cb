// What the caches give back when the scene changes, in the real main loop: an entry the next
// scene holds stays as it is, an entry nobody holds is released, nothing goes mid-scene, and the
// memory of what was released leaves the process.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LoopHarness.h"
#include "frame/BackgroundScreenCache.h"
#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"

namespace halvenne::testing {
namespace {

// A square PNG (2x2 by default) and a short WAV, as the caches' files.
std::vector<uint8_t> PngBytes(int side = 2) {
    const gamelib::PictureHandle picture(gamelib::CreatePictureFromPixels(
        side, side,
        std::vector<gamelib::Pixel>(size_t(side) * side, gamelib::Pixel{10, 20, 30, 255})));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(gamelib::EncodePng(picture, &bytes));
    return bytes;
}

std::vector<uint8_t> WavBytes() {
    std::string wav = "RIFF";
    auto put = [&wav](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF));
    };
    const int frames = 100;
    put(36 + frames * 2, 4);
    wav += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(frames * 2, 4);
    for (int i = 0; i < frames; ++i) put(0, 2);
    return std::vector<uint8_t>(wav.begin(), wav.end());
}

// A scene builder that hands the loop the scene a test made last, whatever kind is asked for.
SceneBuilder BuildMade(std::unique_ptr<AbsScene>* made) {
    return [made](SceneKind, SceneArgs*) { return std::move(*made); };
}

// An entry as a scene holds it, with the library handle behind it.
struct Held {
    std::shared_ptr<const void> owner;
    int handle = gamelib::kNoHandle;
};

template <class Shared>
Held Hold(const Shared& shared) {
    return Held{shared, shared ? shared->get() : gamelib::kNoHandle};
}

// One cache: how a scene takes its entry of a name ("kept" or "dropped"), and whether a library
// handle still lives.
struct CacheCase {
    const char* name;
    std::function<Held(const std::string&)> take;
    std::function<bool(int)> alive;
};

bool PictureAlive(int handle) {
    return gamelib::IsPicture(handle);
}

const CacheCase kCaches[] = {
    {"pictures",
     [](const std::string& n) { return Hold(GetCachedImage("scenefix/" + n + ".png")); },
     PictureAlive},
    {"character pictures",
     [](const std::string& n) { return Hold(GetCachedImageAlt("scenefix/" + n + ".png")); },
     PictureAlive},
    {"named screens",
     [](const std::string& n) {
         return Hold(
             FindOrCreateNamedScreen(n == "kept" ? u"SCENEFIX_KEPT" : u"SCENEFIX_DROPPED", 4, 4));
     },
     PictureAlive},
    {"backgrounds",
     [](const std::string& n) { return Hold(GetBackgroundScreen("scenefix/bg" + n + ".png")); },
     PictureAlive},
    {"sound effects",
     [](const std::string& n) { return Hold(GetCachedSound("scenefix/" + n + ".wav")); },
     [](int handle) { return gamelib::GetSoundRate(handle) != -1; }},
    {"fonts", [](const std::string& n) { return Hold(GetFontHandle(n == "kept" ? 5 : 0)); },
     [](int handle) { return gamelib::IsFont(handle); }},
};

TEST(SceneChange, EachCacheKeepsWhatTheNextSceneHoldsAndReleasesTheRest) {
    ASSERT_TRUE(gamelib::AddPrivateFont(testsupport::DemoDataPath("data/Koruri-Regular.ttf")));
    std::map<std::string, std::vector<uint8_t>> files = {
        {"scenefix/kept.png", PngBytes()},   {"scenefix/dropped.png", PngBytes()},
        {"scenefix/bgkept.png", PngBytes()}, {"scenefix/bgdropped.png", PngBytes()},
        {"scenefix/kept.wav", WavBytes()},   {"scenefix/dropped.wav", WavBytes()}};
    std::map<std::string, int> reads;
    const int provider =
        gamelib::AddFileProvider([&](const std::string& path, std::vector<uint8_t>* out) {
            auto it = files.find(path);
            if (it == files.end()) return false;
            ++reads[path];
            *out = it->second;
            return true;
        });
    const size_t n = std::size(kCaches);
    std::vector<int> kept(n), dropped(n);
    std::vector<Held> heldByA(n);
    int herLooks = gamelib::kNoHandle;
    bool checked = false;

    HeadlessGame h;
    ProbeLog log;
    ProbeLog* logp = &log;
    std::unique_ptr<AbsScene> made;
    h.game().SetSceneBuilder(BuildMade(&made));
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene* a) -> NextScene {
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(kCaches[i].name);
            const CacheCase& c = kCaches[i];
            if (a->updates == 1) {
                heldByA[i] = c.take("kept");
                kept[i] = heldByA[i].handle;
                dropped[i] = c.take("dropped").handle;  // let go of at once
                EXPECT_TRUE(c.alive(kept[i]));
            } else {
                // Mid-scene an entry nobody holds stays and is handed out again as it was.
                EXPECT_TRUE(c.alive(dropped[i]));
                EXPECT_EQ(c.take("dropped").handle, dropped[i]);
            }
        }
        if (a->updates == 1) {
            // Her looks, handed to later scenes, are kept though no scene holds them.
            gamelib::ScreenHandle looks(gamelib::CreateScreen(4, 4, true));
            herLooks = looks.get();
            RegisterNamedScreen(u"SCENEFIX_HERLOOKS", gamelib::Share(std::move(looks)),
                                NamedScreenLife::Kept);
        }
        if (a->updates < 3) return NextScene::Stay();
        // The next scene takes its entries while this one still holds them.
        auto takenByB = std::make_shared<std::vector<Held>>();
        for (const CacheCase& c : kCaches) takenByB->push_back(c.take("kept"));
        made = std::make_unique<ProbeScene>("B", logp, [&, takenByB](ProbeScene* b) -> NextScene {
            if (b->updates != 1) return NextScene::Stay();
            checked = true;
            for (size_t i = 0; i < n; ++i) {
                SCOPED_TRACE(kCaches[i].name);
                const CacheCase& c = kCaches[i];
                EXPECT_EQ((*takenByB)[i].handle, kept[i]);
                EXPECT_TRUE(c.alive(kept[i]));
                EXPECT_EQ(c.take("kept").handle, kept[i]) << "not made again";
                EXPECT_FALSE(c.alive(dropped[i])) << "released at the change";
            }
            EXPECT_TRUE(gamelib::IsPicture(herLooks));
            return NextScene::Stay();
        });
        return NextScene::SwitchTo(kSceneNameEntry);
    }));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS, kT + 5 * kS}, &log);
    gamelib::RemoveFileProvider(provider);

    EXPECT_TRUE(checked);
    // The kept files were read once by each cache that holds them, and never again.
    const std::pair<const char*, int> keptReads[] = {
        {"scenefix/kept.png", 2}, {"scenefix/bgkept.png", 1}, {"scenefix/kept.wav", 1}};
    for (const auto& [file, count] : keptReads) EXPECT_EQ(reads[file], count) << file;
}

using testsupport::ResidentBytes;

// The same, once the heap has given back what earlier tests freed, so that new pictures take
// fresh pages instead of reusing resident ones.
int64_t SettledResidentBytes() {
    malloc_trim(0);
    return ResidentBytes();
}

// How a scene's pictures sit in memory: small ones inside the heap, under one the next scene
// keeps, stay with the process unless the heap is trimmed; large ones leave once the cache lets
// go of them.
struct MemoryCase {
    const char* name;
    int side;   // of each square picture
    int count;  // pictures the first scene loads and lets go of
};

const MemoryCase kMemoryCases[] = {
    {"small pictures under a kept one", 96, 300},
    {"large pictures", 1024, 6},
};

TEST(SceneChange, TheMemoryOfPicturesNoSceneHoldsLeavesTheProcess) {
    for (const MemoryCase& c : kMemoryCases) {
        SCOPED_TRACE(c.name);
        const int64_t all = int64_t(c.count) * c.side * c.side * 4;  // decoded
        const std::vector<uint8_t> png = PngBytes(c.side);
        const int provider =
            gamelib::AddFileProvider([&](const std::string& path, std::vector<uint8_t>* out) {
                if (path.rfind("scenefix/mem", 0) != 0) return false;
                *out = png;
                return true;
            });
        int64_t before = -1, loaded = -1, after = -1;

        HeadlessGame h;
        ProbeLog log;
        ProbeLog* logp = &log;
        std::vector<gamelib::SharedPicture> pictures;  // what the first scene holds
        std::unique_ptr<AbsScene> made;
        h.game().SetSceneBuilder(BuildMade(&made));
        h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene* a) {
            if (a->updates == 1) {
                before = SettledResidentBytes();
                for (int i = 0; i < c.count; ++i)
                    pictures.push_back(GetCachedImage("scenefix/mem" + std::to_string(i) + ".png"));
                loaded = ResidentBytes();
                return NextScene::Stay();
            }
            // Loaded last, so it lies above the others; the next scene takes it over.
            gamelib::SharedPicture kept = GetCachedImage("scenefix/memkept.png");
            // The scene lets go of its pictures; the cache keeps them until the scene changes.
            pictures.clear();
            made = std::make_unique<ProbeScene>("B", logp, [&, kept](ProbeScene* b) {
                if (b->updates == 1) after = ResidentBytes();
                return NextScene::Stay();
            });
            return NextScene::SwitchTo(kSceneNameEntry);
        }));
        ASSERT_TRUE(h.game().Init());
        h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS}, &log);
        gamelib::RemoveFileProvider(provider);

        ASSERT_GT(before, 0);
        EXPECT_GE(loaded - before, all * 9 / 10) << "the pictures were not resident";
        // Most of what the pictures took is the system's again once the next scene runs.
        EXPECT_GE(loaded - after, all * 3 / 4)
            << "before " << before << ", loaded " << loaded << ", after " << after;
    }
}

TEST(SceneChange, LargeScreensFreedMidSceneLeaveTheProcessAtOnce) {
    constexpr int kScreens = 6, kSide = 1024;
    constexpr int64_t kAll = int64_t(kScreens) * kSide * kSide * 4;
    int64_t before = -1, made = -1, freed = -1;

    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene* a) {
        if (a->updates != 1) return NextScene::Stay();
        // A larger screen made and freed first: an allocator that learnt from it would take the
        // next ones from the heap and keep their pages once they are freed.
        { const gamelib::ScreenHandle larger(gamelib::CreateScreen(2800, 2800, true)); }
        before = SettledResidentBytes();
        std::vector<gamelib::ScreenHandle> screens;
        for (int i = 0; i < kScreens; ++i) {
            screens.emplace_back(gamelib::CreateScreen(kSide, kSide, true));
            // Drawn over whole, as a scene's screen is, so that every page of it is in use.
            const gamelib::DrawTargetGuard target(screens.back().get());
            gamelib::ClearDrawTarget();
        }
        made = ResidentBytes();
        screens.clear();
        freed = ResidentBytes();
        return NextScene::Stay();
    }));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS}, &log);

    ASSERT_GT(before, 0);
    EXPECT_GE(made - before, kAll * 9 / 10) << "the screens were not resident";
    // No trim ran: the screens' memory left as they were freed.
    EXPECT_GE(made - freed, kAll * 3 / 4)
        << "before " << before << ", made " << made << ", freed " << freed;
}

}  // namespace
}  // namespace halvenne::testing
