// The scene change's release: every cache drops its unheld entries, then the heap is trimmed.
#include "frame/SceneChangeRelease.h"

#include "frame/BackgroundScreenCache.h"
#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "platform/HeapTrim.h"

namespace halvenne {

void ReleaseWhatNoSceneHolds() {
    ImageCache::Main().ReleaseUnheld();
    ImageCache::Alt().ReleaseUnheld();
    NamedScreenRegistry::Instance().ReleaseUnheld();
    BackgroundScreenCache::Instance().ReleaseUnheld();
    SoundEffectCache::Instance().ReleaseUnheld();
    FontTable::Instance().ReleaseUnheld();
    platform::ReturnFreedHeap();
}

}  // namespace halvenne
