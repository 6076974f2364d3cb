// The script's command codes and the record cursors that read their arguments.
#pragma once

#include <cstdint>
#include <string>

namespace halvenne {

// Codes as stored in ADVChunk::commands. The numbers are part of the running script's
// meaning (the presentation parts switch on them), so they never change.
enum ADVCommandCode : int32_t {
    kAdvNone = 0,
    kAdvText = 1,
    kAdvTextDel = 2,
    kAdvTextBoxShow = 3,
    kAdvTextBoxDel = 4,
    kAdvClick = 5,
    kAdvTempo = 6,
    kAdvWait = 7,
    kAdvName = 8,
    kAdvCharaShow = 9,
    kAdvCharaFace = 10,
    kAdvCharaDel = 11,
    kAdvBG = 12,
    kAdvSelectionAdd = 13,
    kAdvSelectionStandby = 14,
    kAdvMusicPlay = 15,
    kAdvMusicPlayMiddle = 16,
    kAdvMusicStop = 17,
    kAdvSEPlay = 18,
    kAdvJump = 19,
    kAdvLabel = 20,
    kAdvBatchStart = 21,
    kAdvBatchEnd = 22,
    kAdvGirlfriendShow = 23,
    kAdvGirlfriendFace = 24,
    kAdvGirlfriendDel = 25,
    kAdvGirlfriendName = 26,
    kAdvDream = 27,
    kAdvSNSModeStart = 28,
    kAdvSNSModeEnd = 29,
    kAdvSNSPostDelFlag = 30,
    kAdvSNSPostDel = 31,
    kAdvSNSAccountDelFlag = 32,
    kAdvSNSAccountDel = 33,
    kAdvSelectionExp = 34,
    kAdvMonoFilterOn = 35,
    kAdvMonoFilterOff = 36,
    kAdvPS = 37,
    kAdvOpening = 38,
    kAdvEnding = 39,
    kAdvEndMenu = 40,
    kAdvCopyright = 41,
    kAdvEnd = 42,
    kAdvEndingPlus = 43,
};

// The engine keeps one cursor per record queue, in this order.
enum ADVCursorKind : int {
    kCursorText = 0,
    kCursorWait,
    kCursorSelectionAdd,
    kCursorBG,
    kCursorCharaShow,
    kCursorCharaFace,
    kCursorCharaDel,
    kCursorMusicPlay,
    kCursorMusicStop,
    kCursorSEPlay,
    kCursorGirlfriendShow,
    kCursorGirlfriendFace,
    kCursorGirlfriendDel,
    kCursorSelectionExp,
    kCursorJump,
    kCursorCount,
    kCursorNone = -1,
};

// The code of a keyword (exact, case-sensitive match); 0 when the keyword table
// (ADVCommandLayout.h) does not list it.
int32_t CommandCodeFromKeyword(const std::u16string& keyword);

// The cursor whose queue receives the records of a code; kCursorNone for codes that store
// no record (including Name, GirlfriendName and Label, which set other things).
ADVCursorKind CursorKindOfCode(int32_t code);

}  // namespace halvenne
