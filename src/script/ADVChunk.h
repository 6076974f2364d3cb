// One "#" block of the script: its command codes and a queue of argument records per kind.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gamelib/WorkScreen.h"
#include "script/ADVCommandCode.h"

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
    int32_t x2 = gamelib::kWorkScreenWidth;
    int32_t y2 = gamelib::kWorkScreenHeight;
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

// The records of one kind in a chunk, read newest first: index 0 is the chunk's last record
// of the kind and index size - 1 its first. Underneath they are kept in script order in one
// block, made at the first record: a chunk pays a pointer for each of the fifteen kinds it does
// not use (a script has thousands of chunks, most of them using a few kinds).
template <typename T>
class ADVRecordQueue {
  public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_reverse_iterator;
    using iterator = const_iterator;

    ADVRecordQueue() = default;
    ADVRecordQueue(std::initializer_list<T> newestFirst) {
        if (newestFirst.size() == 0) return;
        items_ = std::make_unique<std::vector<T>>(newestFirst.begin(), newestFirst.end());
        std::reverse(items_->begin(), items_->end());
    }
    // Copies are deep.
    ADVRecordQueue(const ADVRecordQueue& o) : items_(Copy(o)) {}
    ADVRecordQueue& operator=(const ADVRecordQueue& o) {
        if (this != &o) items_ = Copy(o);
        return *this;
    }
    ADVRecordQueue(ADVRecordQueue&&) noexcept = default;
    ADVRecordQueue& operator=(ADVRecordQueue&&) noexcept = default;

    // Adds the record that comes next in the script; it becomes index 0.
    void push_front(T record) {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        items_->push_back(std::move(record));
    }
    void clear() { items_.reset(); }
    // Lets go of the room kept for records to come.
    void shrink_to_fit() {
        if (items_) items_->shrink_to_fit();
    }
    size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return (*items_)[items_->size() - 1 - i]; }
    // Newest first, like the indices.
    const_iterator begin() const { return Items().rbegin(); }
    const_iterator end() const { return Items().rend(); }
    bool operator==(const ADVRecordQueue& o) const { return Items() == o.Items(); }
    bool operator!=(const ADVRecordQueue& o) const { return Items() != o.Items(); }

  private:
    static std::unique_ptr<std::vector<T>> Copy(const ADVRecordQueue& o) {
        return o.items_ ? std::make_unique<std::vector<T>>(*o.items_) : nullptr;
    }
    const std::vector<T>& Items() const {
        static const std::vector<T> kNone;
        return items_ ? *items_ : kNone;
    }

    std::unique_ptr<std::vector<T>> items_;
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
    ADVRecordQueue<std::u16string> textQueue;
    ADVRecordQueue<ADVSelectionAddArgs> selectionAddQueue;
    ADVRecordQueue<std::u16string> selectionExpQueue;
    ADVRecordQueue<int32_t> waitQueue;
    std::u16string speakerName;
    ADVRecordQueue<ADVCharaShowArgs> charaShowQueue;
    ADVRecordQueue<ADVCharaFaceArgs> charaFaceQueue;
    ADVRecordQueue<ADVCharaDelArgs> charaDelQueue;
    ADVRecordQueue<ADVGirlfriendShowArgs> girlfriendShowQueue;
    ADVRecordQueue<int32_t> girlfriendFaceQueue;
    ADVRecordQueue<ADVGirlfriendDelArgs> girlfriendDelQueue;
    ADVRecordQueue<ADVBGArgs> bgQueue;
    ADVRecordQueue<ADVMusicPlayArgs> musicPlayQueue;
    ADVRecordQueue<ADVMusicStopArgs> musicStopQueue;
    ADVRecordQueue<std::u16string> sePlayQueue;
    ADVRecordQueue<ADVJumpArgs> jumpQueue;

    // Size of the queue that a kind's cursor reads; 0 for kCursorNone.
    size_t QueueSize(ADVCursorKind kind) const;
};

// The record queues by the cursor kind that reads them, in the order of ADVCursorKind: the
// one place that ties a kind to its member, for the engine's cursors and the loader alike.
inline constexpr auto kADVChunkQueues = std::make_tuple(
    &ADVChunk::textQueue, &ADVChunk::waitQueue, &ADVChunk::selectionAddQueue, &ADVChunk::bgQueue,
    &ADVChunk::charaShowQueue, &ADVChunk::charaFaceQueue, &ADVChunk::charaDelQueue,
    &ADVChunk::musicPlayQueue, &ADVChunk::musicStopQueue, &ADVChunk::sePlayQueue,
    &ADVChunk::girlfriendShowQueue, &ADVChunk::girlfriendFaceQueue, &ADVChunk::girlfriendDelQueue,
    &ADVChunk::selectionExpQueue, &ADVChunk::jumpQueue);
static_assert(std::tuple_size_v<decltype(kADVChunkQueues)> == kCursorCount,
              "one queue for every cursor kind");

// The queue of kind K, typed.
template <ADVCursorKind K>
auto& QueueOf(ADVChunk& chunk) {
    return chunk.*std::get<K>(kADVChunkQueues);
}

}  // namespace halvenne
