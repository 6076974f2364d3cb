// The game's own one-line text editor, which a name field types into: the text with a caret and
// a selection, fed with what the input method commits and the editing keys it leaves alone.
//
// Contracts:
// - Positions (caret, selection ends, lengths) count characters, not UTF-16 units, so no cut
//   or caret ever splits a surrogate pair.
// - The text never holds more than its maximum length, a line break, a tab or any other C0 or
//   C1 control character, nor U+2028 or U+2029: names are stored one per line, and no typed,
//   committed or pasted text may break such a file. Text that does not fit is left out.
// - At most one editor is active (takes the input) at a time; no new lines, no cancel.
#pragma once

#include <string>

#include "platform/InputMethod.h"

namespace halvenne {

class LineEditor {
  public:
    explicit LineEditor(int maxLength);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Replaces the text (cleaned and cut to the maximum); the caret goes to its end and the
    // selection is cleared.
    void SetText(const std::u16string& text);
    std::u16string Text() const;
    // The first n characters of the text as UTF-16.
    std::u16string Prefix(int n) const;
    int Length() const { return int(text_.size()); }
    int maxLength() const { return maxLength_; }

    int Cursor() const { return cursor_; }
    // Clamped to 0..Length().
    void SetCursor(int position);
    // The selection's two ends (either order); -1, -1 for none.
    void GetSelection(int* start, int* end) const;
    void SetSelection(int start, int end);

    // Typed text at the caret, replacing the selection; what does not fit is left out.
    void Insert(const std::u16string& text);
    void ApplyEditKey(const platform::EditKeyPress& press);

    // The one active editor, or null.
    static LineEditor* Active();
    void Activate();
    static void DeactivateAll();
    bool IsActive() const { return Active() == this; }

    // The text without control characters and line or paragraph separators.
    static std::u16string Clean(const std::u16string& text);
    // The text as an editor of that maximum length would hold it: cleaned, then cut to its
    // first maxLength characters.
    static std::u16string Fit(const std::u16string& text, int maxLength);

  private:
    bool HasSelection() const { return selStart_ >= 0 && selStart_ != selEnd_; }
    void DeleteSelection();
    void MoveCaret(int position, bool extend);

    int maxLength_;
    std::u32string text_;
    int cursor_ = 0;
    int selStart_ = -1;
    int selEnd_ = -1;
};

}  // namespace halvenne
