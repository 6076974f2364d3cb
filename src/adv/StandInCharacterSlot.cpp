// Character commands of the stand-in slot.
#include "adv/StandInCharacterSlot.h"

#include <algorithm>

#include "adv/ADVDrawRecorder.h"
#include "adv/ADVEngine.h"
#include "frame/ImageCache.h"
#include "frame/TextRoutines.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

// Labels for the draw recorder, indexed by slotIndex, so slotIndex must stay within 0..4.
const char* const kNotes[5] = {"character 0", "character 1", "character 2", "character 3",
                               "character 4"};

// An empty name means no picture (-1); otherwise the name is converted to UTF-8 to look up the
// cached picture.
int PictureOf(const std::u16string& name) {
    return name.empty() ? -1 : GetCachedImageAlt(WideToUtf8(name));
}

}  // namespace

void StandInCharacterSlot::Update(ADVEngine& engine) {
    // After a resume, the chunk-start picture is restored before any command is taken.
    if (engine.resumed) {
        const ADVDisplayState state = engine.GetChunkStartDisplayState();
        picture = state.slotShown[slotIndex] ? PictureOf(state.slotPicture[slotIndex]) : -1;
    }
    const ADVChunk* chunk = engine.CurrentChunk();
    if (!chunk) return;
    switch (engine.CurrentCode()) {
        case kAdvCharaShow: {
            const int32_t c = engine.argCursors[kCursorCharaShow];
            // A cursor outside the queue means the command has no record.
            if (c < 0 || static_cast<size_t>(c) >= chunk->charaShowQueue.size()) {
                // Only slot 0 advances, so with several slots the command is skipped once, not
                // once per slot.
                if (slotIndex == 0) engine.Advance();  // a record-less command must not stall
                return;
            }
            // Slot numbers are clamped, so 7 goes to slot 4 and -1 to slot 0. Other slots return
            // without advancing and leave the command to the slot it names.
            if (std::clamp(chunk->charaShowQueue[c].slot, 0, 4) != slotIndex) return;
            ADVCharaShowArgs args;
            engine.TakeCharaShow(args);
            picture = PictureOf(args.fileName);
            engine.ConsumeRecord(kCursorCharaShow);
            engine.Advance();
            break;
        }
        case kAdvCharaDel: {
            const int32_t c = engine.argCursors[kCursorCharaDel];
            if (c < 0 || static_cast<size_t>(c) >= chunk->charaDelQueue.size()) {
                if (slotIndex == 0) engine.Advance();
                return;
            }
            if (std::clamp(chunk->charaDelQueue[c].slot, 0, 4) != slotIndex) return;
            ADVCharaDelArgs args;
            engine.TakeCharaDel(args);
            picture = -1;
            engine.ConsumeRecord(kCursorCharaDel);
            engine.Advance();
            break;
        }
        // Faces aren't shown, so slot 0 just steps past the command.
        case kAdvCharaFace:
            if (slotIndex == 0) engine.Advance();
            break;
        default:
            break;
    }
}

void StandInCharacterSlot::Draw() const {
    ADVDrawRecorder::Note(kNotes[slotIndex]);
    int w = 0, h = 0;
    // For example, a 300-wide picture in a slot at x 200 spans 50 to 350, and its bottom rests on
    // y 600.
    if (picture != -1 && gamelib::GetPictureSize(picture, &w, &h)) {
        gamelib::DrawPicture(x - w / 2, 600 - h, picture, true);
    }
}

}  // namespace halvenne
