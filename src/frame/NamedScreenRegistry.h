// Off-screens the game renders itself, kept under upper-case keys such as "OBJSYSTEMBUTTON_PINK".
#pragma once

#include <deque>
#include <string>

namespace halvenne {

struct NamedScreen {
    std::u16string key;
    int handle;
    // Set for every entry by the graphics-reset pass; owners re-render on
    // GraphicsResetPending, so nothing reads it back.
    bool needsRestore;
};

// Owners look their key up; on a miss they make an off-screen, render into it and register
// it. Entries are newest first and stay until exit unless replaced under their key.
class NamedScreenRegistry {
  public:
    static NamedScreenRegistry& Instance();

    // Same key and handle: nothing. Same key, other handle: the old off-screen is released
    // (a caller still holding it draws nothing, as handle numbers are never reused) and
    // replaced. New key: a new entry at the front.
    void Register(const std::u16string& key, int handle);
    // The handle under the key, or -1.
    int Find(const std::u16string& key) const;
    void MarkAllForRestore();
    // Releases every registered off-screen and forgets every key.
    void Clear();
    const std::deque<NamedScreen>& Entries() const { return entries_; }

  private:
    std::deque<NamedScreen> entries_;
};

void RegisterNamedScreen(const std::u16string& key, int handle);
int FindNamedScreen(const std::u16string& key);
// The screen under the key; on a miss a new w x h off-screen with alpha is made and registered
// (its contents are the caller's to render). -1 when it cannot be made.
int FindOrCreateNamedScreen(const std::u16string& key, int w, int h);
// The graphics-reset pass: flags every named screen as needing a restore.
void MarkNamedScreensForRestore();

}  // namespace halvenne
