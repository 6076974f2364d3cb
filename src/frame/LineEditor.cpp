// The line editor's text, caret, selection and editing keys.
#include "frame/LineEditor.h"

#include <algorithm>

#include "gamelib/Input.h"
#include "gamelib/Utf.h"

namespace halvenne {
namespace {

// The one editor that takes input, shared by all editors and not owned by any. DeactivateAll
// clears it, and so does the active editor's own destructor.
LineEditor* g_activeEditor = nullptr;

// Tested one UTF-16 unit at a time. Surrogates lie at 0xD800 and above, so both halves of a pair
// always pass.
bool Unwanted(char16_t c) {
    // C0 and C1 controls (line breaks and tabs among them), DEL, and the line and paragraph
    // separators.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

}  // namespace

// A negative maximum becomes 0, and such an editor holds no text.
LineEditor::LineEditor(int maxLength) : maxLength_(std::max(0, maxLength)) {}

LineEditor::~LineEditor() {
    if (g_activeEditor == this) g_activeEditor = nullptr;
}

std::u16string LineEditor::Clean(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text)
        if (!Unwanted(c)) out += c;
    return out;
}

// Cut by characters, not UTF-16 units: "a" plus an emoji plus "b" with maxLength 2 keeps "a" and
// the emoji, which are three units.
std::u16string LineEditor::Fit(const std::u16string& text, int maxLength) {
    std::u32string characters = gamelib::Utf16ToCodePoints(Clean(text));
    if (characters.size() > size_t(std::max(0, maxLength)))
        characters.resize(size_t(std::max(0, maxLength)));
    return gamelib::CodePointsToUtf16(characters);
}

void LineEditor::SetText(const std::u16string& text) {
    text_ = gamelib::Utf16ToCodePoints(Clean(text));
    if (int(text_.size()) > maxLength_) text_.resize(size_t(maxLength_));
    cursor_ = int(text_.size());
    selStart_ = selEnd_ = -1;
}

std::u16string LineEditor::Text() const {
    return gamelib::CodePointsToUtf16(text_);
}

std::u16string LineEditor::Prefix(int n) const {
    return gamelib::CodePointsToUtf16(
        std::u32string_view(text_).substr(0, size_t(std::clamp(n, 0, Length()))));
}

void LineEditor::SetCursor(int position) {
    cursor_ = std::clamp(position, 0, Length());
}

void LineEditor::GetSelection(int* start, int* end) const {
    *start = selStart_;
    *end = selEnd_;
}

// A negative end clears the selection. The ends are clamped to the length but not put in order,
// and equal ends count as no selection.
void LineEditor::SetSelection(int start, int end) {
    if (start < 0 || end < 0) {
        selStart_ = selEnd_ = -1;
        return;
    }
    selStart_ = std::min(start, Length());
    selEnd_ = std::min(end, Length());
}

// Callers check HasSelection first, so both ends are 0 or more.
void LineEditor::DeleteSelection() {
    const int a = std::min(selStart_, selEnd_), b = std::max(selStart_, selEnd_);
    text_.erase(size_t(a), size_t(b - a));
    cursor_ = a;
    selStart_ = selEnd_ = -1;
}

// Text that cleans to nothing changes nothing, the selection included. The selection is deleted
// first, which frees room: with maximum 8 and 6 characters, inserting "abcd" with no selection
// adds only "ab".
void LineEditor::Insert(const std::u16string& text) {
    std::u32string add = gamelib::Utf16ToCodePoints(Clean(text));
    if (add.empty()) return;
    if (HasSelection()) DeleteSelection();
    selStart_ = selEnd_ = -1;
    const size_t room = size_t(std::max(0, maxLength_ - Length()));
    if (add.size() > room) add.resize(room);
    text_.insert(size_t(cursor_), add);
    cursor_ += int(add.size());
}

void LineEditor::MoveCaret(int position, bool extend) {
    position = std::clamp(position, 0, Length());
    if (extend) {
        // The first extension anchors the selection at the old caret; later ones move only its far
        // end.
        if (selStart_ < 0) selStart_ = cursor_;
        selEnd_ = position;
    } else {
        selStart_ = selEnd_ = -1;
    }
    cursor_ = position;
}

void LineEditor::ApplyEditKey(const platform::EditKeyPress& press) {
    using platform::EditKey;
    switch (press.key) {
        case EditKey::Left:
            // A plain Left on a selection collapses it to its left end instead of moving one step
            // past it.
            if (HasSelection() && !press.shift)
                MoveCaret(std::min(selStart_, selEnd_), false);
            else
                MoveCaret(cursor_ - 1, press.shift);
            break;
        case EditKey::Right:
            if (HasSelection() && !press.shift)
                MoveCaret(std::max(selStart_, selEnd_), false);
            else
                MoveCaret(cursor_ + 1, press.shift);
            break;
        case EditKey::Home:
            MoveCaret(0, press.shift);
            break;
        case EditKey::End:
            MoveCaret(Length(), press.shift);
            break;
        case EditKey::Backspace:
            if (HasSelection()) {
                DeleteSelection();
            } else if (cursor_ > 0) {
                // Erases one character, so a surrogate pair goes at once.
                text_.erase(size_t(cursor_ - 1), 1);
                --cursor_;
            }
            break;
        case EditKey::Delete:
            if (HasSelection())
                DeleteSelection();
            else if (cursor_ < Length())
                text_.erase(size_t(cursor_), 1);
            break;
        case EditKey::SelectAll:
            selStart_ = 0;
            selEnd_ = Length();
            cursor_ = Length();
            break;
        case EditKey::Paste:
            // Goes through Insert, so pasted text is cleaned and cut like typed text.
            Insert(gamelib::GetClipboardText());
            break;
    }
}

LineEditor* LineEditor::Active() {
    return g_activeEditor;
}

void LineEditor::Activate() {
    // The editor that was active before is replaced without being told.
    g_activeEditor = this;
}

void LineEditor::DeactivateAll() {
    g_activeEditor = nullptr;
}

}  // namespace halvenne
