// One "#" block of the script: its command codes and a queue of argument records per kind.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace halvenne {

// Records hold what one command line said, already converted; seconds come from the
// script's milliseconds. Field order follows how the presentation parts read them.
struct ADVSelectionAddArgs {
    std::u16string label;
    std::u16string effects;
    std::u16string conditions;
    std::u16string caption;
};

struct ADVCharaShowArgs {
    std::u16string fileName;
    float seconds = 0.0f;
    int32_t showType = 0;
    int32_t face = 0;
    int32_t slot = 0;
};

struct ADVCharaFaceArgs {
    int32_t second = 0;
    int32_t first = 0;
};

struct ADVCharaDelArgs {
    float seconds = 0.0f;
    int32_t delType = 0;
    int32_t slot = 0;
};

struct ADVBGArgs {
    std::u16string fileName;
    float seconds = 0.0f;
    int32_t type = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 800;
    int32_t y2 = 600;
};

struct ADVMusicPlayArgs {
    int64_t startSample = 0;
    std::u16string fileName;
    float seconds = 0.0f;
    int32_t value = 0;
};

struct ADVMusicStopArgs {
    int64_t first = 0;
    int64_t second = 0;
    float seconds = 0.0f;
    int32_t value = 0;
};

struct ADVGirlfriendShowArgs {
    float seconds = 0.0f;
    int32_t showType = 0;
    int32_t face = 0;
};

struct ADVGirlfriendDelArgs {
    float seconds = 0.0f;
    int32_t delType = 0;
};

struct ADVJumpArgs {
    std::u16string label;
    std::u16string effects;
    std::u16string conditions;
};

// A chunk is built once by the loader and only read afterwards. Every queue holds its
// records newest first (the loader pushes at the front), so the k-th command of a kind in
// script order reads index size - k. Tempo and Wait share waitQueue; MusicPlay and
// MusicPlayMiddle share musicPlayQueue. Copies are deep (the backlog keeps its own).
struct ADVChunk {
    ADVChunk() = default;
    ADVChunk(const ADVChunk&) = default;
    ADVChunk(ADVChunk&&) noexcept = default;
    ADVChunk& operator=(const ADVChunk&) = default;
    ADVChunk& operator=(ADVChunk&&) noexcept = default;
    virtual ~ADVChunk();

    std::vector<int32_t> commands;
    std::deque<std::u16string> textQueue;
    std::deque<ADVSelectionAddArgs> selectionAddQueue;
    std::deque<std::u16string> selectionExpQueue;
    std::deque<int32_t> waitQueue;
    std::u16string speakerName;
    std::deque<ADVCharaShowArgs> charaShowQueue;
    std::deque<ADVCharaFaceArgs> charaFaceQueue;
    std::deque<ADVCharaDelArgs> charaDelQueue;
    std::deque<ADVGirlfriendShowArgs> girlfriendShowQueue;
    std::deque<int32_t> girlfriendFaceQueue;
    std::deque<ADVGirlfriendDelArgs> girlfriendDelQueue;
    std::deque<ADVBGArgs> bgQueue;
    std::deque<ADVMusicPlayArgs> musicPlayQueue;
    std::deque<ADVMusicStopArgs> musicStopQueue;
    std::deque<std::u16string> sePlayQueue;
    std::deque<ADVJumpArgs> jumpQueue;
};

}  // namespace halvenne
