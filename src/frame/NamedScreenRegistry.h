// Off-screens the game renders itself, kept under upper-case keys such as "OBJSYSTEMBUTTON_PINK".
#pragma once

#include <deque>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// How long the registry keeps an off-screen that nobody else holds.
enum class NamedScreenLife {
    // Until the scene changes: whoever needs it again renders it again.
    WhileHeld,
    // Until it is replaced: a picture that one scene hands to a later one (her looks), which
    // nobody could render again.
    Kept,
};

struct NamedScreen {
    std::u16string key;
    gamelib::SharedScreen screen;
    // Set for every entry by the graphics-reset pass; owners re-render on
    // GraphicsResetPending, so nothing reads it back.
    bool needsRestore;
    NamedScreenLife life;
};

// Owners look their key up; on a miss they make an off-screen, render into it and register
// it. Entries are newest first. The registry shares each off-screen with those who hold it.
class NamedScreenRegistry {
  public:
    static NamedScreenRegistry& Instance();

    // Same key and screen: nothing but the life. Same key, other screen: the registry lets go
    // of the old off-screen (which ends once nobody else holds it) and keeps the new one. New
    // key: a new entry at the front. A null screen registers nothing.
    void Register(const std::u16string& key, gamelib::SharedScreen screen,
                  NamedScreenLife life = NamedScreenLife::WhileHeld);
    // The screen under the key, or null.
    gamelib::SharedScreen Find(const std::u16string& key) const;
    void MarkAllForRestore();
    // Forgets every entry that only the registry holds, but for kept ones.
    void ReleaseUnheld();
    // Lets go of every registered off-screen and forgets every key.
    void Clear();
    const std::deque<NamedScreen>& Entries() const { return entries_; }

  private:
    std::deque<NamedScreen> entries_;
};

void RegisterNamedScreen(const std::u16string& key, gamelib::SharedScreen screen,
                         NamedScreenLife life = NamedScreenLife::WhileHeld);
gamelib::SharedScreen FindNamedScreen(const std::u16string& key);
// The screen under the key; on a miss a new w x h off-screen with alpha is made and registered
// (its contents are the caller's to render). Null when it cannot be made.
gamelib::SharedScreen FindOrCreateNamedScreen(const std::u16string& key, int w, int h);
// The graphics-reset pass: flags every named screen as needing a restore.
void MarkNamedScreensForRestore();

}  // namespace halvenne
