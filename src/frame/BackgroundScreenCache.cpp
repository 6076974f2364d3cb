// The background cache: least recently used eviction and rendering into off-screens.
#include "frame/BackgroundScreenCache.h"

#include <algorithm>
#include <utility>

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

void Fill(gamelib::ScreenRef screen, uint32_t colour) {
    DrawStateKeeper keep;
    if (!gamelib::SetDrawTarget(screen)) return;
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, colour, true);
}

// Copies the loaded picture into the screen; nothing when the picture could not be loaded.
void RenderPicture(const gamelib::PictureHandle& picture, gamelib::ScreenRef screen) {
    if (!picture) return;
    DrawStateKeeper keep;
    if (gamelib::SetDrawTarget(screen)) {
        // The screen's old contents may be gone or stale: start from a fresh, empty one.
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, picture, true);
    }
}

// A screen of the picture's size holding it; null when the picture cannot be loaded.
gamelib::SharedScreen MakePictureScreen(const std::string& name) {
    const gamelib::PictureHandle picture(gamelib::LoadPicture(name));
    if (!picture) return nullptr;
    int w = 0, h = 0;
    gamelib::GetPictureSize(picture, &w, &h);
    gamelib::ScreenHandle screen(gamelib::CreateScreen(w, h, true));
    RenderPicture(picture, screen);
    return gamelib::Share(std::move(screen));
}

}  // namespace

BackgroundScreenCache& BackgroundScreenCache::Instance() {
    static BackgroundScreenCache cache;
    return cache;
}

gamelib::SharedScreen BackgroundScreenCache::Get(const std::string& name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->name != name) continue;
        Entry hit = *it;
        entries_.erase(it);
        entries_.push_front(hit);
        return hit.screen;
    }
    if (entries_.size() >= kCapacity) entries_.pop_back();
    gamelib::SharedScreen screen;
    uint32_t colour = 0;
    if (IsColourName(name, &colour)) {
        screen = gamelib::Share(gamelib::ScreenHandle(
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true)));
        Fill(screen, colour);
    } else {
        screen = MakePictureScreen(name);
    }
    entries_.push_front({name, screen});
    return screen;
}

void BackgroundScreenCache::Clear() {
    entries_.clear();
}

void BackgroundScreenCache::ReleaseUnheld() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.screen.use_count() == 1; }),
                   entries_.end());
}

void BackgroundScreenCache::Rebuild() {
    for (const Entry& e : entries_) {
        if (!e.screen) continue;
        uint32_t colour = 0;
        if (IsColourName(e.name, &colour))
            Fill(e.screen, colour);
        else
            RenderPicture(gamelib::PictureHandle(gamelib::LoadPicture(e.name)), e.screen);
    }
}

gamelib::SharedScreen GetBackgroundScreen(const std::string& name) {
    return BackgroundScreenCache::Instance().Get(name);
}

void RebuildBackgroundScreens() {
    BackgroundScreenCache::Instance().Rebuild();
}

}  // namespace halvenne
