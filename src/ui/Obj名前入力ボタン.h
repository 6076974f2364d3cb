// The name field: a box in which the player types a name of at most 9 characters, with the
// input method's composition, its clauses and an in-game candidate list drawn by the field
// itself; clicks on the list and on its ⇦ Enter⏎ ⇨ buttons become key presses on the input
// method.
#pragma once

#include <string>
#include <vector>

#include "frame/AbsObjButton.h"
#include "frame/CoupleData.h"
#include "frame/LineEditor.h"
#include "gamelib/UniqueHandle.h"
#include "platform/InputMethod.h"

namespace halvenne {

class Obj名前入力ボタン : public AbsObjButton {
  public:
    // Every field sits at the same place, so only one may be shown at a time.
    static constexpr int kX = 182, kY = 190;
    static constexpr int kNameLength = kNameFieldLength;
    // The line editor holds one character more, which the next update cuts.
    static constexpr int kEditorLength = 10;
    static constexpr int kListRows = 11;
    static constexpr int kRowHeight = 18;
    // The drawn scroll track, and the track the thumb's drag is measured against.
    static constexpr int kThumbTrack = 198;
    static constexpr int kDragTrack = 202;

    // The text starts as the default name, caret at its end (9 at most).
    Obj名前入力ボタン(int id, const std::u16string& defaultName, const std::u16string& caption,
                      int eventCode, AbsControlWindow* owner, bool enabled = true);
    ~Obj名前入力ボタン() override;

    // Starts typing when the field becomes selected or pushed; ends it when another control
    // holds the keyboard cursor or the mouse while no composition is open and the left button
    // is up. While typing: cuts the text to 9 characters, follows the caret, the selection and
    // the composition, and handles the mouse.
    void Update() override;
    void Draw() override;
    // Starts typing at once, as a screen that has just appeared does: a pointer left resting on
    // another control (the button that brought the screen) takes the typing away only once it
    // moves.
    void StartTypingAtOnce();
    // The name: the default name when the text is empty, every "\" shown and kept as "＼",
    // at most 9 characters.
    std::u16string GetName();

    // Candidate-window geometry of the current layout: its left reference S, the thumb's
    // offset and length.
    int CandidateLeft() const;
    int ThumbOffset() const;
    int ThumbLength() const;

    LineEditor editor{kEditorLength};
    std::u16string defaultName;
    std::u16string caption;
    int captionWidth = 0;
    gamelib::SharedPicture box;
    gamelib::SharedPicture shadow;
    int caret = 0;
    int caretX = 0;
    int selectionStart = -1, selectionEnd = -1;
    int blink = 0;
    int dragAnchor = -1;

    // The composition of this update (none while no composition is open).
    bool imeOpen = false;
    platform::Composition ime;
    int compositionCursorX = 0;
    std::vector<int> clauseX, clauseWidth;
    int selectedClauseX = 0, selectedClauseWidth = 0;
    int windowShift = 0;
    int pageTop = 0;
    bool thumbDragging = false;
    int dragCandidate = -1;
    int thumbY = 0;
    int lastMouseY = 0;
    int wheelCandidate = -1;
    int wheelAmount = 0;

  private:
    void LayoutIme();
    void HandleMouse();
    // Queues presses of a key on the input method, only while none of that key is pending.
    static void Queue(int pendingKey, int count);
    void ClickCandidateRow(int y);
    // The character boundary nearest to x by the midpoint rule.
    int BoundaryAt(int x) const;
    int TextWidth(int characters) const;
    void DrawTextAndIme();
    void DrawCandidateWindow() const;
    void TellCaretPlace();

    int caretRectX_ = -1, caretRectY_ = -1;
    // Where the pointer rested when typing started at once; it counts until the pointer moves.
    bool pointerResting_ = false;
    int restX_ = 0, restY_ = 0;
};

}  // namespace halvenne
