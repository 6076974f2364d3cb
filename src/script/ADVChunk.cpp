// The chunk's out-of-line destructor (its virtual table lives here) and its queue sizes by kind.
#include "script/ADVChunk.h"

#include <array>
#include <utility>

namespace halvenne {
namespace {

using SizeOfQueue = size_t (*)(const ADVChunk&);

template <size_t... K>
constexpr std::array<SizeOfQueue, sizeof...(K)> QueueSizes(std::index_sequence<K...>) {
    return {[](const ADVChunk& c) { return (c.*std::get<K>(kADVChunkQueues)).size(); }...};
}

constexpr std::array<SizeOfQueue, kCursorCount> kQueueSizes =
    QueueSizes(std::make_index_sequence<kCursorCount>());

}  // namespace

ADVChunk::~ADVChunk() = default;

size_t ADVChunk::QueueSize(ADVCursorKind kind) const {
    return kind >= 0 && kind < kCursorCount ? kQueueSizes[kind](*this) : 0;
}

}  // namespace halvenne
