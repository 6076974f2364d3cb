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

// One thing the input method handed over for the field: text it committed (typed characters
// too), or an editing key it left alone.
struct Typed {
    std::u16string text;  // empty for an editing key
    EditKeyPress key;     // the editing key, when there is no text
    bool IsKey() const { return text.empty(); }
};

// What a source has gathered for the field, in the order the player typed it: a select-all
// followed by letters must reach the field in that order, or it would select the letters too
// and keep what it was meant to replace.
class TypedQueue {
  public:
    void AddText(const std::u16string& text);
    void AddKey(const EditKeyPress& key);
    // Everything gathered, handed over and forgotten.
    std::vector<Typed> Take();
    void Clear() { typed_.clear(); }

  private:
    std::vector<Typed> typed_;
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
    // Text committed (typed characters included) and editing keys the input method did not
    // take, since the last call, in the order they were typed.
    virtual std::vector<Typed> TakeTyped() = 0;
    // Presses a key on the input method count times, as if typed into the field.
    virtual void Navigate(NavigateKey key, int count) = 0;
    // Where the field's caret is, in nominal window pixels, for popups the desktop shows.
    virtual void SetCaretRect(int x, int y, int w, int h) = 0;
};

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
