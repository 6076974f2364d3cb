// The demo date played from data archives made by the test writer gives the same work screens and
// the same streamed music, sample for sample, as from the loose demo files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvSceneHarness.h"
#include "archive/ArchiveFileAccess.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/WorkScreen.h"
#include "support/ArchiveWriter.h"
#include "support/FrameTestSupport.h"
#include "support/Screenshot.h"

namespace halvenne::advtest {
namespace {

using testsupport::ArchiveCoding;

// Pictures coded both ways with a partly Huffman-coded middle, sound effects LZ-coded, music
// stored as it is (streamed from the file) in one run and coded (decoded at the open) in another.
struct DemoArchives {
    std::string img, se, bgmPlain, bgmCoded;
};

const DemoArchives& Archives() {
    static const DemoArchives a = [] {
        testsupport::ArchiveOptions pictures;
        pictures.huffmanKb = 8;
        testsupport::ArchiveOptions unkeyed;
        unkeyed.keyed = false;
        unkeyed.rawHead = true;
        return DemoArchives{
            testsupport::BuildArchiveFromFolder(testsupport::DemoDataPath("data/img"),
                                                ArchiveCoding::kLzHuffman, pictures),
            testsupport::BuildArchiveFromFolder(testsupport::DemoDataPath("data/se"),
                                                ArchiveCoding::kLz),
            testsupport::BuildArchiveFromFolder(testsupport::DemoDataPath("data/bgm"),
                                                ArchiveCoding::kNone, unkeyed),
            testsupport::BuildArchiveFromFolder(testsupport::DemoDataPath("data/bgm"),
                                                ArchiveCoding::kHuffman)};
    }();
    return a;
}

// What a stretch of the demo date showed and played.
struct Playback {
    std::vector<std::vector<gamelib::Pixel>> screens;
    std::vector<int64_t> positions;
    std::vector<float> samples;
};

constexpr int kUpdates = 240;
constexpr int kEvery = 40;

Playback PlayDemo(bool fromArchives, bool codedMusic) {
    Playback p;
    testsupport::ResetFrameGlobals();  // the mouse cursor starts alike in every run
    const std::string script = testsupport::ReadFile(testsupport::DemoDataPath("data/script.dat"));
    AdvRun run(script);
    if (fromArchives) {
        run.File("data/img.dat", Archives().img);
        run.File("data/se.dat", Archives().se);
        run.File("data/bgm.dat", codedMusic ? Archives().bgmCoded : Archives().bgmPlain);
        // No loose folders beside them: whatever the date shows comes from the archives.
    } else {
        run.LinkDemoData();
    }
    run.Start();
    run.Run(
        kUpdates,
        [&](int u) {
            // A click now and then moves the date on through its first scenes.
            if (u % 30 == 10)
                gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 300, true);
            if (u % 30 == 12)
                gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 300, false);
        },
        [&](int u) {
            if (u % kEvery != 0) return;
            p.screens.push_back(ReadScreen(run.game().workScreen()));
            const gamelib::SoundRef music =
                g_bgmPlayer ? g_bgmPlayer->soundHandle() : gamelib::SoundRef();
            p.positions.push_back(music ? gamelib::GetSoundPosition(music) : -1);
            // Headless, nothing pulls the mix: take one buffer of it here.
            std::vector<float> mix(2 * 512);
            gamelib::detail::MixSoundOutput(mix.data(), 512);
            p.samples.insert(p.samples.end(), mix.begin(), mix.end());
        });
    return p;
}

TEST(ArchiveData, TheDemoDatePlaysTheSameFromArchives) {
    const Playback loose = PlayDemo(false, false);
    ASSERT_EQ(size_t(kUpdates / kEvery), loose.screens.size());
    // The date has started its music and drawn something by then.
    EXPECT_GT(loose.positions.back(), 0);
    float loudest = 0;
    for (float s : loose.samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.0f);

    for (bool codedMusic : {false, true}) {
        SCOPED_TRACE(codedMusic ? "coded music" : "music stored as it is");
        const Playback archived = PlayDemo(true, codedMusic);
        ASSERT_EQ(loose.screens.size(), archived.screens.size());
        for (size_t i = 0; i < loose.screens.size(); ++i) {
            EXPECT_TRUE(testsupport::ImagesEqual(
                "archive_demo_" + std::to_string((i + 1) * kEvery), archived.screens[i],
                loose.screens[i], gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight));
        }
        EXPECT_EQ(loose.positions, archived.positions);
        EXPECT_TRUE(loose.samples == archived.samples);
    }
}

}  // namespace
}  // namespace halvenne::advtest
