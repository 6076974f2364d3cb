// An input method that tests script: they open compositions, type and commit text, and read
// back every key the game pressed on it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/InputMethod.h"

namespace halvenne::platform {

// Navigate moves like a real input method's list and clauses: Up and Down walk the
// candidates with wrap-around, Left and Right move the selected clause, Enter commits the
// composition with the selected candidate in place of the selected clause. Keys pressed on the
// keyboard while a composition is open are taken as a real input method takes them: the same
// moves, Escape closes the composition without committing, Space converts (changes nothing
// here), and the game never sees them. Everything is ignored while the source is not active,
// as a real one hears nothing then.
class ScriptedInputMethod : public InputMethodSource {
  public:
    ~ScriptedInputMethod() override;
    const char* Name() const override { return "scripted"; }
    void SetActive(bool active) override;
    bool IsActive() const override { return active_; }
    // Takes the keys pressed on the field since the last update.
    void Update() override;
    const Composition& GetComposition() const override { return composition_; }
    std::vector<Typed> TakeTyped() override;
    void Navigate(NavigateKey key, int count) override;
    void SetCaretRect(int x, int y, int w, int h) override;

    // Opens (or replaces) the composition; an empty text closes it.
    void Compose(const Composition& composition);
    // Text committed as if typed or converted.
    void Type(const std::u16string& text);
    void PressEditKey(EditKey key, bool shift = false);

    // Every Navigate call in order, while active.
    std::vector<std::pair<NavigateKey, int>> navigations;
    // The game's key codes of the keys taken from the keyboard, in order.
    std::vector<int> takenKeys;
    int caretX = 0, caretY = 0, caretW = 0, caretH = 0;

  private:
    // The effect of count presses of a key on the composition.
    void Move(NavigateKey key, int count);

    bool active_ = false;
    Composition composition_;
    TypedQueue typed_;
};

}  // namespace halvenne::platform
