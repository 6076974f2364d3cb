// The tutorial's pages and its way into the date.
#include "scenes/SceneTutorial.h"

#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "ui/MenuEvent.h"

namespace halvenne {
namespace {

// Each page's picture path and the two text lines the dialog shows under it.
struct TutorialPage {
    const char* picture;
    const char16_t* line1;
    const char16_t* line2;
};

// Pages 1..4; the third line is empty on every page.
constexpr TutorialPage kPageTexts[SceneTutorial::kPages] = {
    {"data/img/exp_none.png", u"システムの設定や既読データはゲーム終了時に自動でセーブされま",
     u"す。(プレイ状況はセーブされません。)"},
    {"data/img/exp_tempo.png", u"デート中は「システム」→「中断セーブ」でプレイ状況をセーブす",
     u"ることができます。"},
    {"data/img/exp_tempo2.png", u"セーブしたところからプレイするにはタイトル画面の「中断したと",
     u"ころから」を選択します。"},
    {"data/img/exp_none.png", u"中断セーブは常に上書きセーブとなります。また、ロードと同時に",
     u"中断セーブデータは消えてしまいますのでご注意ください。"},
};

}  // namespace

// The dialog opens on page 1 of kPages with the first entry's texts, and page starts at 1 to
// match. The backdrop is a copy of the one passed in, so its particles carry on from where the
// previous scene left them.
SceneTutorial::SceneTutorial(const ParticleBackdrop& sharedBackdrop)
    : AbsScene(kSceneTutorial),
      backdrop(sharedBackdrop),
      background(GetCachedImage("data/img/system_bg.png")),
      tutorial(1, kPages, kPageTexts[0].picture, kPageTexts[0].line1, kPageTexts[0].line2, u"",
               false) {}

// page is 1-based while the table is 0-based, so page 3 reads kPageTexts[2]. Callers keep newPage
// within 1..kPages.
void SceneTutorial::ShowPage(int newPage) {
    page = newPage;
    const TutorialPage& p = kPageTexts[page - 1];
    tutorial.SetPages(page, kPages, p.picture, p.line1, p.line2, u"");
}

// ＯＫ sets the seen flag only when a settings record exists, but the date starts either way.
NextScene SceneTutorial::Update() {
    const int result = tutorial.GetResult();
    if (result == kEventOk) {
        if (g_systemData) g_systemData->Modify().tutorialSeen = true;
        return NextScene::SwitchTo(kSceneADV);
    }
    if (result == kEventNext) {
        tutorial.Initialize();
        // 次へ moves one page on: 1→2, 2→3, and any other page gives 4.
        ShowPage(page == 1 ? 2 : page == 2 ? 3 : 4);
    } else if (result == kEventBack) {
        tutorial.Initialize();
        // 戻る moves one page back: 2→1, 3→2, and any other page gives 3.
        ShowPage(page == 2 ? 1 : page == 3 ? 2 : 3);
    }
    // The particles stand still while the tutorial is shown.
    tutorial.Update();
    return NextScene::Stay();
}

void SceneTutorial::Draw() {
    gamelib::DrawPicture(0, 0, background, true);
    backdrop.Draw();
    tutorial.Draw();
    DrawMouseCursor();
}

// Nothing is redone unless a graphics reset is pending. The background is a cached picture and is
// not re-rendered here.
void SceneTutorial::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    backdrop.RestoreGraphics();
    tutorial.RestoreGraphics();
}

}  // namespace halvenne
