// Handle numbers, the shared release operation, update-step hooks and SDL event hooks.
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "gamelib/EventHooks.h"
#include "gamelib/System.h"

namespace gamelib {
namespace {

// Handles start well above the small numbers the game uses as flags (0 none, -1 failure,
// -2 back buffer) and only ever grow, so a stale handle can never name a new object.
std::atomic<int> g_nextHandle{0x10000};

// Never destroyed: an owner that outlives the library's statics may still release its handle at
// exit, and must find the list.
std::vector<std::function<bool(int)>>& releasers() {
    static auto* v = new std::vector<std::function<bool(int)>>;
    return *v;
}

template <typename F>
struct HookList {
    std::vector<std::pair<int, F>> hooks;
    int nextId = 1;
    int Add(F f) {
        hooks.emplace_back(nextId, std::move(f));
        return nextId++;
    }
    void Remove(int id) {
        hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                                   [id](const auto& h) { return h.first == id; }),
                    hooks.end());
    }
    // Runs every hook over a copy of the list, as a hook may add or remove hooks. The copy is
    // kept for the next run (this runs every frame); a run from inside a hook takes its own.
    template <typename... Args>
    void Run(const Args&... args) {
        if (running) {
            auto copy = hooks;
            for (auto& h : copy) h.second(args...);
            return;
        }
        running = true;
        struct Done {
            bool& running;
            ~Done() { running = false; }
        } done{running};
        snapshot = hooks;
        for (auto& h : snapshot) h.second(args...);
    }

  private:
    std::vector<std::pair<int, F>> snapshot;
    bool running = false;
};

HookList<std::function<void()>>& stepHooks() {
    static HookList<std::function<void()>> h;
    return h;
}

HookList<std::function<void(const SDL_Event&)>>& eventHooks() {
    static HookList<std::function<void(const SDL_Event&)>> h;
    return h;
}

}  // namespace

int NewHandle() {
    return g_nextHandle.fetch_add(1);
}

bool ReleaseHandle(int handle) {
    for (auto& r : releasers())
        if (r(handle)) return true;
    return false;
}

void AddReleaser(std::function<bool(int)> releaser) {
    releasers().push_back(std::move(releaser));
}

int AddUpdateStepHook(std::function<void()> hook) {
    return stepHooks().Add(std::move(hook));
}
void RemoveUpdateStepHook(int id) {
    stepHooks().Remove(id);
}
void RunUpdateStepHooks() {
    stepHooks().Run();
}

namespace detail {

void DispatchSdlEvent(const SDL_Event& event) {
    eventHooks().Run(event);
}
int AddSdlEventHook(std::function<void(const SDL_Event&)> hook) {
    return eventHooks().Add(std::move(hook));
}
void RemoveSdlEventHook(int id) {
    eventHooks().Remove(id);
}

}  // namespace detail
}  // namespace gamelib
