// The input method behind the name field: the composition with its clauses, the candidate list,
// committed text and the editing keys it leaves alone, from one of three sources.
//
// Sources:
// - the desktop's IBus service (GNOME's default; fcitx5 answers the same interface), driven
//   through an input context of the game's own: it gives everything, clauses and candidates too;
// - the library's own input method (SDL text input), when no IBus service answers: the
//   composition, its cursor and its selected part as one selected clause, no candidates (the
//   desktop shows its own list beside the caret);
// - a scripted source for tests.
//
// Keys reach a source only while it is active (a name field is being typed in), so outside the
// field every key belongs to the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvenne::platform {

// A clause of the composition, in UTF-16 units.
struct Clause {
    int start = 0;
    int length = 0;
};

// What the input method is converting; no text means no composition is open.
struct Composition {
    std::u16string text;
    int cursor = 0;  // UTF-16 units into the text
    std::vector<Clause> clauses;
    int selectedClause = -1;
    std::vector<std::u16string> candidates;
    int selectedCandidate = -1;
};

// The keys a field may press on the input method's behalf, to move its selection.
enum class NavigateKey { Enter, Left, Right, Space, Up, Down };

// Editing keys the input method left to the line editor.
enum class EditKey { Left, Right, Home, End, Backspace, Delete, SelectAll, Paste };
struct EditKeyPress {
    EditKey key = EditKey::Left;
    bool shift = false;  // extends the selection
};

class InputMethodSource {
  public:
    virtual ~InputMethodSource() = default;

    // A short name for messages ("ibus", "library", "scripted").
    virtual const char* Name() const = 0;
    // Starts or ends taking the keyboard for a field; ending closes any open composition
    // without committing it and forgets what was not taken.
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    // Once per update, before the game reads its keys: takes the field's key events, hands
    // them to the input method and gathers what it answered.
    virtual void Update() = 0;
    virtual const Composition& GetComposition() const = 0;
    bool IsComposing() const { return !GetComposition().text.empty(); }
    // Text committed since the last call, typed characters included.
    virtual std::u16string TakeCommitted() = 0;
    // Editing keys the input method did not take since the last call.
    virtual std::vector<EditKeyPress> TakeEditKeys() = 0;
    // Presses a key on the input method count times, as if typed into the field.
    virtual void Navigate(NavigateKey key, int count) = 0;
    // Where the field's caret is, in nominal window pixels, for popups the desktop shows.
    virtual void SetCaretRect(int x, int y, int w, int h) = 0;
};

// What a source has gathered, handed over and forgotten.
template <typename Held>
Held TakeAll(Held& held) {
    Held taken;
    taken.swap(held);
    return taken;
}

// The desktop's input method for the game's window: IBus when its service answers, else the
// library's own. The windowless (headless) library gets the library's own, so tests never
// reach a desktop service.
std::unique_ptr<InputMethodSource> OpenInputMethod();
// The library's own input method (SDL text input).
std::unique_ptr<InputMethodSource> OpenLibraryInputMethod();
// IBus at its usual address (or $IBUS_ADDRESS); null when no service answers.
std::unique_ptr<InputMethodSource> OpenIBusInputMethod();

// An editing key of an X11 keysym with its modifier mask (the game library's text-key bits);
// false for a key that is no editing key.
bool EditKeyOfKeysym(uint32_t keysym, uint32_t modifiers, EditKeyPress* out);

}  // namespace halvenne::platform
