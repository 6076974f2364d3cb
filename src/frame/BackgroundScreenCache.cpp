// The background cache: least recently used eviction and rendering into off-screens.
#include "frame/BackgroundScreenCache.h"

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {
namespace {

constexpr size_t kCapacity = 2;

// Keeps the caller's draw target, blend mode and brightness across a render, which draws
// plainly.
struct DrawStateKeeper {
    gamelib::DrawTargetGuard target;
    gamelib::BlendGuard blend{gamelib::kBlendAlpha, 255};
    gamelib::BrightnessGuard brightness{255, 255, 255};
};

bool IsColourName(const std::string& name, uint32_t* colour) {
    if (name == "black")
        *colour = gamelib::MakeColor(0, 0, 0);
    else if (name == "white")
        *colour = gamelib::MakeColor(255, 255, 255);
    else
        return false;
    return true;
}

void Fill(int screen, uint32_t colour) {
    DrawStateKeeper keep;
    if (!gamelib::SetDrawTarget(screen)) return;
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, colour, true);
}

// Copies the loaded picture into the screen; with screen -1 a screen of its size is made.
// Returns the screen, or -1 when the picture cannot be loaded.
int RenderPicture(const std::string& name, int screen) {
    const int picture = gamelib::LoadPicture(name);
    if (picture == -1) return screen;
    if (screen == -1) {
        int w = 0, h = 0;
        gamelib::GetPictureSize(picture, &w, &h);
        screen = gamelib::CreateScreen(w, h, true);
    }
    {
        DrawStateKeeper keep;
        if (gamelib::SetDrawTarget(screen)) {
            // The screen's old contents may be gone or stale: start from a fresh, empty one.
            gamelib::ClearDrawTarget();
            gamelib::DrawPicture(0, 0, picture, true);
        }
    }
    gamelib::ReleasePicture(picture);
    return screen;
}

}  // namespace

BackgroundScreenCache& BackgroundScreenCache::Instance() {
    static BackgroundScreenCache cache;
    return cache;
}

int BackgroundScreenCache::Get(const std::string& name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->name != name) continue;
        Entry hit = *it;
        entries_.erase(it);
        entries_.push_front(hit);
        return hit.handle;
    }
    if (entries_.size() >= kCapacity) {
        if (entries_.back().handle != -1) gamelib::ReleaseHandle(entries_.back().handle);
        entries_.pop_back();
    }
    int handle = -1;
    uint32_t colour = 0;
    if (IsColourName(name, &colour)) {
        handle = gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
        Fill(handle, colour);
    } else {
        handle = RenderPicture(name, -1);
    }
    entries_.push_front({name, handle});
    return handle;
}

void BackgroundScreenCache::Clear() {
    for (const Entry& e : entries_)
        if (e.handle != -1) gamelib::ReleaseHandle(e.handle);
    entries_.clear();
}

void BackgroundScreenCache::Rebuild() {
    for (const Entry& e : entries_) {
        if (e.handle == -1) continue;
        uint32_t colour = 0;
        if (IsColourName(e.name, &colour))
            Fill(e.handle, colour);
        else
            RenderPicture(e.name, e.handle);
    }
}

int GetBackgroundScreen(const std::string& name) {
    return BackgroundScreenCache::Instance().Get(name);
}

void RebuildBackgroundScreens() {
    BackgroundScreenCache::Instance().Rebuild();
}

}  // namespace halvenne
