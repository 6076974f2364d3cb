// The scripted input method's list, clauses and commits.
#include "platform/ScriptedInputMethod.h"

#include "gamelib/Input.h"

namespace halvenne::platform {
namespace {

// The game's key codes of the keys an input method acts on.
constexpr int kKeySpace = 0x39;

}  // namespace

// The keyboard is given back only if the source still holds it; SetActive(false) has already done
// so otherwise.
ScriptedInputMethod::~ScriptedInputMethod() {
    if (active_) gamelib::SetKeyInputActive(false);
}

void ScriptedInputMethod::SetActive(bool active) {
    // The library is told only on a change, so a repeated SetActive(true) does not restart key
    // input; ending drops the composition and the queued typing without committing either.
    if (active != active_) gamelib::SetKeyInputActive(active, false);
    active_ = active;
    if (!active) {
        composition_ = Composition();
        typed_.Clear();
    }
}

void ScriptedInputMethod::Update() {
    gamelib::TextKeyEvent key;
    while (gamelib::TakeTextKeyEvent(&key)) {
        // Every event is taken from the library's queue, but only presses made while active with a
        // composition open are swallowed and acted on, so with no composition every key stays the
        // game's.
        if (!active_ || key.released || !IsComposing()) continue;
        gamelib::SwallowKey(key.gameKey);
        // Records each key this source swallowed, in order, for tests to check.
        takenKeys.push_back(key.gameKey);
        switch (key.gameKey) {
            // Escape closes the composition without committing anything.
            case gamelib::kKeyEscape:
                composition_ = Composition();
                break;
            case gamelib::kKeyReturn:
            case gamelib::kKeyNumpadEnter:
                Move(NavigateKey::Enter, 1);
                break;
            case gamelib::kKeyUp:
                Move(NavigateKey::Up, 1);
                break;
            case gamelib::kKeyDown:
                Move(NavigateKey::Down, 1);
                break;
            case gamelib::kKeyLeft:
                Move(NavigateKey::Left, 1);
                break;
            case gamelib::kKeyRight:
                Move(NavigateKey::Right, 1);
                break;
            case kKeySpace:
                Move(NavigateKey::Space, 1);
                break;
            default:
                break;
        }
    }
}

std::vector<Typed> ScriptedInputMethod::TakeTyped() {
    return typed_.Take();
}

void ScriptedInputMethod::Navigate(NavigateKey key, int count) {
    if (!active_) return;
    // Each navigation a field asks for is recorded with its count, then handled as typed keys are.
    navigations.emplace_back(key, count);
    Move(key, count);
}

void ScriptedInputMethod::Move(NavigateKey key, int count) {
    Composition& c = composition_;
    const int n = int(c.candidates.size());
    switch (key) {
        case NavigateKey::Up:
        case NavigateKey::Down:
            if (n == 0 || c.selectedCandidate < 0) break;
            // Up and Down wrap around the list: with 5 candidates, candidate 1 moved Up by 3 gives
            // ((1-3)%5+5)%5 = 3.
            c.selectedCandidate =
                ((c.selectedCandidate + (key == NavigateKey::Down ? count : -count)) % n + n) % n;
            break;
        case NavigateKey::Left:
        case NavigateKey::Right: {
            const int clauses = int(c.clauses.size());
            if (clauses == 0) break;
            // Left and Right clamp at the first and last clause rather than wrapping: from clause
            // 1 of 3, Right by 5 stops at 2, and -1 moved Right by 1 becomes 0.
            int s = c.selectedClause + (key == NavigateKey::Right ? count : -count);
            c.selectedClause = s < 0 ? 0 : s >= clauses ? clauses - 1 : s;
            break;
        }
        case NavigateKey::Enter: {
            if (c.text.empty()) break;
            std::u16string text = c.text;
            // Only with both a clause and a candidate selected and in range does the candidate
            // replace that clause: text "abcd", clause {1,2}, candidate "X" commits "aXd";
            // otherwise the text is committed as it stands.
            if (c.selectedClause >= 0 && c.selectedClause < int(c.clauses.size()) &&
                c.selectedCandidate >= 0 && c.selectedCandidate < n) {
                const Clause& clause = c.clauses[c.selectedClause];
                text.replace(size_t(clause.start), size_t(clause.length),
                             c.candidates[c.selectedCandidate]);
            }
            typed_.AddText(text);
            composition_ = Composition();
            break;
        }
        case NavigateKey::Space:
            break;
    }
}

// The caret rectangle is only stored, for tests to read.
void ScriptedInputMethod::SetCaretRect(int x, int y, int w, int h) {
    caretX = x;
    caretY = y;
    caretW = w;
    caretH = h;
}

// Scripted changes are dropped while inactive, as keys reach a source only while it is active.
void ScriptedInputMethod::Compose(const Composition& composition) {
    if (active_) composition_ = composition;
}

void ScriptedInputMethod::Type(const std::u16string& text) {
    if (active_) typed_.AddText(text);
}

void ScriptedInputMethod::PressEditKey(EditKey key, bool shift) {
    if (active_) typed_.AddKey({key, shift});
}

}  // namespace halvenne::platform
