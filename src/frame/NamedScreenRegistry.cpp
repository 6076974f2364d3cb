// The named off-screen registry: exact key search, replacement lets go of the old off-screen.
#include "frame/NamedScreenRegistry.h"

#include <algorithm>
#include <utility>

#include "gamelib/Graphics.h"

namespace halvenne {

NamedScreenRegistry& NamedScreenRegistry::Instance() {
    static NamedScreenRegistry registry;
    return registry;
}

void NamedScreenRegistry::Register(const std::u16string& key, gamelib::SharedScreen screen,
                                   NamedScreenLife life) {
    // A null screen is ignored, so a failed creation in FindOrCreateNamedScreen leaves the key
    // unregistered and a later call tries again.
    if (!screen) return;
    // Keys stay unique: a matching key takes the new screen and life in place, keeping its
    // position and its restore flag.
    for (NamedScreen& e : entries_) {
        if (e.key != key) continue;
        e.screen = std::move(screen);
        e.life = life;
        return;
    }
    // A new entry starts without the restore flag and goes to the front, where Find's
    // front-to-back search meets it first.
    entries_.push_front({key, std::move(screen), false, life});
}

gamelib::SharedScreen NamedScreenRegistry::Find(const std::u16string& key) const {
    for (const NamedScreen& e : entries_)
        if (e.key == key) return e.screen;
    return nullptr;
}

void NamedScreenRegistry::ReleaseUnheld() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const NamedScreen& e) {
                                      // A use count of 1 means the registry holds the last copy;
                                      // kept entries stay even then.
                                      return e.life == NamedScreenLife::WhileHeld &&
                                             e.screen.use_count() == 1;
                                  }),
                   entries_.end());
}

void NamedScreenRegistry::Clear() {
    entries_.clear();
}

void NamedScreenRegistry::MarkAllForRestore() {
    for (NamedScreen& e : entries_) e.needsRestore = true;
}

void RegisterNamedScreen(const std::u16string& key, gamelib::SharedScreen screen,
                         NamedScreenLife life) {
    NamedScreenRegistry::Instance().Register(key, std::move(screen), life);
}

gamelib::SharedScreen FindNamedScreen(const std::u16string& key) {
    return NamedScreenRegistry::Instance().Find(key);
}

gamelib::SharedScreen FindOrCreateNamedScreen(const std::u16string& key, int w, int h) {
    gamelib::SharedScreen screen = FindNamedScreen(key);
    if (!screen) {
        // The third argument asks for an off-screen with alpha; its contents are left for the
        // caller to render.
        screen = gamelib::Share(gamelib::ScreenHandle(gamelib::CreateScreen(w, h, true)));
        RegisterNamedScreen(key, screen);
    }
    return screen;
}

void MarkNamedScreensForRestore() {
    NamedScreenRegistry::Instance().MarkAllForRestore();
}

}  // namespace halvenne
