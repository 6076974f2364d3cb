// Every page of the three tutorials as the player pages through them with 次へ in the real frame
// loop: the picture it shows and its three lines. Each picture file is a plain colour of its own
// here, so that the colour in the middle of the picture area names the file drawn there.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneTutorial.h"
#include "script/ADVEngine.h"
#include "support/Screenshot.h"

namespace halvenne::aftertest {
namespace {

// The colour each tutorial picture is given.
const std::map<std::string, gamelib::Pixel> kPictureColours = {
    {"data/img/exp_none.png", {10, 200, 30, 255}},   {"data/img/exp_tempo.png", {200, 40, 50, 255}},
    {"data/img/exp_tempo2.png", {60, 70, 210, 255}}, {"data/img/exp_cp.png", {220, 210, 20, 255}},
    {"data/img/exp_cp2.png", {30, 190, 200, 255}},   {"data/img/exp_cp3.png", {150, 20, 160, 255}},
    {"data/img/exp_hp.png", {90, 60, 20, 255}},      {"data/img/exp_hp2.png", {240, 130, 10, 255}},
    {"data/img/exp_hp3.png", {20, 90, 80, 255}},
};

// The middle of the area the page picture is stretched over, (120, 99)-(680, 351).
constexpr int kPictureX = 400, kPictureY = 225;

// What one page shows.
struct Page {
    std::string tutorial;
    int page;
    std::string picture;
    std::array<std::u16string, 3> lines;
};

const Page kPages[] = {
    {"before the first date",
     1,
     "data/img/exp_none.png",
     {u"システムの設定や既読データはゲーム終了時に自動でセーブされま",
      u"す。(プレイ状況はセーブされません。)", u""}},
    {"before the first date",
     2,
     "data/img/exp_tempo.png",
     {u"デート中は「システム」→「中断セーブ」でプレイ状況をセーブす", u"ることができます。", u""}},
    {"before the first date",
     3,
     "data/img/exp_tempo2.png",
     {u"セーブしたところからプレイするにはタイトル画面の「中断したと", u"ころから」を選択します。",
      u""}},
    {"before the first date",
     4,
     "data/img/exp_none.png",
     {u"中断セーブは常に上書きセーブとなります。また、ロードと同時に",
      u"中断セーブデータは消えてしまいますのでご注意ください。", u""}},
    {"couple data",
     1,
     "data/img/exp_cp.png",
     {u"デート後は主人公と彼女の名前、彼女の容姿、彼女との親密度を「",
      u"カップルデータ」としてセーブできます。", u"カップルデータは6つまで作成できます。"}},
    {"couple data",
     2,
     "data/img/exp_cp2.png",
     {u"カップルデータをセーブするにはエンドメニュー画面の「カップル",
      u"データをセーブ」を選択します。", u""}},
    {"couple data",
     3,
     "data/img/exp_cp3.png",
     {u"タイトル画面の「カップルデータをロード」を選択するとセーブし",
      u"たカップルで周回プレイすることができます。", u""}},
    {"heart points",
     1,
     "data/img/exp_hp.png",
     {u"デートが終わるとデート中の選択肢や彼女との親密度に応じて右上",
      u"のハートのゲージに「ハートポイント」が貯まります。", u""}},
    {"heart points",
     2,
     "data/img/exp_hp2.png",
     {u"ハートのゲージがいっぱいになると右側の大きなハートにストック",
      u"されてさらにポイントをためられるようになります。", u"ストックの最大数は99です。"}},
    {"heart points",
     3,
     "data/img/exp_hp3.png",
     {u"手に入れたポイントはデート先を選ぶときにボタン右下に表示され",
      u"ているハートマークの数だけ消費します。",
      u"他の場面でポイントが必要になることも・・・・・・？"}},
    {"heart points",
     4,
     "data/img/exp_none.png",
     {u"ハートポイントは全てのカップルデータで共有されます。",
      u"所持しているポイント数はゲーム終了時に自動でセーブされます。", u""}},
};

// A run whose tutorial pictures are plain colours.
void PaintTutorialPictures(FrontDoorRun& run) {
    run.OwnFolder("data/img");
    for (const auto& [file, colour] : kPictureColours) {
        run.Remove(file);
        ASSERT_TRUE(testsupport::WritePngRaw(run.Path(file),
                                             std::vector<gamelib::Pixel>(64 * 29, colour), 64, 29));
    }
}

// What a tutorial dialog shows on the work screen now, as a page of the table; the picture is
// named by its colour ("" for a colour of no tutorial picture).
Page Shown(FrontDoorRun& run, const std::string& tutorial, int page,
           const MenuDialogTutorial& dialog) {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    gamelib::ReadPixels(run.game().workScreen(), &px, &w, &h);
    const gamelib::Pixel middle = px[size_t(kPictureY) * size_t(w) + kPictureX];
    std::string picture;
    for (const auto& [file, colour] : kPictureColours)
        if (colour == middle) picture = file;
    return {tutorial, page, picture, dialog.lines.text};
}

// Records each page of a tutorial the first time it has been drawn.
class PageLog {
  public:
    void See(const Page& page) {
        if (!seen_.empty() && seen_.back().tutorial == page.tutorial &&
            seen_.back().page == page.page)
            return;
        seen_.push_back(page);
    }
    const std::vector<Page>& seen() const { return seen_; }

  private:
    std::vector<Page> seen_;
};

std::string Describe(const Page& p) {
    return p.tutorial + " page " + std::to_string(p.page);
}

TEST(TutorialPages, EveryPageShowsItsPictureAndLines) {
    PageLog log;
    {
        // Before the first date: the tutorial scene that name entry leads to.
        FrontDoorRun run;
        PaintTutorialPictures(run);
        run.Start([] { return std::make_unique<SceneTutorial>(ParticleBackdrop()); });
        auto tutorial = [&] { return run.scene<SceneTutorial>(); };
        auto onPage = [&](int p) { return [&, p] { return tutorial()->page == p; }; };
        const auto watch = [&] {
            if (SceneTutorial* t = tutorial())
                log.See(Shown(run, "before the first date", t->page, t->tutorial));
        };
        EXPECT_EQ(PlayMoves(run,
                            {ClickUntil("page 2", kTutorialForwardX, kTutorialY, onPage(2)),
                             ClickUntil("page 3", kTutorialForwardX, kTutorialY, onPage(3)),
                             ClickUntil("page 4", kTutorialForwardX, kTutorialY, onPage(4))},
                            300, watch),
                  "");
    }
    {
        // The first end menu: couple data, then heart points.
        FrontDoorRun run;
        PaintTutorialPictures(run);
        run.Start([] { return std::make_unique<SceneEndMenu>(true); },
                  [] { g_systemData->Modify().routeClearBits = 0; });
        auto menu = [&] { return run.scene<SceneEndMenu>(); };
        const auto watch = [&] {
            SceneEndMenu* m = menu();
            if (!m) return;
            if (m->tutorialPending)
                log.See(Shown(run, "couple data", m->coupleTutorialPage, m->coupleTutorial));
            else if (m->heartTutorialOpen)
                log.See(Shown(run, "heart points", m->heartTutorialPage, m->heartTutorial));
        };
        auto couple = [&](int p) { return [&, p] { return menu()->coupleTutorialPage == p; }; };
        auto heart = [&](int p) {
            return [&, p] { return menu()->heartTutorialOpen && menu()->heartTutorialPage == p; };
        };
        EXPECT_EQ(PlayMoves(run,
                            {ClickUntil("couple page 2", kTutorialForwardX, kTutorialY, couple(2)),
                             ClickUntil("couple page 3", kTutorialForwardX, kTutorialY, couple(3)),
                             ClickUntil("couple OK", kTutorialForwardX, kTutorialY, heart(1)),
                             ClickUntil("heart page 2", kTutorialForwardX, kTutorialY, heart(2)),
                             ClickUntil("heart page 3", kTutorialForwardX, kTutorialY, heart(3)),
                             ClickUntil("heart page 4", kTutorialForwardX, kTutorialY, heart(4))},
                            300, watch),
                  "");
    }
    const std::vector<Page>& seen = log.seen();
    ASSERT_EQ(seen.size(), std::size(kPages));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(Describe(kPages[i]));
        EXPECT_EQ(Describe(seen[i]), Describe(kPages[i]));
        EXPECT_EQ(seen[i].picture, kPages[i].picture);
        EXPECT_EQ(seen[i].lines, kPages[i].lines);
    }
}

}  // namespace
}  // namespace halvenne::aftertest
