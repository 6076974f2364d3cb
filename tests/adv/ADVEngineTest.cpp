// Stepping through the script: labels, jumps, choices, clicks, chunk entry and wrap-around.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AdvTestSupport.h"

using namespace halvenne;
using advtest::EngineTest;

namespace {

// What a presentation part does after showing a Text: use the record, then move on.
void FinishText(ADVEngine& engine) {
    engine.ConsumeRecord(kCursorText);
    engine.Advance();
}

// Takes the record at the cursor the way a presentation part does.
template <class Args>
bool Take(ADVEngine& engine, bool (ADVEngine::*take)(Args&)) {
    // Args is deduced from the member pointer's parameter; the default-built record is filled and
    // dropped, and only the returned bool matters.
    Args args;
    return (engine.*take)(args);
}

}  // namespace

// The Label is command 1, so landing on 2 shows one Advance passed over it to the next Text.
TEST_F(EngineTest, LabelIsSteppedOverAndTheNextTextRead) {
    Load("#\n[Text]a\n[Label]L\n[Text]b\n[Click]\n");
    EXPECT_EQ(engine.GetCurrentText(), u"a");
    FinishText(engine);
    EXPECT_EQ(engine.currentCommand, 2u);
    EXPECT_EQ(engine.GetCurrentText(), u"b");
}

// Heart points start at 0, so HP>5 fails and the first Jump is passed by. The second Jump, with
// only a label field, must read B from its own record and land in chunk 2, one past its label.
// Chunk 0 is marked read and the skipped chunk 1 is not.
TEST_F(EngineTest, FailedJumpGivesTheNextJumpItsOwnRecord) {
    Load(
        "#\n[Jump]HP>5,,A\n[Jump]B\n"
        "#\n[Label]A\n[Text]inA\n"
        "#\n[Label]B\n[Text]inB\n");
    engine.Advance();  // executes the Jump at the start
    EXPECT_EQ(engine.currentChunk, 2u);
    EXPECT_EQ(engine.currentCommand, 1u);
    EXPECT_EQ(engine.GetCurrentText(), u"inB");
    EXPECT_TRUE(engine.jumpTaken);
    EXPECT_TRUE(system->IsChunkRead(0));
    EXPECT_FALSE(system->IsChunkRead(1));
}

// The Jump's fields are conditions, effects and label; with no condition, DA=2 and HP+3 apply
// before it lands in chunk 1, where the Label is command 2.
TEST_F(EngineTest, TakenJumpAppliesEffectsAndLandsAfterAMidChunkLabel) {
    Load(
        "#\n[Text]x\n[Jump],DA=2|HP+3,A\n"
        "#\n[Text]one\n[BG]1,one.png\n[Label]A\n[Text]two\n[BG]1,two.png\n");
    FinishText(engine);
    EXPECT_EQ(engine.counters[kCounterDA], 2);
    EXPECT_EQ(system->values().heartPoints, 3);
    EXPECT_EQ(engine.currentChunk, 1u);
    EXPECT_EQ(engine.currentCommand, 3u);  // the label's command + 1
    // Records before the label are skipped, not replayed.
    EXPECT_EQ(engine.GetCurrentText(), u"two");
    ADVBGArgs bg;
    ASSERT_TRUE(engine.TakeBackground(bg));
    EXPECT_EQ(bg.fileName, u"two.png");
}

// The effects still apply and jumpTaken is still set, but the cursor only moves on to the next
// command.
TEST_F(EngineTest, JumpToAMissingLabelIsAPlainStep) {
    Load("#\n[Jump],CI=4,nowhere\n[Text]next\n");
    engine.Advance();
    EXPECT_EQ(engine.currentCommand, 1u);
    EXPECT_EQ(engine.counters[kCounterCI], 4);
    EXPECT_TRUE(engine.jumpTaken);
}

// Leaving the last chunk parks currentChunk at chunks.size() for one update with no command; the
// next Advance starts again at chunk 0, command 0.
TEST_F(EngineTest, PastTheLastChunkWrapsToTheFirst) {
    Load("#\n[Text]a\n#\n[Text]b\n");
    FinishText(engine);
    EXPECT_EQ(engine.GetCurrentText(), u"b");
    FinishText(engine);
    EXPECT_EQ(engine.currentChunk, 2u);  // past the end: no current command
    EXPECT_EQ(engine.CurrentCode(), -1);
    EXPECT_TRUE(system->IsChunkRead(1));
    engine.Advance();
    EXPECT_EQ(engine.currentChunk, 0u);
    EXPECT_EQ(engine.currentCommand, 0u);
    EXPECT_EQ(engine.GetCurrentText(), u"a");
}

// Chunk 1 holds no command, so one step from chunk 0 goes straight to chunk 2 and still marks
// chunk 1 read.
TEST_F(EngineTest, EmptyChunksAreSteppedOverAndMarkedRead) {
    Load("#\n[Text]a\n#\n#\n[Text]b\n");
    FinishText(engine);
    EXPECT_EQ(engine.currentChunk, 2u);
    EXPECT_EQ(engine.GetCurrentText(), u"b");
    EXPECT_TRUE(system->IsChunkRead(1));
}

// With chunk 0 empty the play opens in chunk 1; when every chunk is empty it stays at chunk 0 with
// CurrentCode -1.
TEST_F(EngineTest, NewPlayStartsAtTheFirstChunkWithCommands) {
    Load("#\n#\n[Text]a\n");
    EXPECT_EQ(engine.currentChunk, 1u);
    EXPECT_EQ(engine.GetCurrentText(), u"a");
    Load("#\n#\n");
    EXPECT_EQ(engine.currentChunk, 0u);
    EXPECT_EQ(engine.CurrentCode(), -1);
}

// A circle of labels and jumps stops each Advance (returning at all is the point); the date is
// stuck there and advances again every update, but the warning comes once for each chunk.
TEST_F(EngineTest, CyclesOfLabelsAndJumpsDoNotHangAndAreReportedOnce) {
    struct Case {
        const char* script;
        size_t reports;  // at least, and at most one for each chunk
    };
    const Case cases[] = {
        {"#\n[Text]a\n[Label]L\n[Jump]L\n", 1},
        {"#\n[Text]a\n[Jump]B\n#\n[Label]A\n[Jump]B\n#\n[Label]B\n[Jump]A\n", 1},
        {"#\n#\n#\n", 0},  // nothing to run at all: no circle to report
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Load(c.script);
        ::testing::internal::CaptureStderr();
        // 300 updates go round each circle many times, and the loop can only end if every Advance
        // returns.
        for (int update = 0; update < 300; ++update) engine.Advance();
        const std::string said = ::testing::internal::GetCapturedStderr();
        size_t reports = 0;
        // Counts each "go round" in the captured error output; the bounds allow at least the
        // expected number and at most one for each chunk.
        for (size_t at = said.find("go round"); at != std::string::npos;
             at = said.find("go round", at + 1))
            ++reports;
        EXPECT_GE(reports, c.reports);
        EXPECT_LE(reports, std::max(c.reports, engine.chunks.size()));
    }
}

// The script's SelectionAdd fields go unused: each case passes its own label, conditions and
// effects to SelectChoice while the cursor waits on SelectionStandby at chunk 0, command 1.
TEST_F(EngineTest, ChoiceOutcomes) {
    const std::string script =
        "#\n[SelectionAdd]Go,HP>5,HP-1,A\n[SelectionStandby]\n"
        "#\n[Label]A\n[Text]inA\n"
        "#\n[Text]after\n";
    struct Case {
        const char* name;
        std::u16string label, conditions, effects;
        int heartPoints;
        uint32_t chunk, command;
        bool jumpTaken;
        int heartPointsAfter;
        int da;
    } cases[] = {
        {"failing condition changes nothing", u"A", u"HP>5", u"HP-1|DA=1", 3, 0, 1, false, 3, 0},
        {"taken", u"A", u"HP>5", u"HP-1|DA=1", 9, 1, 0, true, 8, 1},
        // A cleared-route requirement makes the choice free of every effect.
        {"route choice", u"A", u"RC1=0", u"HP-1|DA=1", 9, 1, 0, true, 9, 0},
        // A missing label steps past the waiting choice instead of leaving it empty.
        {"missing label", u"gone", u"", u"DA=1", 9, 1, 1, true, 9, 1},
    };
    for (const Case& c : cases) {
        Load(script);
        system->Modify().heartPoints = c.heartPoints;
        engine.ConsumeRecord(kCursorSelectionAdd);
        engine.Advance();  // the button took its record; now at SelectionStandby
        // A taken choice lands on the label's own command (0), unlike a Jump. With a missing label
        // the cursor steps on from the last command of chunk 0 to chunk 1's Text at command 1, and
        // DA=1 still applies.
        engine.SelectChoice(c.label, c.conditions, c.effects);
        EXPECT_EQ(engine.currentChunk, c.chunk) << c.name;
        EXPECT_EQ(engine.currentCommand, c.command) << c.name;
        EXPECT_EQ(engine.jumpTaken, c.jumpTaken) << c.name;
        EXPECT_EQ(system->values().heartPoints, c.heartPointsAfter) << c.name;
        EXPECT_EQ(engine.counters[kCounterDA], c.da) << c.name;
    }
}

TEST_F(EngineTest, HandleClickActsOnTextClickAndTempoOnly) {
    const std::string script = "#\n[Text]t\n[Click]\n[Tempo]100\n[Wait]200\n[BG]bg.png\n";
    struct Case {
        uint32_t command;
        bool clickAccepted;
        bool showWholeText;
        uint32_t commandAfter;
    } cases[] = {
        {0, true, true, 0},  {0, false, false, 0},  // Text
        {1, true, false, 2}, {1, false, false, 1},  // Click
        {2, true, false, 3}, {2, false, false, 2},  // Tempo
        {3, true, false, 3},                        // Wait: never by a click
        {4, true, false, 4},                        // anything else
    };
    // Each case reloads and points the cursor at one command; waitRunning starts true, so any move
    // to the next command can be seen stopping it.
    for (const Case& c : cases) {
        Load(script);
        engine.currentCommand = c.command;
        engine.clickAccepted = c.clickAccepted;
        engine.waitRunning = true;
        engine.HandleClick();
        EXPECT_EQ(engine.showWholeText, c.showWholeText) << c.command;
        EXPECT_EQ(engine.currentCommand, c.commandAfter) << c.command;
        if (c.commandAfter != c.command) {
            EXPECT_FALSE(engine.waitRunning) << c.command;
        }
    }
}

// Tempo and Wait read their milliseconds through the same Wait record cursor, as the Tempo's 100
// from GetWaitMilliseconds shows. When the Tempo is clicked away before its timer starts, the
// click has to use its record. Once the timer has used it, the click must not use another, or the
// Wait would read the later Tempo's 300.
TEST_F(EngineTest, TempoClickedAwayKeepsLaterWaitsInStep) {
    for (bool timerStarted : {false, true}) {
        Load("#\n[Tempo]100\n[Wait]200\n[Tempo]300\n");
        if (timerStarted) {
            EXPECT_EQ(engine.GetWaitMilliseconds(), 100);
            engine.ConsumeRecord(kCursorWait);  // what the timer does when it starts
            engine.waitRunning = true;
        }
        engine.HandleClick();
        EXPECT_EQ(engine.CurrentCode(), kAdvWait);
        EXPECT_EQ(engine.GetWaitMilliseconds(), 200) << timerStarted;
    }
}

// Every flag, counter and score is moved off its fresh value, a background is taken and END=3
// writes an ending title, so the reset has something to clear in each field checked below.
TEST_F(EngineTest, ResetForNewPlayKeepsOnlyTheHeartGauge) {
    Load("#\n[Text]a\n#\n[BG]1,2,3,4,5,6,bg.png\n");
    FinishText(engine);
    ADVBGArgs bg;
    engine.TakeBackground(bg);
    engine.showHeartGauge = true;
    engine.psMode = engine.snsMode = true;
    engine.dreamDone = engine.jumpTaken = engine.resumed = engine.heroineStyle = true;
    engine.waitRunning = engine.showWholeText = true;
    engine.clickAccepted = engine.textBoxVisible = false;
    engine.counters[kCounterPEACE] = 5;
    engine.actionScore = 3;
    engine.ApplyEffect(u"END=3");

    engine.ResetForNewPlay();
    EXPECT_TRUE(engine.showHeartGauge);
    EXPECT_EQ(engine.currentChunk, 0u);
    EXPECT_EQ(engine.currentCommand, 0u);
    EXPECT_FALSE(engine.psMode || engine.snsMode || engine.dreamDone || engine.jumpTaken ||
                 engine.resumed || engine.heroineStyle);
    EXPECT_FALSE(engine.waitRunning || engine.showWholeText);
    EXPECT_TRUE(engine.clickAccepted && engine.textBoxVisible);
    EXPECT_EQ(engine.counters[kCounterPEACE], 0);
    EXPECT_EQ(engine.actionScore, 0);
    EXPECT_TRUE(engine.endingTitle.empty() && engine.endingKind.empty());
    EXPECT_EQ(engine.currentDisplay, ADVDisplayState());
    EXPECT_EQ(engine.chunkStartDisplay, ADVDisplayState());
    // FinishText moved the Text cursor to 1; the reset puts it back to 0.
    EXPECT_EQ(engine.argCursors[kCursorText], 0);
}

// The reset enters chunk 0 with an empty screen, so its snapshot stays empty while the background
// and character change the current display.
TEST_F(EngineTest, ChunkStartSnapshotDoesNotFollowLaterChanges) {
    Load("#\n[BG]a.png\n[CharaShow]7,3,1,c.png\n[Click]\n#\n[GirlfriendShow]4,3\n[Click]\n");
    ADVBGArgs bg;
    ADVCharaShowArgs chara;
    ASSERT_TRUE(engine.TakeBackground(bg));
    ASSERT_TRUE(engine.TakeCharaShow(chara));
    EXPECT_EQ(engine.chunkStartDisplay, ADVDisplayState());
    EXPECT_EQ(engine.currentDisplay.bgName, u"a.png");
    EXPECT_EQ(engine.currentDisplay.slotPicture[4], u"c.png");  // slot 7 kept within 0..4
    EXPECT_EQ(engine.currentDisplay.slotSilhouette[4], 1);

    // Command 2 is chunk 0's Click, so the next Advance leaves the chunk.
    engine.currentCommand = 2;
    engine.Advance();  // enters chunk 1: the snapshot takes the screen as it is
    const ADVDisplayState atEntry = engine.currentDisplay;
    EXPECT_EQ(engine.GetChunkStartDisplayState(), atEntry);
    ADVGirlfriendShowArgs girl;
    ASSERT_TRUE(engine.TakeGirlfriendShow(girl));
    EXPECT_EQ(engine.currentDisplay.girlfriendFace, 4);
    // The snapshot is a copy: the girlfriend taken after entry changes currentDisplay but not the
    // snapshot.
    EXPECT_EQ(engine.GetChunkStartDisplayState(), atEntry);
}

// A resume rebuilds the screen from this record alone: every command that changes the
// screen keeps it.
TEST_F(EngineTest, TakingARecordKeepsTheScreenRecord) {
    struct Case {
        const char* script;
        std::function<void(ADVDisplayState&)> screen;  // from an empty screen
    };
    // MusicStop leaves the music name, GirlfriendDel clears only the shown flag and keeps face 4,
    // and CharaDel empties slot 2 entirely while slot 1 keeps its picture.
    const Case cases[] = {
        {"[MusicPlay]255,0,m.ogg\n[MusicStop]0,0",
         [](ADVDisplayState& d) { d.musicName = u"m.ogg"; }},
        {"[GirlfriendShow]4,1\n[GirlfriendFace]7",
         [](ADVDisplayState& d) {
             d.girlfriendShown = 1;
             d.girlfriendFace = 7;
             d.girlfriendSilhouette = 1;
         }},
        {"[GirlfriendShow]4,3\n[GirlfriendDel]1", [](ADVDisplayState& d) { d.girlfriendFace = 4; }},
        {"[CharaShow]1,0,0,a.png\n[CharaShow]2,3,1,c.png\n[CharaDel]2",
         [](ADVDisplayState& d) {
             d.slotPicture[1] = u"a.png";
             d.slotShown[1] = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Load(std::string("#\n") + c.script + "\n");
        // Takes each command's record in script order, then consumes it by the cursor kind of its
        // code, as a presentation part would.
        for (int32_t code : engine.CurrentChunk()->commands) {
            switch (code) {
                case kAdvMusicPlay:
                    EXPECT_TRUE(Take(engine, &ADVEngine::TakeMusicPlay));
                    break;
                case kAdvMusicStop:
                    EXPECT_TRUE(Take(engine, &ADVEngine::TakeMusicStop));
                    break;
                case kAdvGirlfriendShow:
                    EXPECT_TRUE(Take(engine, &ADVEngine::TakeGirlfriendShow));
                    break;
                case kAdvGirlfriendFace:
                    // TakeGirlfriendFace returns a face number rather than a bool, so it is called
                    // directly.
                    engine.TakeGirlfriendFace();
                    break;
                case kAdvGirlfriendDel:
                    EXPECT_TRUE(Take(engine, &ADVEngine::TakeGirlfriendDel));
                    break;
                case kAdvCharaShow:
                    EXPECT_TRUE(Take(engine, &ADVEngine::TakeCharaShow));
                    break;
                case kAdvCharaDel:
                    EXPECT_TRUE(Take(engine, &ADVEngine::TakeCharaDel));
                    break;
                default:
                    ADD_FAILURE() << "no record taken for command " << code;
            }
            engine.ConsumeRecord(CursorKindOfCode(code));
        }
        ADVDisplayState expected;
        c.screen(expected);
        EXPECT_EQ(engine.currentDisplay, expected);
    }
}

// With only a Click there is no BG record: TakeBackground returns false and leaves its argument as
// passed, and TakeGirlfriendFace gives 0.
TEST_F(EngineTest, AccessorsWithoutARecordChangeNothing) {
    Load("#\n[Click]\n");
    ADVBGArgs bg;
    bg.fileName = u"untouched";
    EXPECT_FALSE(engine.TakeBackground(bg));
    EXPECT_EQ(bg.fileName, u"untouched");
    EXPECT_EQ(engine.TakeGirlfriendFace(), 0);
    EXPECT_EQ(engine.currentDisplay, ADVDisplayState());
    engine.currentChunk = 5;  // past the end
    EXPECT_EQ(engine.GetCurrentText(), u"");
    EXPECT_EQ(engine.CurrentCode(), -1);
}

// The first placeholder takes hero and the second takes girl. Names that themselves look like
// placeholders go in as written and are not replaced again, whichever order they come in.
TEST(SubstituteNames, EachPlaceholderIsReplacedOnce) {
    struct Case {
        std::u16string hero, girl, text, expected;
    } cases[] = {
        {u"太郎", u"花子", u"@主人公の名前と@彼女の名前", u"太郎と花子"},
        {u"@彼女の名前", u"@主人公の名前", u"@主人公の名前と@彼女の名前",
         u"@彼女の名前と@主人公の名前"},
        {u"@彼女の名前", u"花子", u"@主人公の名前と@彼女の名前", u"@彼女の名前と花子"},
        {u"太郎", u"@主人公の名前", u"@主人公の名前と@彼女の名前", u"太郎と@主人公の名前"},
    };
    for (const Case& c : cases) EXPECT_EQ(SubstituteNames(c.text, c.hero, c.girl), c.expected);
}
