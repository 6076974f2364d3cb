// The end menu's record of the ending, its point award, tutorials, buttons and drawing.
#include "scenes/SceneEndMenu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "frame/CoupleData.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/HelperProgram.h"
#include "scenes/SceneArgs.h"
#include "scenes/Sceneタイトル.h"
#include "script/ADVEngine.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

// Font ids looked up once in the constructor: 16 for the ending's kind line, 24 for its title
// line.
constexpr FontId kKindFontId = 16;
constexpr FontId kTitleFontId = 24;
constexpr uint32_t kKindColour = gamelib::MakeColor(214, 123, 193);
// The title and the rule drawn under it share this colour.
constexpr uint32_t kTitleColour = gamelib::MakeColor(178, 71, 125);
// Layout of the ending's heading: the kind line at y 165, the title at 190, and a rule at 218 that
// reaches 15 pixels past each end of the title. A 200-pixel title at x 300 gets a rule from 285 to
// 515.
constexpr int kKindY = 165, kTitleY = 190, kRuleY = 218, kRuleOverhang = 15;
// alphaStep moves by 10 per update between 0 and kFullStep (90), so each fade takes 9 updates.
constexpr int kFadeStep = 10;
// Every button shares this x; only the y values in the constructor differ.
constexpr int kButtonX = 259;
// routeClearBits: the first route, whose clearing ends the tutorials.
constexpr int kFirstRouteBit = 0x01;

// A tutorial page is a picture path and three text lines. An unused line is an empty string, not a
// null pointer.
struct TutorialPage {
    const char* picture;
    const char16_t* lines[3];
};

// Three pages. Their count must match kCouplePageCount, which the constructor passes along with
// the first page.
const TutorialPage kCouplePages[] = {
    {"data/img/exp_cp.png",
     {u"デート後は主人公と彼女の名前、彼女の容姿、彼女との親密度を「",
      u"カップルデータ」としてセーブできます。", u"カップルデータは6つまで作成できます。"}},
    {"data/img/exp_cp2.png",
     {u"カップルデータをセーブするにはエンドメニュー画面の「カップル",
      u"データをセーブ」を選択します。", u""}},
    {"data/img/exp_cp3.png",
     {u"タイトル画面の「カップルデータをロード」を選択するとセーブし",
      u"たカップルで周回プレイすることができます。", u""}},
};

// Four pages, matching kHeartPageCount.
const TutorialPage kHeartPages[] = {
    {"data/img/exp_hp.png",
     {u"デートが終わるとデート中の選択肢や彼女との親密度に応じて右上",
      u"のハートのゲージに「ハートポイント」が貯まります。", u""}},
    {"data/img/exp_hp2.png",
     {u"ハートのゲージがいっぱいになると右側の大きなハートにストック",
      u"されてさらにポイントをためられるようになります。", u"ストックの最大数は99です。"}},
    {"data/img/exp_hp3.png",
     {u"手に入れたポイントはデート先を選ぶときにボタン右下に表示され",
      u"ているハートマークの数だけ消費します。",
      u"他の場面でポイントが必要になることも・・・・・・？"}},
    {"data/img/exp_none.png",
     {u"ハートポイントは全てのカップルデータで共有されます。",
      u"所持しているポイント数はゲーム終了時に自動でセーブされます。", u""}},
};

// These counts go to the dialogs' constructors. ShowPage takes its count from the array size
// instead, so both must agree with the arrays.
constexpr int kCouplePageCount = 3;
constexpr int kHeartPageCount = 4;

// The page number is passed to the dialog as given, but the content comes from the page clamped to
// 1..N. With N = 3, page 5 would show the third page's picture and lines.
template <size_t N>
void ShowPage(MenuDialogTutorial& tutorial, const TutorialPage (&pages)[N], int page) {
    const TutorialPage& p = pages[std::clamp(page, 1, static_cast<int>(N)) - 1];
    tutorial.SetPages(page, static_cast<int>(N), p.picture, p.lines[0], p.lines[1], p.lines[2]);
}

// The ten ending titles and the bit each sets; the special route's 0x200 is the route clear's.
const std::pair<const char16_t*, int> kEndingBits[] = {
    {u"第一印象", 0x1},        {u"都合のいいATM", 0x2}, {u"鬱陶しい問答", 0x4},
    {u"お人好し", 0x8},        {u"退屈な時間", 0x10},   {u"破滅", 0x20},
    {u"見出した絆", 0x40},     {u"彼女の本音", 0x80},   {u"最高の彼女", 0x100},
    {u"スタートライン", 0x400}};

// Reads a script counter. Without an engine it gives 0, which leaves the photo buttons out.
int ScriptCounter(int counter) {
    return g_advEngine ? g_advEngine->counters[counter] : 0;
}

}  // namespace

// Runs after the delegated constructor has finished, so the gauge request applies on top of the
// shared setup.
SceneEndMenu::SceneEndMenu(bool awardPoints) : SceneEndMenu(nullptr, false, awardPoints) {
    if (g_advEngine) g_advEngine->showHeartGauge = true;
}

// Copies the backdrop coming back from the couple-data slots, so the particles continue where they
// were.
SceneEndMenu::SceneEndMenu(const ParticleBackdrop& shared, bool coupleSaved, bool awardPoints)
    : SceneEndMenu(&shared, coupleSaved, awardPoints) {}

// Members start in their declaration order in the header, so photoButtons_, declared last, is set
// after all the others. tutorialPending is true when there is no settings record or the first
// route's bit is still clear. Both tutorials start on their first page.
SceneEndMenu::SceneEndMenu(const ParticleBackdrop* shared, bool saved, bool award)
    : AbsScene(kSceneEndMenu),
      backdrop(shared ? ParticleBackdrop(*shared) : ParticleBackdrop()),
      background(GetCachedImage("data/img/system_bg.png")),
      kindText(g_advEngine ? g_advEngine->endingKind : std::u16string()),
      kindFont(GetFontHandle(kKindFontId)),
      titleText(g_advEngine ? g_advEngine->endingTitle : std::u16string()),
      titleFont(GetFontHandle(kTitleFontId)),
      coupleSaved(saved),
      unsavedQuestion(u"セーブされていないデータは失われますが", u"よろしいですか？", u"", false),
      tutorialPending(!g_systemData ||
                      (g_systemData->values().routeClearBits & kFirstRouteBit) == 0),
      coupleTutorial(1, kCouplePageCount, kCouplePages[0].picture, kCouplePages[0].lines[0],
                     kCouplePages[0].lines[1], kCouplePages[0].lines[2], false),
      heartTutorial(1, kHeartPageCount, kHeartPages[0].picture, kHeartPages[0].lines[0],
                    kHeartPages[0].lines[1], kHeartPages[0].lines[2], false),
      unlockNotice(u"", u"彼女の加工写真と同じ容姿が生成できるようになりました。", u""),
      awardPoints(award),
      photoButtons_(ScriptCounter(kCounterEN) == 1) {
    // With the photo buttons the last two move down to make room.
    const int lowerY = photoButtons_ ? 380 : 300;
    struct Entry {
        int id, y;
        const char16_t* label;
        int event;
    };
    // The save button sits at 260. With photo buttons: photo 300, share 340, same couple 380,
    // title 420. Without them: same couple 300, title 340, and the photo and share buttons still
    // exist at 300 and 340 but are never updated or drawn.
    const Entry entries[] = {
        {kSaveId, 260, u"カップルデータをセーブ", kEventSaveCoupleData},
        {kSameCoupleId, lowerY, u"同じカップルではじめから", kEventNewGame},
        {kPhotoId, 300, u"ツーショット写真を保存", kEventSavePhoto},
        {kShareId, 340, u"Twitterでシェアする", kEventShare},
        {kTitleId, lowerY + 40, u"タイトルに戻る", kEventBackToTitle},
    };
    // All five buttons are created in every case, so each index of buttons holds a button for
    // RearmButtons, RestoreGraphics and the per-button calls.
    for (const Entry& e : entries)
        buttons[e.id] =
            std::make_unique<Objメニューボタン>(e.id, kButtonX, e.y, e.label, e.event, this);
    // The widths are measured once here; DrawMenu centres the unchanging texts with them.
    titleWidth = gamelib::GetStringWidth(titleText, titleFont);
    kindWidth = gamelib::GetStringWidth(kindText, kindFont);
    BuildCursorGrid();
}

// One column, with the cells in on-screen order from top to bottom. That gives 5 rows with the
// photo buttons and 3 without.
void SceneEndMenu::BuildCursorGrid() {
    cursorGrid.columns = 1;
    cursorGrid.cells.clear();
    if (photoButtons_)
        cursorGrid.cells = {kSaveId, kPhotoId, kShareId, kSameCoupleId, kTitleId};
    else
        cursorGrid.cells = {kSaveId, kSameCoupleId, kTitleId};
    cursorGrid.rows = static_cast<int>(cursorGrid.cells.size());
}

// The ending is recorded only when both the settings record and the engine exist.
void SceneEndMenu::OnEnter() {
    SystemData* sys = g_systemData.get();
    ADVEngine* engine = g_advEngine.get();
    if (sys && engine) {
        // trueEndSeen is what later unlocks the photo looks notice below.
        if (kindText == u"TRUE END") sys->Modify().trueEndSeen = true;
        // Only the first title that matches books its bit. A title not in the table books nothing.
        for (const auto& [title, bit] : kEndingBits) {
            if (titleText == title) {
                sys->Modify().endingsSeenBits |= bit;
                break;
            }
        }
        // Only eye 8 or 9 is recorded: 8 sets bit 0x1 and 9 sets 0x2.
        if (g_coupleData && (g_coupleData->eye == 8 || g_coupleData->eye == 9))
            sys->Modify().eyeEndingBits |= g_coupleData->eye == 8 ? 0x1 : 0x2;
        const int32_t da = engine->CounterByTag(u"DA");
        const int32_t sh = engine->CounterByTag(u"SH");
        const int32_t ca = engine->CounterByTag(u"CA");
        // Routes 0 and 2 mark the record unsaved even when their counter books no bit.
        if (da == 0 && sh != 3) {
            SystemData::Values& record = sys->Modify();
            // The unsigned cast sends a negative SH outside the range, so only SH 0..5 (never 3
            // here) sets a bit. SH 4 sets 0x10.
            if (static_cast<uint32_t>(sh) < 6) record.counterRecordBits |= 1 << sh;
        }
        if (da == 2) {
            SystemData::Values& record = sys->Modify();
            // CA runs from -3; unsigned arithmetic keeps the overflow of a huge CA defined.
            const uint32_t bit = static_cast<uint32_t>(ca) + 3u;
            // CA -3 sets bit 0 (0x1) and CA 2 sets bit 5 (0x20). CA 3 or more, or below -3, sets
            // nothing.
            if (bit < 6) record.counterRecordBits |= 1 << bit;
            if (engine->CounterByTag(u"PEACE") != 0) record.peaceRecord = true;
        }
        // Route 3 records peace without checking any counter.
        if (da == 3) sys->Modify().peaceRecord = true;
    }
    // Gives the gauge one update before any award changes the heart points.
    heartGauge.Update();
    // With a tutorial pending, the gauge and the award wait for the heart tutorial's OK in
    // UpdateHeartTutorial. The award runs on only one of these two paths.
    if (!tutorialPending) {
        if (engine) engine->showHeartGauge = true;
        if (awardPoints) Award();
    }
    // Fires only while the flag is still clear; setting it keeps later visits from reopening the
    // notice.
    if (sys && !sys->values().photoLooksUnlocked && sys->values().trueEndSeen) {
        unlockOpen = true;
        sys->Modify().photoLooksUnlocked = true;
    }
}

// Two points make one heart. The number is points / 2, plus ".5" when odd: 7 gives "3.5" and 4
// gives "2".
std::u16string SceneEndMenu::HeartCount(int points) {
    std::u16string text;
    for (char ch : std::to_string(points / 2)) text += static_cast<char16_t>(ch);
    if (points % 2 != 0) text += u".5";
    return text;
}

int SceneEndMenu::CalculateEarnedPoints() {
    // Intimacy is held within 2..10 and defaults to 2 without a couple.
    const int i = std::clamp(g_coupleData ? g_coupleData->intimacy : 2, 2, 10);
    const int a = g_advEngine ? g_advEngine->actionScore : 0;
    const float fi = static_cast<float>(i), fa = static_cast<float>(a);
    // Truncation: i 2 gives 0, i 3 gives 1 (from 1.05), and i 10 gives 3.
    intimacyBonus = static_cast<int>(fi * 0.35f);
    // Single precision throughout, summed in this order: 10 x 0.35 falls just short of 3.5.
    // A script's action score far out of any date's reach is held where the sum still fits.
    const float sum = fa * 3.35f + fi * 0.35f + 2.155f;
    // The float is clamped before conversion and then truncated toward zero.
    const int total = static_cast<int>(std::clamp(sum, -1.0e9f, 1.0e9f));
    // The remainder after the base 2 points (one heart) and the intimacy bonus. For a 1, i 5: 7 -
    // 1 - 2 = 4. For a -1, i 2: the sum is -0.495, the total is 0, and the action bonus is -2.
    actionBonus = total - intimacyBonus - 2;
    // The base line is always set. Notices left without text are not given any here.
    notices[0].SetText(u"基本入手ポイント ❤×1");
    if (intimacyBonus != 0) notices[1].SetText(u"親密度ボーナス ❤×" + HeartCount(intimacyBonus));
    // A negative action score lowers the points but is not announced.
    if (actionBonus > 0) notices[2].SetText(u"行動ボーナス ❤×" + HeartCount(actionBonus));
    // The new intimacy is the action score added to the old intimacy, held to 2..10 and truncated.
    // i 5 with a 3 becomes 8; a -10 drops it to 2.
    if (g_coupleData) g_coupleData->intimacy = static_cast<int>(std::clamp(fa + fi, 2.0f, 10.0f));
    // The total can be negative. Award adds it to the heart points as it is.
    return total;
}

// Adds the earned points to the shared heart points, then records the route clear through the
// engine.
void SceneEndMenu::Award() {
    const int total = CalculateEarnedPoints();
    if (g_systemData) g_systemData->SetHeartPoints(g_systemData->values().heartPoints + total);
    if (g_advEngine) g_advEngine->RecordRouteClear();
}

// OK ends the couple tutorial and opens the heart tutorial. Because tutorialPending is cleared
// first, UpdateDialogs moves to the heart tutorial on the next update. Initialize is called before
// each page change so the dialog starts the new page fresh.
void SceneEndMenu::UpdateCoupleTutorial() {
    switch (coupleTutorial.GetResult()) {
        case kEventOk:
            tutorialPending = false;
            heartTutorialOpen = true;
            break;
        case kEventBack:
            coupleTutorial.Initialize();
            // Three pages: back goes from 2 to 1, and otherwise (from 3) to 2.
            coupleTutorialPage = coupleTutorialPage == 2 ? 1 : 2;
            ShowPage(coupleTutorial, kCouplePages, coupleTutorialPage);
            break;
        case kEventNext:
            coupleTutorial.Initialize();
            // Next goes from 1 to 2, and otherwise (from 2) to 3.
            coupleTutorialPage = coupleTutorialPage == 1 ? 2 : 3;
            ShowPage(coupleTutorial, kCouplePages, coupleTutorialPage);
            break;
        default:
            break;
    }
    coupleTutorial.Update();
}

// Four pages. Back steps 2 to 1, 3 to 2, and otherwise (from 4) to 3. Next steps 1 to 2, 2 to 3,
// and otherwise to 4.
void SceneEndMenu::UpdateHeartTutorial() {
    switch (heartTutorial.GetResult()) {
        case kEventOk:
            heartTutorialOpen = false;
            // This is the deferred half of OnEnter: the gauge appears and the points are awarded
            // once the last tutorial closes.
            if (g_advEngine) g_advEngine->showHeartGauge = true;
            if (awardPoints) Award();
            break;
        case kEventBack:
            heartTutorial.Initialize();
            heartTutorialPage = heartTutorialPage == 2 ? 1 : heartTutorialPage == 3 ? 2 : 3;
            ShowPage(heartTutorial, kHeartPages, heartTutorialPage);
            break;
        case kEventNext:
            heartTutorial.Initialize();
            heartTutorialPage = heartTutorialPage == 1 ? 2 : heartTutorialPage == 2 ? 3 : 4;
            ShowPage(heartTutorial, kHeartPages, heartTutorialPage);
            break;
        default:
            break;
    }
    heartTutorial.Update();
}

// Only one dialog runs per update, in priority order: couple tutorial, heart tutorial, unlock
// notice. Returning true makes Update skip the menu, fades, cursor and backdrop. An unlock notice
// opened in OnEnter is drawn under the tutorials but takes input only after they close.
bool SceneEndMenu::UpdateDialogs() {
    if (tutorialPending) {
        UpdateCoupleTutorial();
        return true;
    }
    if (heartTutorialOpen) {
        UpdateHeartTutorial();
        return true;
    }
    if (unlockOpen) {
        if (unlockNotice.GetResult() == kEventOk) unlockOpen = false;
        unlockNotice.Update();
        return true;
    }
    return false;
}

// The photo and share buttons are skipped when absent, matching DrawMenu.
void SceneEndMenu::UpdateButtons() {
    buttons[kSaveId]->Update();
    if (photoButtons_) {
        buttons[kPhotoId]->Update();
        buttons[kShareId]->Update();
    }
    buttons[kSameCoupleId]->Update();
    buttons[kTitleId]->Update();
}

// Readies each present button for another press after the question's No, a photo save or a share.
// Otherwise UpdateMenu would see the same finished button again on the next update.
void SceneEndMenu::RearmButtons() {
    for (int id : {kSaveId, kPhotoId, kShareId, kSameCoupleId, kTitleId}) {
        if (!photoButtons_ && (id == kPhotoId || id == kShareId)) continue;
        Objメニューボタン& b = *buttons[id];
        b.Rearm();
        b.sizeAngle = 0;
    }
}

// Called on every update while the button stays finished. If the couple is saved, it fades out at
// once. If not, it keeps the question open and polls its answer until Yes or No.
void SceneEndMenu::LeaveOrAsk(int event) {
    if (coupleSaved) {
        phase = kFadeOut;
        chosenEvent = event;
        return;
    }
    unsavedOpen = true;
    switch (unsavedQuestion.GetResult()) {
        case kEventYes:
            // Leaves in this same update, without the fade-out.
            unsavedOpen = false;
            phase = kLeave;
            chosenEvent = event;
            break;
        case kEventNo:
            unsavedOpen = false;
            // No clears the choice, resets the question for its next opening, and rearms the
            // buttons so it is not asked again at once.
            chosenEvent = 0;
            unsavedQuestion.Initialize();
            RearmButtons();
            break;
        default:
            break;
    }
}

void SceneEndMenu::UpdateMenu() {
    heartGauge.Update();
    // While the question is open the buttons are frozen. chosenEvent is cleared before TakeEvent
    // so that only an event from this update counts.
    if (!unsavedOpen) {
        UpdateButtons();
        chosenEvent = 0;
        TakeEvent(&chosenEvent);
    } else {
        unsavedQuestion.Update();
    }
    // The save button acts on its press; the others once their glow has ended.
    if (buttons[kTitleId]->finished) {
        LeaveOrAsk(kEventBackToTitle);
    } else if (buttons[kSameCoupleId]->finished) {
        LeaveOrAsk(kEventNewGame);
    } else if (photoButtons_ && buttons[kPhotoId]->finished) {
        SaveTwoShotPhoto();
        chosenEvent = 0;
        RearmButtons();
    } else if (photoButtons_ && buttons[kShareId]->finished) {
        ShareTwoShotPhoto();
        chosenEvent = 0;
        RearmButtons();
    } else if (chosenEvent == kEventSaveCoupleData) {
        phase = kFadeOut;
    }
}

// The backdrop goes to the next scene by pointer, so its particles carry on there.
NextScene SceneEndMenu::Leave() {
    SceneArgs args;
    args.backdrop = &backdrop;
    switch (chosenEvent) {
        case kEventBackToTitle:
            // The ending and the points must survive the game being killed later on.
            if (g_systemData && !g_systemData->Save())
                std::fprintf(stderr, "halvenne: the progress could not be saved: %s\n",
                             g_systemData->lastSaveError().c_str());
            // The title receives this scene's heart gauge as well.
            args.heartGauge = &heartGauge;
            return NextScene::SwitchTo(kSceneTitle, std::move(args));
        case kEventSaveCoupleData:
            // Passes the saved state along, so coming back can construct the menu with it.
            args.coupleSaved = coupleSaved;
            return NextScene::SwitchTo(kSceneCoupleDataSave, std::move(args));
        case kEventNewGame:
            // The gauge is hidden again before a new date with the same couple.
            if (g_advEngine) g_advEngine->showHeartGauge = false;
            return NextScene::SwitchTo(kSceneADV);
        default:
            // Any other event returns to the menu, and Update carries on with the rest of this
            // update.
            phase = kMenu;
            return NextScene::Stay();
    }
}

// Notices are shown one at a time in array order. This returns the first one not done, or null
// once all are done.
EndMenuNotice* SceneEndMenu::CurrentNotice() {
    for (EndMenuNotice& n : notices)
        if (!n.done()) return &n;
    return nullptr;
}

// Phases can advance within one update: a fade-in reaching full runs the menu straight away, and a
// Yes in UpdateMenu sets kLeave so Leave runs before this update returns.
NextScene SceneEndMenu::Update() {
    if (UpdateDialogs()) return NextScene::Stay();
    if (phase == kFadeIn) {
        // 0, 10, … 90: the menu opens on the ninth update.
        alphaStep = std::min(alphaStep + kFadeStep, kFullStep);
        if (alphaStep == kFullStep) phase = kMenu;
    }
    if (phase == kMenu) UpdateMenu();
    if (phase == kFadeOut) {
        heartGauge.Update();
        UpdateButtons();
        // From 90 it takes 9 updates to reach 0 and leave. The buttons keep updating so their
        // animations continue while fading.
        alphaStep -= kFadeStep;
        if (alphaStep <= 0) {
            alphaStep = 0;
            phase = kLeave;
        }
    }
    if (phase == kLeave) {
        NextScene next = Leave();
        if (!next.stays()) return next;
    }
    // While the question is open, the cursor, backdrop and notices stand still.
    if (!unsavedOpen) {
        HoveredButtonId = -1;
        UpdateMouseIdle();
        cursor.Update();
        backdrop.Update();
        // Notices start only once the menu has fully faded in, matching DrawMenu.
        if (alphaStep >= kFullStep)
            if (EndMenuNotice* n = CurrentNotice()) n->Update();
    }
    return NextScene::Stay();
}

// Draws the background, then the backdrop, then the menu. Open dialogs go on top, and the cursor
// comes last. The two tutorials are never open together, because the couple tutorial's OK clears
// tutorialPending before opening the heart tutorial.
void SceneEndMenu::Draw() {
    gamelib::DrawPicture(0, 0, background, true);
    backdrop.Draw();
    DrawMenu();
    if (unsavedOpen) unsavedQuestion.Draw();
    if (heartTutorialOpen) heartTutorial.Draw();
    if (tutorialPending) coupleTutorial.Draw();
    if (unlockOpen) unlockNotice.Draw();
    DrawMouseCursor();
}

void SceneEndMenu::DrawMenu() {
    // The guard applies the fade's eased level to everything drawn in this function and restores
    // the blend when it goes out of scope.
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, Sceneタイトル::EasedAlpha(alphaStep));
    if (alphaStep >= kFullStep)
        if (EndMenuNotice* n = CurrentNotice()) n->Draw();
    // Centred on the work screen: (screen width - text width) / 2.
    gamelib::DrawString((gamelib::kWorkScreenWidth - kindWidth) / 2, kKindY, kindText, kKindColour,
                        kindFont);
    const int titleX = (gamelib::kWorkScreenWidth - titleWidth) / 2;
    gamelib::DrawString(titleX, kTitleY, titleText, kTitleColour, titleFont);
    gamelib::DrawLine(titleX - kRuleOverhang, kRuleY, titleX + titleWidth + kRuleOverhang, kRuleY,
                      kTitleColour, 1);
    buttons[kSaveId]->Draw();
    if (photoButtons_) {
        buttons[kPhotoId]->Draw();
        buttons[kShareId]->Draw();
    }
    buttons[kSameCoupleId]->Draw();
    buttons[kTitleId]->Draw();
    heartGauge.Draw();
}

// Does nothing unless a graphics reset is pending.
void SceneEndMenu::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    backdrop.RestoreGraphics();
    // The first button's shared pictures serve all five.
    buttons[kSaveId]->RestoreGraphics();
    unsavedQuestion.RestoreGraphics();
    heartTutorial.RestoreGraphics();
    coupleTutorial.RestoreGraphics();
    unlockNotice.RestoreGraphics();
}

}  // namespace halvenne
