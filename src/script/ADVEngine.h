// The script engine: the loaded script, the play position, record cursors, counters and flags.
// The player's modes (auto, skip, the open overlays) belong to the date's scene, not here.
//
// The engine never runs the script by itself. Each update the presentation parts look at the
// current command, execute the ones of their kind through the accessors below, move their
// cursor on and call Advance. The engine steps over labels and empty chunks, executes jumps,
// takes clicks and choices, and books what the screen shows for the suspend save.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ADVChunk.h"
#include "script/ADVCommandCode.h"
#include "script/ADVDisplayState.h"
#include "script/ADVScriptLoader.h"

namespace halvenne {

// Counter tags in the order of ADVEngine::counters (and of the suspend line).
enum ADVCounter : int {
    kCounterFIR = 0,
    kCounterCO,
    kCounterDA,
    kCounterCI,
    kCounterSH,
    kCounterFIS,
    kCounterTO,
    kCounterDO1,
    kCounterDO2,
    kCounterDO3,
    kCounterDO4,
    kCounterCA,
    kCounterBL,
    kCounterAT,
    kCounterEN,
    kCounterPEACE,
    kCounterCount,
};
extern const std::array<const char16_t*, kCounterCount> kCounterTags;

// The routes as the counter DA names them, each with its bit of the settings' route record:
// the four routes of the date, then the special route that the photo's look opens.
enum ADVRoute : int32_t {
    kFirstRoute = 0,
    kSpecialRoute = 4,
};

class ADVEngine {
  public:
    ADVEngine();

    // ---- Script ------------------------------------------------------------------------
    // Loads "<baseFolder>data/script.dat" (baseFolder empty: the current folder; otherwise
    // it ends with "/"). A missing folder or file: false and nothing changes. A file that
    // exists but cannot be read, passes the loader's bounds (ADVScriptLoader.h), has no chunk
    // the date can play, or whose load a quit signal stopped: false with the script emptied
    // and the reason on stderr. Otherwise true; the loader's warnings go to stderr.
    bool LoadScript(const std::string& baseFolder = std::string());
    // Replaces the script with the one in these bytes, whether the date can play it or not;
    // returns the loader's warnings, and last the reason when the loader gave the script up
    // (the script is empty then).
    std::vector<std::string> LoadScriptBytes(const std::string& bytes);
    // Whether the date can play the script: some chunk holds a command that is neither a Label
    // nor a Jump. Advance steps over empty chunks, labels and jumps, and comes to rest only on
    // such a command, which a part of the date then runs; without one a new play rests in no
    // chunk at all (a black date that never moves on) or goes round its jumps for ever.
    bool HasPlayableChunk() const;

    // ---- Position ----------------------------------------------------------------------
    // Position chunk 0 (or the first chunk with commands), command 0, every run value back
    // to a new play's; showHeartGauge stays.
    void ResetForNewPlay();
    // Sets the record cursors from the current chunk and snapshots the display. Past the end
    // it does nothing. The command index is not touched.
    void EnterChunk();
    // Finishes the current command: moves on, wrapping from past the end to chunk 0, and
    // keeps going while it lands on a Label, a Jump or an empty chunk. A cycle of labels and
    // jumps stops after as many steps as the script has commands, with a warning (once for
    // each chunk it stops in).
    void Advance();
    // Executes the Jump at the current position: taken when its conditions hold and its label
    // exists (the effects apply whenever the conditions hold), else a plain step.
    void ExecuteJump();
    // The choice the player picked. Nothing when its conditions fail; otherwise jumpTaken is
    // set, the effects apply unless the conditions name a cleared route, and the play goes to
    // the label. Without that label a waiting choice is stepped past.
    void SelectChoice(const std::u16string& label, const std::u16string& conditions,
                      const std::u16string& effects);
    // A click or decide key: shows a Text whole, ends a Click or a Tempo; never a Wait.
    void HandleClick();

    // The current command code, -1 when the position has none.
    int32_t CurrentCode() const;
    // The current chunk, null when the position is past the end.
    const ADVChunk* CurrentChunk() const;
    // Size of the current chunk's queue of a kind (0 without a current chunk).
    size_t QueueSize(ADVCursorKind kind) const;
    // Moves a cursor past the record just used; nothing when that queue is empty.
    void ConsumeRecord(ADVCursorKind kind);

    // ---- Accessors: read the record at the cursor of their kind, never move a cursor. -----
    // Without a record they leave the outputs alone, book nothing and return false.
    std::u16string GetCurrentText() const;
    bool GetSelection(ADVSelectionAddArgs& out) const;
    std::u16string GetSelectionExp() const;
    std::u16string GetSePlay() const;
    // The Tempo or Wait milliseconds at the cursor, 0 when the queue is exhausted.
    int32_t GetWaitMilliseconds() const;
    bool TakeBackground(ADVBGArgs& out);
    bool TakeCharaShow(ADVCharaShowArgs& out);
    bool TakeCharaDel(ADVCharaDelArgs& out);
    bool TakeMusicPlay(ADVMusicPlayArgs& out);
    bool TakeMusicStop(ADVMusicStopArgs& out);
    bool TakeGirlfriendShow(ADVGirlfriendShowArgs& out);
    // The face, or 0 when there is no record.
    int32_t TakeGirlfriendFace();
    bool TakeGirlfriendDel(ADVGirlfriendDelArgs& out);
    ADVDisplayState GetChunkStartDisplayState() const { return chunkStartDisplay; }

    // ---- Conditions, effects, counters --------------------------------------------------
    bool EvaluateCondition(const std::u16string& conditions) const;
    void ApplyEffect(const std::u16string& effects);
    // Records the route in counter DA as cleared in the settings (DA 0..4; others nothing).
    void RecordRouteClear();
    // The counter with exactly this tag; 0 for any other text.
    int32_t CounterByTag(const std::u16string& tag) const;

    // ---- Suspend line --------------------------------------------------------------------
    // The engine-state line: 55 comma-separated values.
    std::u16string SerializeState() const;
    // Whether a line of that version (20: 55 values, 10: 54 without PEACE) would be taken:
    // the count of values fits and its chunk is one of the loaded script's with commands.
    // Changes nothing.
    bool CheckState(const std::u16string& line, int version) const;
    // Reads a line into the engine (after ResetForNewPlay): position at command 0 of the
    // saved chunk, display restored, resumed set. false, with nothing changed, when
    // CheckState refuses it.
    bool ParseStateV20(const std::u16string& line);
    bool ParseStateV10(const std::u16string& line);

    // ---- State (read and written directly by the ADV scene and its parts) --------------
    std::vector<ADVChunk> chunks;
    ADVLabelTable labels;
    bool clickAccepted = true;
    uint32_t currentChunk = 0;
    uint32_t currentCommand = 0;
    bool waitRunning = false;
    bool textBoxVisible = true;
    bool showWholeText = false;
    bool heroineStyle = false;
    bool jumpTaken = false;
    bool showHeartGauge = false;
    bool snsMode = false;
    bool psMode = false;
    bool dreamDone = false;
    std::array<int32_t, kCursorCount> argCursors = {};
    bool resumed = false;
    std::array<int32_t, 3> reserved = {};
    std::array<int32_t, kCounterCount> counters = {};
    int32_t actionScore = 0;
    ADVDisplayState chunkStartDisplay;
    ADVDisplayState currentDisplay;
    std::u16string endingTitle;
    std::u16string endingKind;

  private:
    // Parses bytes into the script: false, with the script empty, when the loader gave it up.
    // notes gets the warnings, and last the reason for giving up.
    bool ParseScript(const std::string& bytes, std::vector<std::string>* notes);
    bool ParseState(const std::u16string& line, int version);
    // Enters the label's chunk at its command: cursors skip the records of the commands
    // before it, so a label in mid-chunk does not replay what came earlier.
    void EnterChunkAt(uint32_t chunk, uint32_t command);
    // Steps one command on; past the chunk's last command marks it read and enters the next.
    void StepToNextCommand();
    void MarkCurrentChunkRead();
    // Index of the record at the cursor of a kind, -1 when there is none.
    int32_t RecordIndex(ADVCursorKind kind) const;

    // Bound for one Advance: every command and every chunk once, and then some.
    size_t stepBudget_ = 1;
    // Chunks whose circle of labels and jumps has been reported already.
    std::vector<bool> cycleReported_;
};

// Replaces the name placeholders of a script text by the couple's names, each exactly once
// (a name that is itself a placeholder is not replaced again).
std::u16string SubstituteNames(const std::u16string& text, const std::u16string& heroName,
                               const std::u16string& girlfriendName);
// The same with the current couple's names; the text as it is without a couple.
void SubstituteNames(std::u16string& text);

// The game's one engine, null while absent.
extern std::unique_ptr<ADVEngine> g_advEngine;

// Lets the frame make the engine in its place among the global objects, load the script at
// start and release the engine at shutdown. Call once before the game starts.
void InstallScriptEngine();
// Deletes the engine and nulls its pointer; a no-op when absent.
void DestroyADVEngine();

}  // namespace halvenne
