// The date resting at its first text box, the wait marker turning: a frame there takes nothing
// from the heap, since it runs thirty times a second for as long as the player reads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "AdvSceneHarness.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "script/ADVCommandCode.h"

#if defined(HALVENNE_TEST_UNDER_ASAN)
// The sanitizer runtime's own call (not every compiler ships a header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*,
                                                                              std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

// Allocations while counting is on, every thread's.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Out of line, so that a debugger can stop on a counted allocation and show where it came from.
[[gnu::noinline]] void CountAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

#if defined(HALVENNE_TEST_UNDER_ASAN)
// The address sanitizer keeps operator new for itself; it tells of every allocation through
// its hooks instead.
void OnAllocation(const volatile void*, std::size_t) {
    if (g_counting.load(std::memory_order_relaxed)) CountAllocation();
}
void OnFree(const volatile void*) {}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);

}  // namespace
#else
void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) CountAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace halvenne::advtest {
namespace {

TEST(RestingFrame, TheFirstTextBoxAtRestAllocatesNothing) {
    AdvRun run(testsupport::ReadFile(testsupport::DemoDataPath("data/script.dat")));
    run.LinkDemoData();
    run.Start(false, nullptr);
    // Frames after the first Click is reached and its text has all come out.
    constexpr int kSettle = 90;
    constexpr int kCounted = 120;
    int clickAt = 0;
    long allocations = -1;
    run.Run(3000, nullptr, [&](int u) {
        if (clickAt == 0 && AdvRun::engine().CurrentCode() == kAdvClick) clickAt = u;
        if (clickAt == 0) return;
        if (u == clickAt + kSettle) {
            g_allocations = 0;
            g_counting = true;
        } else if (u == clickAt + kSettle + kCounted) {
            g_counting = false;
            allocations = g_allocations;
            run.Stop();
        }
    });
    ASSERT_NE(clickAt, 0) << "the date never stood at its first Click";
    EXPECT_EQ(allocations, 0) << "allocations over " << kCounted << " resting frames";
}

}  // namespace
}  // namespace halvenne::advtest
