// The helper program from the end menu and the title: the photo it is handed (the current
// couple's, 800x600 with straight alpha), the argument vectors it is started with, the window
// around it, failures, a program that takes its time, and the real demo stub.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "frame/AbsObjButton.h"
#include "frame/AbsProcessWindowUserClose.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "platform/SafeReplace.h"
#include "scenes/ComposeEndStill.h"
#include "scenes/HelperProgram.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/Sceneタイトル.h"
#include "script/ADVEngine.h"
#include "support/Screenshot.h"
#include "support/Waiting.h"

namespace halvenne::aftertest {
namespace {

// Fields are in the order PaintEndStillOverPark takes them in ExpectedPhoto, and the brace
// initialisers of the two couples below follow that same order.
struct Parts {
    int hair, body, nose, mouth, frontHair, eye;
};
// The two couples differ in every one of the six parts, so the second share's photo cannot equal
// the first's byte for byte.
constexpr Parts kFirstCouple = {3, 8, 1, 6, 2, 9};
constexpr Parts kSecondCouple = {0, 1, 7, 0, 5, 4};

// Writes straight into the global couple data. A photo written at a later press shows whatever
// parts are set at that moment, which lets a Check step switch couples mid-run.
void SetParts(const Parts& p) {
    CoupleData& c = *g_coupleData;
    c.hair = p.hair, c.body = p.body, c.nose = p.nose, c.mouth = p.mouth;
    c.frontHair = p.frontHair, c.eye = p.eye;
}

// The end menu after a date whose route offers the photo (EN 1).
void StartWithPhotoButtons(FrontDoorRun& run) {
    run.Start([] { return std::make_unique<SceneEndMenu>(true); },
              [] {
                  // The start hook sets one route clear bit and the EN counter to 1, together with
                  // the first couple's parts.
                  g_systemData->Modify().routeClearBits = 0x1;
                  g_advEngine->counters[kCounterEN] = 1;
                  SetParts(kFirstCouple);
              });
}

// Null until the running scene is the end menu, which is why InMenu tests the pointer before
// reading the phase.
SceneEndMenu* Menu(FrontDoorRun& run) {
    return run.scene<SceneEndMenu>();
}

// The predicate holds a reference to run, so it is only valid while that FrontDoorRun lives.
std::function<bool()> InMenu(FrontDoorRun& run) {
    return [&run] { return Menu(run) && Menu(run)->phase == SceneEndMenu::kMenu; };
}

// Dereferences the menu without a null check. Callers evaluate it while building the move list,
// right after Start, so the end menu must already exist by then.
int ButtonY(FrontDoorRun& run, int id) {
    return MenuButtonY(Menu(run)->buttons[id]->top);
}

// Every present button ready for another press, the menu going on.
void ExpectRearmed(FrontDoorRun& run) {
    // A failed or finished action must return the menu to kMenu with no chosen event, no global
    // button lock (-1) and no button still finished or animating.
    const SceneEndMenu& m = *Menu(run);
    EXPECT_EQ(m.phase, SceneEndMenu::kMenu);
    EXPECT_EQ(m.chosenEvent, 0);
    EXPECT_EQ(LockedButtonId, -1);
    for (const auto& b : m.buttons) {
        EXPECT_FALSE(b->finished) << b->id;
        EXPECT_FALSE(b->animating) << b->id;
    }
}

// The photo of a couple as the helper program must find it: her end still over the park,
// in straight alpha.
std::vector<gamelib::Pixel> ExpectedPhoto(const Parts& p) {
    // One screen receives the still as painted and a second receives the straight-alpha copy made
    // from it. The alpha blend is in force only while painting.
    const gamelib::ScreenHandle painted(
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
    const gamelib::ScreenHandle straight(
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
    const gamelib::PictureHandle park(gamelib::LoadPicture("data/img/park_entrance.png"));
    {
        gamelib::BlendGuard blend(gamelib::kBlendAlpha, 255);
        EXPECT_TRUE(PaintEndStillOverPark(painted, park, p.hair, p.body, p.nose, p.mouth,
                                          p.frontHair, p.eye));
    }
    // The comparison uses the filtered copy, since straight alpha is the form the file is expected
    // to carry.
    EXPECT_TRUE(gamelib::FilterToStraight(painted, straight));
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    EXPECT_TRUE(gamelib::ReadPixels(straight, &px, &w, &h));
    return px;
}

// The photo file: an 8-bit RGBA PNG of 800x600 whose pixels are the couple's.
void ExpectPhotoOf(const std::string& bytes, const Parts& p, const std::string& name) {
    // A PNG needs 33 bytes up to the end of its header chunk: an 8-byte signature, a 4-byte
    // length, "IHDR" at 12, 13 bytes of data from 16 (width and height, then depth at 24 and
    // colour type at 25) and a 4-byte CRC.
    ASSERT_GE(bytes.size(), 33u);
    // IHDR: width, height, bit depth 8, colour type 6 (RGBA).
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 6);
    // ReadPngRaw decodes from a path, so the bytes go to a temporary file first. The decoded size
    // then frames the pixel comparison.
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("photo.png"), bytes);
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    ASSERT_TRUE(testsupport::ReadPngRaw(dir.file("photo.png"), &px, &w, &h));
    EXPECT_TRUE(testsupport::ImagesEqual(name, px, ExpectedPhoto(p), w, h));
}

// canonical resolves links and needs the folder to exist. The expected program argument is built
// from it because the launch arguments are compared as exact strings.
std::string GameFolder(FrontDoorRun& run) {
    return std::filesystem::canonical(run.Path("")).string();
}

TEST(HelperProgram, ThePhotoIsTheCouplesAndTheWindowIsMinimisedAroundIt) {
    FakeLauncher launcher;
    FrontDoorRun run;
    // The stale file is not a PNG. If it were handed over instead of a fresh photo, the header
    // checks in ExpectPhotoOf would fail.
    testsupport::WriteFile(run.Path("data/temp.png"), "an older couple's photo");
    StartWithPhotoButtons(run);
    const std::string stuck = PlayMoves(
        run,
        {Wait("menu", InMenu(run)),
         ClickUntil("ツーショット写真を保存", kMenuButtonX, ButtonY(run, SceneEndMenu::kPhotoId),
                    [&] { return launcher.calls().size() == 1; }),
         Check("saved and handed over",
               [&] {
                   // Indexing is safe because the click loop only stopped once exactly one launch
                   // was recorded.
                   const LaunchCall& call = launcher.calls()[0];
                   EXPECT_EQ(call.arguments,
                             (std::vector<std::string>{GameFolder(run) + "/data/api.exe",
                                                       "SaveStillPng"}));
                   EXPECT_TRUE(call.windowMinimized);
                   // The window counts as minimised during the launch, but by the time this check
                   // runs it must be restored.
                   EXPECT_FALSE(gamelib::IsMinimized()) << "restored afterwards";
                   ExpectPhotoOf(call.photoBytes, kFirstCouple, "photo_first_couple");
                   ExpectRearmed(run);
               }),
         // The next couple's share sends her photo, not the one left from before.
         Check("another couple", [] { SetParts(kSecondCouple); }),
         ClickUntil("Twitterでシェアする", kMenuButtonX, ButtonY(run, SceneEndMenu::kShareId),
                    [&] { return launcher.calls().size() == 2; }),
         Check("shared", [&] {
             const LaunchCall& call = launcher.calls()[1];
             EXPECT_EQ(call.arguments,
                       (std::vector<std::string>{GameFolder(run) + "/data/api.exe", "Twitter"}));
             EXPECT_FALSE(call.windowMinimized);
             ExpectPhotoOf(call.photoBytes, kSecondCouple, "photo_second_couple");
             // The second share must carry a newly written photo, not the bytes of the first.
             EXPECT_NE(call.photoBytes, launcher.calls()[0].photoBytes);
             ExpectRearmed(run);
         })});
    EXPECT_EQ(stuck, "");
}

// Each case checks one failure: a launch that reports the program did not start (one call
// recorded), and a photo that cannot be written (no call at all). In both, the menu must be
// rearmed afterwards.
TEST(HelperProgram, FailuresLeaveTheMenuGoingOn) {
    struct Case {
        const char* name;
        bool programStarts;
        bool photoWritable;
        int launches;
    };
    const Case cases[] = {
        {"the program does not start", false, true, 1},
        // An old photo that cannot be removed is never handed over as this couple's.
        {"the photo cannot be written", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLauncher launcher;
        launcher.state().answer = c.programStarts;
        FrontDoorRun run;
        // A file beneath data/temp.png occupies that path with a folder, so the photo cannot be
        // written there.
        if (!c.photoWritable) testsupport::WriteFile(run.Path("data/temp.png/in-the-way"), "");
        StartWithPhotoButtons(run);
        bool pressed = false;
        const std::string stuck = PlayMoves(
            run,
            {Wait("menu", InMenu(run)),
             ClickUntil(
                 "ツーショット写真を保存", kMenuButtonX, ButtonY(run, SceneEndMenu::kPhotoId),
                 [&] {
                     // pressed latches once the button starts animating. The loop ends only after
                     // the animation has begun and then stopped, so an update before the press
                     // registers is not taken as done.
                     pressed |= Menu(run)->buttons[SceneEndMenu::kPhotoId]->animating;
                     return pressed && !Menu(run)->buttons[SceneEndMenu::kPhotoId]->animating;
                 }),
             Wait("acted", [&] { return !Menu(run)->buttons[SceneEndMenu::kPhotoId]->finished; }),
             Check("going on", [&] {
                 EXPECT_EQ(static_cast<int>(launcher.calls().size()), c.launches);
                 EXPECT_FALSE(gamelib::IsMinimized());
                 ExpectRearmed(run);
             })});
        EXPECT_EQ(stuck, "");
    }
}

// A link planted where the photo's writing might pass is never followed: the photo goes
// through a fresh file of its own, and nothing of its writing is left behind, also when it fails.
TEST(HelperProgram, ThePhotoIsWrittenThroughAFreshFileNeverThroughALink) {
    // Both outcomes are checked: a successful write, and a write made to fail at its write step.
    for (bool writeFails : {false, true}) {
        SCOPED_TRACE(writeFails ? "the write fails" : "written");
        FrontDoorRun run;
        const std::string target = run.Path("user/notes.txt");
        testsupport::WriteFile(target, "the player's own file");
        ASSERT_EQ(symlink(target.c_str(), run.Path("data/temp.png.tmp").c_str()), 0);
        StartWithPhotoButtons(run);
        // The call with 0 comes before any ASSERT below, because an ASSERT could leave the test
        // early with the failure still armed.
        if (writeFails) platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 1);
        // WriteTwoShotPhoto must report false exactly when the write was made to fail.
        EXPECT_EQ(WriteTwoShotPhoto(), !writeFails);
        platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 0);

        EXPECT_TRUE(testsupport::ReadFile(target) == "the player's own file")
            << "written through the link";
        struct stat link {};
        // lstat examines the link itself rather than its target, so this checks that the planted
        // link was neither followed nor replaced.
        ASSERT_EQ(lstat(run.Path("data/temp.png.tmp").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(run.Path("data")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // After sorting, "temp.png" comes right before "temp.png.tmp" because it is a prefix of
        // it, hence the insertion one place from the end.
        std::vector<std::string> expected = {"bgm", "img", "script.dat", "se", "temp.png.tmp"};
        if (!writeFails) expected.insert(expected.end() - 1, "temp.png");
        EXPECT_EQ(names, expected);
        if (!writeFails)
            ExpectPhotoOf(testsupport::ReadFile(run.Path("data/temp.png")), kFirstCouple,
                          "photo_beside_a_link");
    }
}

TEST(HelperProgram, ACloseRequestDuringTheWaitIsAskedAfterwards) {
    FakeLauncher launcher;
    // The fake program's run issues a close request while the helper is being waited on.
    launcher.state().whileRunning = [] { gamelib::headless::RequestClose(); };
    FrontDoorRun run;
    StartWithPhotoButtons(run);
    bool askedWhileRunning = false;
    launcher.state().ticks = 1;
    const std::string stuck = PlayMoves(
        run, {Wait("menu", InMenu(run)),
              ClickUntil("Twitterでシェアする", kMenuButtonX, ButtonY(run, SceneEndMenu::kShareId),
                         [&] {
                             // Records whether the close question was already open before the
                             // launch finished being recorded. The test then expects it to open
                             // only afterwards.
                             askedWhileRunning |= run.game().closeHandler()->QuestionOpen() &&
                                                  launcher.calls().empty();
                             return !launcher.calls().empty();
                         }),
              Wait("the question", [&] { return run.game().closeHandler()->QuestionOpen(); })});
    EXPECT_EQ(stuck, "");
    EXPECT_FALSE(askedWhileRunning);
}

// A quit signal while the helper runs ends the wait at its first tick, and the window is not
// brought back only to close.
TEST(HelperProgram, AQuitSignalDuringThePhotoEndsTheWaitAndLeavesTheWindowDown) {
    // The handler must be in place before the hook sends SIGTERM; otherwise the signal's default
    // action would end the test process.
    gamelib::CatchQuitSignals();
    FakeLauncher launcher;
    // Five ticks are allowed, and the hook signals during the run. A ticksRun of 1 shows the wait
    // stopped at its first tick.
    launcher.state().ticks = 5;
    launcher.state().whileRunning = [] { kill(getpid(), SIGTERM); };
    FrontDoorRun run;
    StartWithPhotoButtons(run);
    bool minimizedAfter = false;
    const std::string stuck = PlayMoves(
        run, {Wait("menu", InMenu(run)), ClickUntil("ツーショット写真を保存", kMenuButtonX,
                                                    ButtonY(run, SceneEndMenu::kPhotoId), [&] {
                                                        // Sampled at every update. The value kept is the one
                                                        // from the update at which the launch was recorded.
                                                        minimizedAfter = gamelib::IsMinimized();
                                                        return launcher.calls().size() == 1;
                                                    })});
    const bool quit = gamelib::QuitSignalArrived();
    // Clears the flag so it does not carry into later tests.
    gamelib::headless::ClearQuitSignal();
    EXPECT_EQ(stuck, "");
    EXPECT_TRUE(quit);
    EXPECT_EQ(launcher.state().ticksRun, 1);
    EXPECT_TRUE(minimizedAfter) << "the window came back while the game ends";
}

TEST(HelperProgram, TheWindowKeepsPresentingWhileASlowProgramRuns) {
    FrontDoorRun run;
    const std::string program = run.Path("data/api.exe");
    // A shell script that sleeps two seconds, made executable with 0755 so the helper launch can
    // start it.
    testsupport::WriteFile(program, "#!/bin/sh\nsleep 2\n");
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    StartWithPhotoButtons(run);
    // Presents and wall time at the end of each update.
    struct Sample {
        int64_t presents;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Sample> samples;
    const std::string stuck = PlayMoves(
        run,
        {Wait("menu", InMenu(run)),
         ClickUntil("Twitterでシェアする", kMenuButtonX, ButtonY(run, SceneEndMenu::kShareId), [&] {
             // One sample per update, taken at its end.
             samples.push_back(
                 {gamelib::headless::PresentCount(), std::chrono::steady_clock::now()});
             // Stops once the share button is no longer finished and more than 20 updates have
             // been sampled.
             return !Menu(run)->buttons[SceneEndMenu::kShareId]->finished && samples.size() > 20;
         })});
    EXPECT_EQ(stuck, "");
    // One update held the program's two seconds, and the window was shown again all along:
    // some 60 times on a quiet machine, never under 40 there; a busy one wakes the wait late.
    const double fewest = std::max(10.0, 40 / testsupport::Slowness());
    bool found = false;
    // Only gaps of at least 1900 ms count, since only an update that waited for the two-second
    // program can take that long. Each such gap must contain at least the fewest presents.
    for (size_t i = 1; i < samples.size(); ++i) {
        const auto took = samples[i].at - samples[i - 1].at;
        if (took < std::chrono::milliseconds(1900)) continue;
        found = true;
        EXPECT_GE(samples[i].presents - samples[i - 1].presents, fewest);
    }
    EXPECT_TRUE(found) << "no update waited for the program";
}

TEST(HelperProgram, TheQuestionnaireIsAnsweredOnlyWhenTheProgramStarted) {
    struct Case {
        const char* name;
        bool demoStub;  // the data generator's own helper program, or none at all
        int answerX;    // 協力する or 後で
        bool answered;
    };
    const Case cases[] = {{"the demo stub", true, kYesX, true},
                          {"no program", false, kYesX, false},
                          // Later keeps the icon, and the program is not started.
                          {"後で", true, kNoX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        // Links the demo data's helper program into the run's folder. Cases without it have no
        // program to start.
        if (c.demoStub) testsupport::LinkDemoData(run.Path(""), {"data/api.exe"});
        run.Start([] { return std::make_unique<Sceneタイトル>(); },
                  [] { g_systemData->Modify().routeClearBits = 0x1f; });
        auto title = [&] { return run.scene<Sceneタイトル>(); };
        const std::string stuck = PlayMoves(
            run, {Wait("menu", [&] { return title()->phase == Sceneタイトル::kMenu; }),
                  ClickUntil("the questionnaire icon", fronttest::kQuestionnaireIconX,
                             fronttest::kIconY, [&] { return title()->questionnaireOpen; }),
                  ClickUntil("the answer", c.answerX, kAnswerY,
                             [&] { return !title()->questionnaireOpen; }),
                  Check("answered", [&] {
                      EXPECT_EQ(g_systemData->values().questionnaireAnswered, c.answered);
                      // An answered questionnaire is no longer offered and its icon leaves the
                      // cursor grid. When unanswered, the offer and the icon both remain.
                      EXPECT_EQ(Sceneタイトル::QuestionnaireOffered(), !c.answered);
                      const auto& cells = title()->cursorGrid.cells;
                      const bool iconInGrid =
                          std::find(cells.begin(), cells.end(),
                                    int(Sceneタイトル::kQuestionnaireId)) != cells.end();
                      EXPECT_EQ(iconInGrid, !c.answered);
                  })});
        EXPECT_EQ(stuck, "");
    }
}

}  // namespace
}  // namespace halvenne::aftertest
