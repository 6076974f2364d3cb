// The desktop's IBus service as the name field's input method, through an input context of the
// game's own that draws its preedit and lookup table itself.
//
// Signals of the service arrive only while GLib's main context is iterated: Update does that
// once an update, and every key handed over waits for the service's answer (half a second at
// most; an unanswered key counts as not taken, and the keys after it are not handed over until a
// field starts typing again). Nothing is ever sent to other windows.
#pragma once

#include <string>
#include <vector>

#include "platform/InputMethod.h"

namespace halvenne::platform {

class IBusInputMethod : public InputMethodSource {
  public:
    // Connects to the service at its usual address; connected() says whether that worked.
    IBusInputMethod();
    ~IBusInputMethod() override;
    IBusInputMethod(const IBusInputMethod&) = delete;
    IBusInputMethod& operator=(const IBusInputMethod&) = delete;

    bool connected() const { return context_ != nullptr; }

    const char* Name() const override { return "ibus"; }
    void SetActive(bool active) override;
    bool IsActive() const override { return active_; }
    // Hands every key event of the field to the context: a key it takes reads as up for the
    // game; a key it leaves becomes typed text or an editing key.
    void Update() override;
    const Composition& GetComposition() const override { return composition_; }
    std::vector<Typed> TakeTyped() override;
    void Navigate(NavigateKey key, int count) override;
    void SetCaretRect(int x, int y, int w, int h) override;

    // Picks an engine by name ("anthy") and activates one of its properties
    // ("InputMode.Hiragana"): the desktop's settings do that for players, tests do it here.
    bool SetEngine(const std::string& name);
    void ActivateProperty(const std::string& name);
    // Hands one key to the context; true when it took the key. False at once while the service
    // is silent.
    bool ProcessKey(uint32_t keysym, uint32_t keycode, uint32_t modifiers, bool released);
    // Iterates GLib's main context until nothing is pending.
    static void Pump();

    // Signal handlers (called from GLib through the context's signals).
    void OnCommit(const std::u16string& text);
    void OnPreedit(void* ibusText, unsigned cursor, bool visible);
    void OnLookupTable(void* ibusTable, bool visible);
    void OnForwardKey(uint32_t keysym, uint32_t modifiers);

  private:
    void LeaveKey(uint32_t keysym, uint32_t modifiers, const std::u16string& typed);

    void* bus_ = nullptr;      // IBusBus*
    void* context_ = nullptr;  // IBusInputContext*
    bool active_ = false;
    bool windowActive_ = false;
    bool silent_ = false;  // a key went unanswered: keys are not handed over
    Composition composition_;
    TypedQueue typed_;
};

}  // namespace halvenne::platform
