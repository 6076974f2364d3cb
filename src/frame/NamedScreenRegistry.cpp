// The named off-screen registry: exact key search, replacement releases the old off-screen.
#include "frame/NamedScreenRegistry.h"

#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

NamedScreenRegistry& NamedScreenRegistry::Instance() {
    static NamedScreenRegistry registry;
    return registry;
}

void NamedScreenRegistry::Register(const std::u16string& key, int handle) {
    for (NamedScreen& e : entries_) {
        if (e.key != key) continue;
        if (e.handle != handle) {
            gamelib::ReleaseHandle(e.handle);
            e.handle = handle;
        }
        return;
    }
    entries_.push_front({key, handle, false});
}

int NamedScreenRegistry::Find(const std::u16string& key) const {
    for (const NamedScreen& e : entries_)
        if (e.key == key) return e.handle;
    return -1;
}

void NamedScreenRegistry::Clear() {
    for (const NamedScreen& e : entries_)
        if (e.handle != -1) gamelib::ReleaseHandle(e.handle);
    entries_.clear();
}

void NamedScreenRegistry::MarkAllForRestore() {
    for (NamedScreen& e : entries_) e.needsRestore = true;
}

void RegisterNamedScreen(const std::u16string& key, int handle) {
    NamedScreenRegistry::Instance().Register(key, handle);
}

int FindNamedScreen(const std::u16string& key) {
    return NamedScreenRegistry::Instance().Find(key);
}

int FindOrCreateNamedScreen(const std::u16string& key, int w, int h) {
    int handle = FindNamedScreen(key);
    if (handle == -1) {
        handle = gamelib::CreateScreen(w, h, true);
        if (handle != -1) RegisterNamedScreen(key, handle);
    }
    return handle;
}

void MarkNamedScreensForRestore() {
    NamedScreenRegistry::Instance().MarkAllForRestore();
}

}  // namespace halvenne
