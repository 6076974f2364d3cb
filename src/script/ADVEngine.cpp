// Script stepping, record accessors, the suspend line and the engine's link to the globals.
#include "script/ADVEngine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/System.h"
#include "platform/SafeReplace.h"
#include "script/ADVCondition.h"
#include "script/ADVEffect.h"
#include "script/TempData.h"

namespace halvenne {

std::unique_ptr<ADVEngine> g_advEngine;

// Fills the frame's steps for the engine: create replaces any earlier engine with a fresh one,
// loadScript fails when no engine exists or its script is refused, and release destroys the
// engine.
void InstallScriptEngine() {
    ScriptEngineSteps& steps = InstalledScriptEngine();
    steps.create = [] { g_advEngine = std::make_unique<ADVEngine>(); };
    steps.loadScript = [] {
        if (!g_advEngine || !g_advEngine->LoadScript()) return false;
        // A suspend save this script cannot resume goes aside before the title can offer it.
        const std::string report = TempData::SetAsideIfUnresumable(*g_advEngine);
        if (!report.empty()) std::fprintf(stderr, "halvenne: %s\n", report.c_str());
        return true;
    };
    steps.release = DestroyADVEngine;
}

void DestroyADVEngine() {
    g_advEngine.reset();
}

// Must stay in the order of ADVCounter: Apply, CounterByTag and the suspend line all reach a
// counter by its position here, so the entry at kCounterDA, the third, is the route counter.
const std::array<const char16_t*, kCounterCount> kCounterTags = {
    u"FIR", u"CO",  u"DA",  u"CI", u"SH", u"FIS", u"TO", u"DO1",
    u"DO2", u"DO3", u"DO4", u"CA", u"BL", u"AT",  u"EN", u"PEACE",
};

namespace {

// The ending the special route books among the endings seen: bit 9, beside the bits of the
// script's ten endings (0 to 8 and 10), which the end menu books.
constexpr int kSpecialRouteEndingBit = 1 << 9;

// Gives the index when cursor falls inside the queue and -1 otherwise; the sign is tested before
// the cast, so a negative cursor never turns into a huge size_t.
template <typename Queue>
int32_t IndexIn(const Queue& queue, int32_t cursor) {
    return cursor >= 0 && static_cast<size_t>(cursor) < queue.size() ? cursor : -1;
}

// A slot number outside 0..4 lands on the nearest end: 7 books slot 4 and -1 books slot 0, so a
// script's slot never indexes past the display arrays.
int ClampSlot(int32_t slot) {
    return std::clamp(slot, 0, ADVDisplayState::kSlots - 1);
}

void AppendNumber(std::u16string& out, int64_t v) {
    const std::string s = std::to_string(v);
    out.append(s.begin(), s.end());
}

}  // namespace

ADVEngine::ADVEngine() = default;

// ---- Script ---------------------------------------------------------------------------------

bool ADVEngine::LoadScript(const std::string& baseFolder) {
    const std::string folder = baseFolder + "data";
    const std::string path = folder + "/script.dat";
    if (!platform::FolderExists(folder) || !platform::FileExists(path)) return false;
    chunks.clear();
    labels.clear();
    // With no chunks left, the budget and the report flags now match an empty script, so a refusal
    // below leaves no bounds of the old script behind.
    stepBudget_ = 1;
    cycleReported_.clear();
    // Every way this fails is said on stderr: the player sees only the start-up box.
    const auto refuse = [](const std::string& why) {
        std::cerr << why << "; the game cannot start with it\n";
        return false;
    };
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes, kMaxScriptBytes)) {
        std::error_code error;
        // The error_code overload does not throw; it only tells an oversized file apart from one
        // that could not be read at all.
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size > kMaxScriptBytes)
            return refuse("data/script.dat: " + std::to_string(size) +
                          " bytes, where a script may hold " + std::to_string(kMaxScriptBytes));
        return refuse("data/script.dat: cannot be read");
    }
    std::vector<std::string> notes;
    // notes gets the warnings and, on failure, the refusal last; the loop below then stops one
    // short, so with three notes only notes 0 and 1 are printed there and the refusal goes out in
    // one of the branches after it.
    const bool parsed = ParseScript(bytes, &notes);
    // The refusal, when there is one, is the last note.
    for (size_t i = 0; i + (parsed ? 0 : 1) < notes.size(); ++i) std::cerr << notes[i] << '\n';
    if (!parsed) {
        // Nothing is wrong with a script whose load a quit signal stopped: the game is ending.
        if (gamelib::QuitSignalArrived()) {
            std::cerr << notes.back() << '\n';
            return false;
        }
        return refuse(notes.back());
    }
    if (!HasPlayableChunk()) {
        // Emptied so that a refused script leaves nothing a later new play could rest in.
        chunks.clear();
        labels.clear();
        return refuse(
            "data/script.dat: no chunk the date can play (each is empty or holds only labels and "
            "jumps)");
    }
    return true;
}

// Unlike LoadScript, this prints nothing and keeps a script with no playable chunk; the caller
// gets the notes only.
std::vector<std::string> ADVEngine::LoadScriptBytes(const std::string& bytes) {
    std::vector<std::string> notes;
    ParseScript(bytes, &notes);
    return notes;
}

bool ADVEngine::ParseScript(const std::string& bytes, std::vector<std::string>* notes) {
    ADVScriptLoader loader;
    const bool parsed = loader.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    chunks = std::move(loader.chunks);
    labels = std::move(loader.labels);
    size_t commands = 0;
    for (const ADVChunk& c : chunks) commands += c.commands.size();
    // Two chunks of 3 and 4 commands give a budget of 3 + 4 + 2 + 1 = 10 steps for one Advance.
    stepBudget_ = commands + chunks.size() + 1;
    cycleReported_.assign(chunks.size(), false);
    *notes = std::move(loader.warnings);
    if (!parsed) notes->push_back(std::move(loader.refusal));
    return parsed;
}

bool ADVEngine::HasPlayableChunk() const {
    for (const ADVChunk& chunk : chunks)
        for (int32_t code : chunk.commands)
            if (code != kAdvLabel && code != kAdvJump) return true;
    return false;
}

// ---- Position -------------------------------------------------------------------------------

void ADVEngine::ResetForNewPlay() {
    currentChunk = 0;
    currentCommand = 0;
    // A play never rests in an empty chunk: nothing there would ever move it on.
    while (currentChunk < chunks.size() && chunks[currentChunk].commands.empty()) ++currentChunk;
    if (currentChunk >= chunks.size()) currentChunk = 0;
    EnterChunk();
    clickAccepted = true;
    waitRunning = false;
    textBoxVisible = true;
    showWholeText = false;
    heroineStyle = false;
    jumpTaken = false;
    snsMode = false;
    psMode = false;
    dreamDone = false;
    resumed = false;
    reserved = {};
    counters = {};
    actionScore = 0;
    chunkStartDisplay = ADVDisplayState();
    currentDisplay = ADVDisplayState();
    endingTitle.clear();
    endingKind.clear();
}

void ADVEngine::EnterChunk() {
    if (currentChunk >= chunks.size()) return;
    const ADVChunk& chunk = chunks[currentChunk];
    // Each cursor starts at its queue's last index, and ConsumeRecord moves it down by one: a
    // queue of three records is read at 2, 1, 0, and -1 means exhausted, which an empty queue is
    // from the start.
    for (int k = 0; k < kCursorCount; ++k)
        argCursors[k] = static_cast<int32_t>(chunk.QueueSize(static_cast<ADVCursorKind>(k))) - 1;
    // The suspend line saves this snapshot, since a resumed play restarts at the chunk's command 0
    // and replays what the chunk shows.
    chunkStartDisplay = currentDisplay;
}

void ADVEngine::EnterChunkAt(uint32_t chunk, uint32_t command) {
    currentChunk = chunk;
    EnterChunk();
    currentCommand = command;
    if (currentChunk >= chunks.size()) return;
    const ADVChunk& c = chunks[currentChunk];
    const size_t end = std::min<size_t>(command, c.commands.size());
    // Spends one record for each earlier command that uses a queue: a label at command 3 after a
    // Text and a BG leaves the text and BG cursors one lower. The size test keeps an empty queue's
    // cursor at -1.
    for (size_t i = 0; i < end; ++i) {
        const ADVCursorKind kind = CursorKindOfCode(c.commands[i]);
        if (kind != kCursorNone && c.QueueSize(kind) > 0) --argCursors[kind];
    }
}

void ADVEngine::MarkCurrentChunkRead() {
    // Without the settings object there is nowhere to book the read chunk, so nothing happens.
    if (g_systemData && currentChunk < chunks.size()) g_systemData->MarkChunkRead(currentChunk);
}

void ADVEngine::StepToNextCommand() {
    ++currentCommand;
    if (currentChunk < chunks.size() && currentCommand < chunks[currentChunk].commands.size())
        return;
    // Running off the chunk's last command marks it read before the next chunk is entered; after
    // the last chunk, currentChunk equals chunks.size() and EnterChunk does nothing.
    currentCommand = 0;
    MarkCurrentChunkRead();
    ++currentChunk;
    EnterChunk();
}

void ADVEngine::Advance() {
    // The first pass always moves once, finishing the current command; later passes run only while
    // the new position is a Label, a Jump or an empty chunk.
    for (size_t steps = 0;; ++steps) {
        if (currentChunk >= chunks.size()) {
            currentCommand = 0;
            currentChunk = 0;
            EnterChunk();
        } else if (CurrentCode() == kAdvJump) {
            ExecuteJump();
        } else {
            StepToNextCommand();
        }

        // Stepping off the last chunk leaves the play past the end, where CurrentCode is -1, until
        // the next Advance wraps it to chunk 0; with no chunks at all it stays there.
        if (currentChunk >= chunks.size()) return;
        const ADVChunk& chunk = chunks[currentChunk];
        // An empty chunk has nothing to show; step over it as over a label.
        const int32_t code = CurrentCode();
        const bool again = chunk.commands.empty() || code == kAdvLabel || code == kAdvJump;
        if (!again) return;
        // steps counts completed passes, so one Advance makes at most stepBudget_ + 1 moves before
        // it gives up.
        if (steps >= stepBudget_) {
            // Labels and jumps that lead only to each other would hang the update forever. The
            // date stays stuck and asks again every update: the author hears of it once.
            if (currentChunk < cycleReported_.size() && !cycleReported_[currentChunk]) {
                cycleReported_[currentChunk] = true;
                std::cerr << "data/script.dat: chunk " << currentChunk
                          << ": labels and jumps go round in a circle; stopped\n";
            }
            return;
        }
    }
}

void ADVEngine::ExecuteJump() {
    if (currentChunk < chunks.size()) {
        const ADVChunk& chunk = chunks[currentChunk];
        // A chunk's jumps are read through the jump cursor like any other queue; with that queue
        // exhausted, the Jump is simply stepped past.
        const int32_t index = IndexIn(chunk.jumpQueue, argCursors[kCursorJump]);
        if (index >= 0) {
            const ADVJumpArgs record = chunk.jumpQueue[index];
            if (EvaluateCondition(record.conditions)) {
                ApplyEffect(record.effects);
                jumpTaken = true;
                const auto it = labels.find(record.label);
                if (it != labels.end()) {
                    MarkCurrentChunkRead();
                    // A taken jump marks the chunk it leaves as read and enters the target with
                    // its cursors rebuilt, so its own record needs no consuming.
                    EnterChunkAt(it->second.chunk, it->second.command);
                    return;
                }
            }
            // A jump that is not taken uses up its record, so the chunk's next Jump reads the
            // following record.
            --argCursors[kCursorJump];
        }
    }
    StepToNextCommand();
}

void ADVEngine::SelectChoice(const std::u16string& label, const std::u16string& conditions,
                             const std::u16string& effects) {
    if (!EvaluateCondition(conditions)) return;
    jumpTaken = true;
    if (!HasRouteTerm(conditions)) ApplyEffect(effects);
    const auto it = labels.find(label);
    if (it != labels.end()) {
        MarkCurrentChunkRead();
        EnterChunkAt(it->second.chunk, it->second.command);
    } else if (CurrentCode() == kAdvSelectionStandby) {
        // The buttons go away with jumpTaken; staying put would leave nothing to press.
        Advance();
    }
}

void ADVEngine::HandleClick() {
    if (!clickAccepted) return;
    const int32_t code = CurrentCode();
    if (code == kAdvText) {
        // A Text is only shown whole here; moving past it is left to the part that runs the Text.
        showWholeText = true;
    } else if (code == kAdvClick || code == kAdvTempo) {
        // A Tempo clicked away before its timer started still uses up its milliseconds, or
        // every later Wait and Tempo of the chunk would take its neighbour's.
        if (code == kAdvTempo && !waitRunning) ConsumeRecord(kCursorWait);
        waitRunning = false;
        Advance();
    }
}

int32_t ADVEngine::CurrentCode() const {
    if (currentChunk >= chunks.size()) return -1;
    const std::vector<int32_t>& commands = chunks[currentChunk].commands;
    return currentCommand < commands.size() ? commands[currentCommand] : -1;
}

const ADVChunk* ADVEngine::CurrentChunk() const {
    return currentChunk < chunks.size() ? &chunks[currentChunk] : nullptr;
}

size_t ADVEngine::QueueSize(ADVCursorKind kind) const {
    const ADVChunk* chunk = CurrentChunk();
    return chunk ? chunk->QueueSize(kind) : 0;
}

void ADVEngine::ConsumeRecord(ADVCursorKind kind) {
    // The kind is range-checked before it indexes argCursors. A cursor already at -1 goes lower,
    // which RecordIndex still reads as no record.
    if (kind >= 0 && kind < kCursorCount && QueueSize(kind) > 0) --argCursors[kind];
}

int32_t ADVEngine::RecordIndex(ADVCursorKind kind) const {
    const ADVChunk* chunk = CurrentChunk();
    if (!chunk) return -1;
    const int32_t c = argCursors[kind];
    return c >= 0 && static_cast<size_t>(c) < chunk->QueueSize(kind) ? c : -1;
}

// ---- Accessors ------------------------------------------------------------------------------

std::u16string ADVEngine::GetCurrentText() const {
    const int32_t i = RecordIndex(kCursorText);
    return i < 0 ? std::u16string() : chunks[currentChunk].textQueue[i];
}

bool ADVEngine::GetSelection(ADVSelectionAddArgs& out) const {
    const int32_t i = RecordIndex(kCursorSelectionAdd);
    if (i < 0) return false;
    out = chunks[currentChunk].selectionAddQueue[i];
    return true;
}

std::u16string ADVEngine::GetSelectionExp() const {
    const int32_t i = RecordIndex(kCursorSelectionExp);
    return i < 0 ? std::u16string() : chunks[currentChunk].selectionExpQueue[i];
}

std::u16string ADVEngine::GetSePlay() const {
    const int32_t i = RecordIndex(kCursorSEPlay);
    return i < 0 ? std::u16string() : chunks[currentChunk].sePlayQueue[i];
}

int32_t ADVEngine::GetWaitMilliseconds() const {
    const int32_t i = RecordIndex(kCursorWait);
    return i < 0 ? 0 : chunks[currentChunk].waitQueue[i];
}

bool ADVEngine::TakeBackground(ADVBGArgs& out) {
    const int32_t i = RecordIndex(kCursorBG);
    if (i < 0) return false;
    // The Take accessors book what they hand out in currentDisplay, which the next EnterChunk
    // copies into the snapshot that the suspend line saves.
    out = chunks[currentChunk].bgQueue[i];
    currentDisplay.bgName = out.fileName;
    currentDisplay.bgRect = {out.x1, out.y1, out.x2, out.y2};
    return true;
}

bool ADVEngine::TakeCharaShow(ADVCharaShowArgs& out) {
    const int32_t i = RecordIndex(kCursorCharaShow);
    if (i < 0) return false;
    out = chunks[currentChunk].charaShowQueue[i];
    const int s = ClampSlot(out.slot);
    currentDisplay.slotPicture[s] = out.fileName;
    currentDisplay.slotShown[s] = 1;
    // A new picture starts at face 0, so a face set for the slot's previous picture does not carry
    // over.
    currentDisplay.slotFace[s] = 0;
    currentDisplay.slotSilhouette[s] = out.showType == 1 || out.showType == 3 ? 1 : 0;
    return true;
}

bool ADVEngine::TakeCharaDel(ADVCharaDelArgs& out) {
    const int32_t i = RecordIndex(kCursorCharaDel);
    if (i < 0) return false;
    out = chunks[currentChunk].charaDelQueue[i];
    const int s = ClampSlot(out.slot);
    currentDisplay.slotPicture[s].clear();
    currentDisplay.slotShown[s] = 0;
    currentDisplay.slotFace[s] = 0;
    currentDisplay.slotSilhouette[s] = 0;
    return true;
}

bool ADVEngine::TakeMusicPlay(ADVMusicPlayArgs& out) {
    const int32_t i = RecordIndex(kCursorMusicPlay);
    if (i < 0) return false;
    out = chunks[currentChunk].musicPlayQueue[i];
    currentDisplay.musicName = out.fileName;
    currentDisplay.musicPlaying = 1;
    return true;
}

bool ADVEngine::TakeMusicStop(ADVMusicStopArgs& out) {
    const int32_t i = RecordIndex(kCursorMusicStop);
    if (i < 0) return false;
    out = chunks[currentChunk].musicStopQueue[i];
    // Stopping keeps the music name and clears only the playing flag, so the suspend line still
    // names the last piece.
    currentDisplay.musicPlaying = 0;
    return true;
}

bool ADVEngine::TakeGirlfriendShow(ADVGirlfriendShowArgs& out) {
    const int32_t i = RecordIndex(kCursorGirlfriendShow);
    if (i < 0) return false;
    out = chunks[currentChunk].girlfriendShowQueue[i];
    currentDisplay.girlfriendShown = 1;
    currentDisplay.girlfriendFace = out.face;
    currentDisplay.girlfriendSilhouette = out.showType == 1 || out.showType == 3 ? 1 : 0;
    return true;
}

int32_t ADVEngine::TakeGirlfriendFace() {
    const int32_t i = RecordIndex(kCursorGirlfriendFace);
    // No record returns 0, the same as a record that holds face 0, and books nothing.
    if (i < 0) return 0;
    const int32_t face = chunks[currentChunk].girlfriendFaceQueue[i];
    currentDisplay.girlfriendFace = face;
    return face;
}

bool ADVEngine::TakeGirlfriendDel(ADVGirlfriendDelArgs& out) {
    const int32_t i = RecordIndex(kCursorGirlfriendDel);
    if (i < 0) return false;
    out = chunks[currentChunk].girlfriendDelQueue[i];
    currentDisplay.girlfriendShown = 0;
    currentDisplay.girlfriendSilhouette = 0;
    return true;
}

// ---- Conditions, effects, counters ----------------------------------------------------------

bool ADVEngine::EvaluateCondition(const std::u16string& conditions) const {
    return ADVCondition::Evaluate(conditions, *this, g_systemData.get(), g_coupleData.get());
}

void ADVEngine::ApplyEffect(const std::u16string& effects) {
    ADVEffect::Apply(effects, *this, g_systemData.get(), g_coupleData.get());
}

void ADVEngine::RecordRouteClear() {
    if (!g_systemData) return;
    const int32_t da = counters[kCounterDA];
    // Only DA in 0..4 books anything: DA = 2 sets bit 2 (value 4) of routeClearBits, and DA = 4
    // sets bit 4 (value 16) and also marks the special route's ending as seen.
    if (da < kFirstRoute || da > kSpecialRoute) return;
    SystemData::Values& record = g_systemData->Modify();
    record.routeClearBits |= 1 << da;
    if (da == kSpecialRoute) record.endingsSeenBits |= kSpecialRouteEndingBit;
}

int32_t ADVEngine::CounterByTag(const std::u16string& tag) const {
    // An exact match against each tag: "DA" reads the counter at kCounterDA, while "DA=" or "da"
    // read 0.
    for (int i = 0; i < kCounterCount; ++i)
        if (tag == kCounterTags[i]) return counters[i];
    return 0;
}

// ---- Suspend line ---------------------------------------------------------------------------

std::u16string ADVEngine::SerializeState() const {
    std::u16string out;
    const auto number = [&out](int64_t v) {
        AppendNumber(out, v);
        out += u',';
    };
    const auto name = [&out](const std::u16string& s) {
        out += s;
        out += u',';
    };
    // The chunk-start display is saved, not the current one, because ParseState puts the play back
    // at command 0, where the chunk's commands rebuild the rest.
    const ADVDisplayState& d = chunkStartDisplay;
    // Values go in the fixed order DecodeState reads them back: chunk, 3 reserved, 16 counters,
    // action score, three modes, music, background, girlfriend, dreamDone, then the slots; 1 + 3 +
    // 16 + 1 + 3 + 2 + 1 + 4 + 3 + 1 + 20 = 55.
    number(currentChunk);
    for (int32_t r : reserved) number(r);
    for (int32_t c : counters) number(c);
    number(actionScore);
    number(psMode ? 1 : 0);
    number(heroineStyle ? 1 : 0);
    number(snsMode ? 1 : 0);
    name(d.musicName);
    number(d.musicPlaying);
    name(d.bgName);
    for (int32_t v : d.bgRect) number(v);
    number(d.girlfriendShown);
    number(d.girlfriendFace);
    number(d.girlfriendSilhouette);
    number(dreamDone ? 1 : 0);
    for (int i = 0; i < ADVDisplayState::kSlots; ++i) {
        name(d.slotPicture[i]);
        number(d.slotShown[i]);
        number(d.slotFace[i]);
        number(d.slotSilhouette[i]);
    }
    // Every value appends a comma, and at least the chunk number was written, so there is always
    // one comma to drop.
    out.pop_back();  // no comma after the last value
    return out;
}

namespace {

// The values of a suspend line, decoded but not yet applied.
struct SavedState {
    uint32_t chunk = 0;
    std::array<int32_t, 3> reserved = {};
    std::array<int32_t, kCounterCount> counters = {};
    int32_t actionScore = 0;
    bool psMode = false;
    bool heroineStyle = false;
    bool snsMode = false;
    bool dreamDone = false;
    ADVDisplayState display;
};

bool DecodeState(const std::u16string& line, int version, SavedState& s) {
    const size_t counterCount = version == 10 ? kCounterCount - 1 : kCounterCount;
    const size_t expected = 39 + counterCount;
    if (version != 10 && version != 20) return false;
    // Empty pieces are kept, unlike in the effect split, so an empty file name still holds its
    // place in the count.
    const std::vector<std::u16string> pieces = SplitString(line, u",", false);
    if (pieces.size() != expected) return false;
    size_t at = 0;
    const auto number = [&]() { return SafeStoi(pieces[at++]); };
    const auto name = [&]() { return pieces[at++]; };
    // A negative chunk number casts to a huge unsigned value, which the range test in CheckState
    // then refuses.
    s.chunk = static_cast<uint32_t>(number());
    for (int32_t& r : s.reserved) r = number();
    // For version 10 the loop stops before PEACE, which keeps the 0 of SavedState.
    for (size_t i = 0; i < counterCount; ++i) s.counters[i] = number();
    s.actionScore = number();
    s.psMode = number() != 0;
    s.heroineStyle = number() != 0;
    s.snsMode = number() != 0;
    ADVDisplayState& d = s.display;
    d.musicName = name();
    d.musicPlaying = number();
    d.bgName = name();
    for (int32_t& v : d.bgRect) v = number();
    d.girlfriendShown = number();
    d.girlfriendFace = number();
    d.girlfriendSilhouette = number();
    s.dreamDone = number() != 0;
    for (int i = 0; i < ADVDisplayState::kSlots; ++i) {
        d.slotPicture[i] = name();
        d.slotShown[i] = number();
        d.slotFace[i] = number();
        d.slotSilhouette[i] = number();
    }
    return true;
}

}  // namespace

bool ADVEngine::CheckState(const std::u16string& line, int version) const {
    SavedState s;
    // A chunk the loaded script does not have, or one without commands (where no save is
    // ever made), would leave the play nowhere.
    return DecodeState(line, version, s) && s.chunk < chunks.size() &&
           !chunks[s.chunk].commands.empty();
}

bool ADVEngine::ParseState(const std::u16string& line, int version) {
    SavedState s;
    // CheckState decodes into its own copy, so a line it accepts is decoded again here to get the
    // values; a refused line changes nothing.
    if (!CheckState(line, version) || !DecodeState(line, version, s)) return false;
    currentChunk = s.chunk;
    currentCommand = 0;
    reserved = s.reserved;
    const size_t counterCount = version == 10 ? kCounterCount - 1 : kCounterCount;
    // For version 10 only the first 15 counters are copied; PEACE keeps the value it already has,
    // which is 0 after ResetForNewPlay.
    std::copy_n(s.counters.begin(), counterCount, counters.begin());
    actionScore = s.actionScore;
    psMode = s.psMode;
    heroineStyle = s.heroineStyle;
    snsMode = s.snsMode;
    dreamDone = s.dreamDone;
    // currentDisplay is set before EnterChunk, which copies it into chunkStartDisplay and rebuilds
    // every cursor for command 0, so both displays hold the saved one.
    currentDisplay = s.display;
    EnterChunk();
    resumed = true;
    return true;
}

bool ADVEngine::ParseStateV20(const std::u16string& line) {
    return ParseState(line, 20);
}

bool ADVEngine::ParseStateV10(const std::u16string& line) {
    return ParseState(line, 10);
}

// ---- Names ----------------------------------------------------------------------------------

std::u16string SubstituteNames(const std::u16string& text, const std::u16string& heroName,
                               const std::u16string& girlfriendName) {
    static const std::u16string kHero = u"@主人公の名前";
    static const std::u16string kHer = u"@彼女の名前";
    // Each name may itself be a placeholder; the order below replaces every placeholder of
    // the script once and never the names that were put in.
    if (heroName == kHer && girlfriendName == kHero) {
        // Each name here is the other's placeholder. kHer is first moved to a shelter tag, then
        // kHero becomes heroName, then the shelter becomes girlfriendName: "kHero kHer" goes
        // through "kHero S" and "kHer S" to "kHer kHero".
        static const std::u16string kShelter = u"@回避用タグ";
        return ReplaceAll(ReplaceAll(ReplaceAll(text, kHer, kShelter), kHero, heroName), kShelter,
                          girlfriendName);
    }
    // heroName is kHer, so kHer is replaced first; done the other way round, the inserted heroName
    // would be replaced again.
    if (heroName == kHer)
        return ReplaceAll(ReplaceAll(text, kHer, girlfriendName), kHero, heroName);
    // Hero first: a girlfriendName equal to kHero goes in only after the kHero pass, so it stays
    // as it is.
    return ReplaceAll(ReplaceAll(text, kHero, heroName), kHer, girlfriendName);
}

void SubstituteNames(std::u16string& text) {
    if (g_coupleData)
        text = SubstituteNames(text, g_coupleData->heroName, g_coupleData->girlfriendName);
}

}  // namespace halvenne
