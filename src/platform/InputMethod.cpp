// Choosing the input method, the editing keys of keysyms, and the library's own input method.
#include "platform/InputMethod.h"

#include <algorithm>

#include "gamelib/Input.h"
#include "gamelib/System.h"

namespace halvenne::platform {
namespace {

// X11 keysyms of the editing keys.
constexpr uint32_t kKeysymBackspace = 0xFF08;
constexpr uint32_t kKeysymHome = 0xFF50;
constexpr uint32_t kKeysymLeft = 0xFF51;
constexpr uint32_t kKeysymRight = 0xFF53;
constexpr uint32_t kKeysymEnd = 0xFF57;
constexpr uint32_t kKeysymDelete = 0xFFFF;
constexpr uint32_t kKeysymKeypadHome = 0xFF95;
constexpr uint32_t kKeysymKeypadLeft = 0xFF96;
constexpr uint32_t kKeysymKeypadRight = 0xFF98;
constexpr uint32_t kKeysymKeypadEnd = 0xFF9C;
constexpr uint32_t kKeysymKeypadDelete = 0xFF9F;

// SDL text input: the desktop's input method works behind the library, which passes on the
// composition and the committed text only.
class LibraryInputMethod : public InputMethodSource {
  public:
    // Gives key input back only if this source still holds it, so a source that was never
    // activated leaves the library's state alone.
    ~LibraryInputMethod() override {
        if (active_) gamelib::SetKeyInputActive(false);
    }
    const char* Name() const override { return "library"; }
    // Unlike the IBus source, a repeated call is not skipped: every call passes the state on and
    // clears the composition and the queued input.
    void SetActive(bool active) override {
        active_ = active;
        gamelib::SetKeyInputActive(active, true);
        composition_ = Composition();
        typed_.Clear();
    }
    bool IsActive() const override { return active_; }
    // The composition is rebuilt from scratch each update out of the library's current state, so
    // nothing from an earlier frame lingers.
    void Update() override {
        if (!active_) return;
        composition_ = Composition();
        composition_.text = gamelib::GetImeComposition();
        const int size = int(composition_.text.size());
        // Cursor and selection are clamped into the text: with size 5, cursor 3 and selection 4,
        // the selection becomes min(4, 5 - 3) = 2; a negative cursor becomes 0.
        const int cursor = std::min(std::max(gamelib::GetImeCursor(), 0), size);
        const int selected = std::min(std::max(gamelib::GetImeSelectionLength(), 0), size - cursor);
        composition_.cursor = cursor;
        if (size > 0) {
            // The selected part is the clause being converted; what lies around it are clauses
            // of their own.
            if (selected > 0) {
                // Example: size 6, cursor 2, selection 3 gives the clauses {0,2}, {2,3}, {5,1},
                // with selectedClause 1.
                if (cursor > 0) composition_.clauses.push_back({0, cursor});
                composition_.selectedClause = int(composition_.clauses.size());
                composition_.clauses.push_back({cursor, selected});
                if (cursor + selected < size)
                    composition_.clauses.push_back({cursor + selected, size - cursor - selected});
            } else {
                // Without a selection the whole text is one clause, and selectedClause keeps its
                // value from the reset above.
                composition_.clauses.push_back({0, size});
            }
        }
        gamelib::TextKeyEvent key;
        // Committed text is queued whether the event is a press or a release; editing keys count
        // only on a press. Any other key is dropped here, since the library already turns typing
        // into committed text.
        while (gamelib::TakeTextKeyEvent(&key)) {
            EditKeyPress press;
            if (key.committed)
                typed_.AddText(key.text);
            else if (!key.released && EditKeyOfKeysym(key.keysym, key.modifiers, &press))
                typed_.AddKey(press);
        }
    }
    const Composition& GetComposition() const override { return composition_; }
    std::vector<Typed> TakeTyped() override { return typed_.Take(); }
    // The library's input method shows its own list; there is nothing to move from here.
    void Navigate(NavigateKey, int) override {}
    void SetCaretRect(int x, int y, int w, int h) override {
        gamelib::SetTextInputRect(x, y, w, h);
    }

  private:
    bool active_ = false;
    Composition composition_;
    TypedQueue typed_;
};

}  // namespace

// Empty text adds nothing. "ab" then "c" becomes one entry "abc", but "ab", Left, "c" stays three
// entries, so the order of text and keys is kept.
void TypedQueue::AddText(const std::u16string& text) {
    if (text.empty()) return;
    // Text after text is one piece.
    if (!typed_.empty() && !typed_.back().IsKey())
        typed_.back().text += text;
    else
        typed_.push_back(Typed{text, EditKeyPress()});
}

// Keys are never merged: each press is an entry of its own.
void TypedQueue::AddKey(const EditKeyPress& key) {
    typed_.push_back(Typed{std::u16string(), key});
}

// Swapping hands over everything in arrival order and leaves the queue empty for the next update.
std::vector<Typed> TypedQueue::Take() {
    std::vector<Typed> taken;
    taken.swap(typed_);
    return taken;
}

// Shift is written on every call, and the key is written for 'a' and 'v' even when the result is
// false, so callers must go by the result alone. Ctrl+A and Ctrl+V count only with Control held;
// the other keys count with or without it.
bool EditKeyOfKeysym(uint32_t keysym, uint32_t modifiers, EditKeyPress* out) {
    const bool control = (modifiers & gamelib::kTextModControl) != 0;
    out->shift = (modifiers & gamelib::kTextModShift) != 0;
    switch (keysym) {
        case kKeysymLeft:
        case kKeysymKeypadLeft:
            out->key = EditKey::Left;
            return true;
        case kKeysymRight:
        case kKeysymKeypadRight:
            out->key = EditKey::Right;
            return true;
        case kKeysymHome:
        case kKeysymKeypadHome:
            out->key = EditKey::Home;
            return true;
        case kKeysymEnd:
        case kKeysymKeypadEnd:
            out->key = EditKey::End;
            return true;
        case kKeysymBackspace:
            out->key = EditKey::Backspace;
            return true;
        case kKeysymDelete:
        case kKeysymKeypadDelete:
            out->key = EditKey::Delete;
            return true;
        case 'a':
        case 'A':
            out->key = EditKey::SelectAll;
            return control;
        case 'v':
        case 'V':
            out->key = EditKey::Paste;
            return control;
        default:
            return false;
    }
}

std::unique_ptr<InputMethodSource> OpenLibraryInputMethod() {
    return std::make_unique<LibraryInputMethod>();
}

// IBus is tried only on the Window backend, and only when its library loads and connects.
// Otherwise the library's own input method is returned, so the result is never null.
std::unique_ptr<InputMethodSource> OpenInputMethod() {
    if (gamelib::GetBackend() == gamelib::Backend::Window) {
        if (auto ibus = OpenIBusInputMethod()) return ibus;
    }
    return OpenLibraryInputMethod();
}

}  // namespace halvenne::platform
