// The name field's typing, composition layout, mouse handling and drawing.
#include "ui/Obj名前入力ボタン.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/AbsControlWindow.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/TextInputState.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {
namespace {

constexpr FontId kTextFont = 2;
constexpr FontId kCaptionFont = 3;
constexpr FontId kListFont = 4;
// The blink advances 4 per update and wraps once past 90: 0, 4, …, 88, then 92 becomes 0. That is
// 23 steps per cycle.
constexpr int kBlinkStep = 4;
constexpr int kBlinkEnd = 90;
// More presses than this never reach the target (a row past the last candidate).
constexpr int kMaxSteps = 999;
// Candidates this long are shown cut.
constexpr int kLongCandidate = 10;
// A candidate that is cut keeps this many characters before the "...".
constexpr int kCutCandidate = 7;

constexpr uint32_t kNameColour = gamelib::MakeColor(212, 91, 152);
constexpr uint32_t kSelectionColour = gamelib::MakeColor(255, 192, 224);
constexpr uint32_t kSelectedClauseColour = gamelib::MakeColor(255, 134, 196);
constexpr uint32_t kClauseColour = gamelib::MakeColor(200, 200, 200);
constexpr uint32_t kWhite = gamelib::MakeColor(255, 255, 255);
constexpr uint32_t kBlack = gamelib::MakeColor(0, 0, 0);

// The three buttons under the list: left edge and width from S, label, key.
struct ListButton {
    int left, width;
    const char16_t* label;
    int pendingKey;
};
// Offsets are from S. The three buttons span 63–87, 88–166 and 168–191, each right edge exclusive.
constexpr ListButton kListButtons[] = {
    {63, 24, u"⇦", kPendingLeft},
    {88, 79, u"Enter⏎", kPendingEnter},
    {168, 24, u"⇨", kPendingRight},
};
// Rows of the three buttons, measured from kY.
constexpr int kButtonTop = 297, kButtonBottom = 317;

// The inside of the box's border, from the box's origin: a composition too long for the line is
// cut there rather than drawn over the border and the screen beside it.
constexpr int kInsideLeft = 3, kInsideTop = 26, kInsideRight = 435, kInsideBottom = 135;

// An empty string is measured as 0 without asking the font library.
int Width(const std::u16string& text) {
    return text.empty() ? 0 : gamelib::GetStringWidth(text, GetFontHandle(kTextFont));
}

// A candidate of 10 or more characters is shown as its first 7 and "...".
std::u16string ShownCandidate(const std::u16string& text) {
    // Each entry is the unit index where a character starts. A low surrogate following another
    // unit belongs to the pair before it, so a surrogate pair counts once.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= 0xDC00 && text[i] < 0xE000 && i > 0)) starts.push_back(i);
    // With 10 characters, starts has 10 entries. starts[7] is where the eighth character begins,
    // so the substring keeps exactly the first 7 characters.
    if (int(starts.size()) < kLongCandidate) return text;
    return text.substr(0, starts[kCutCandidate]) + u"...";
}

std::u16string NumberText(int n) {
    std::u16string text;
    // std::to_string gives ASCII digits, and each one widens to the same UTF-16 unit.
    for (char c : std::to_string(n)) text += char16_t(c);
    return text;
}

ScreenPoint MousePoint() {
    // The cursor's position, converted into work-screen coordinates, the same space the layout
    // uses.
    return ToLogicalPoint(ScreenPoint{g_mouseCursor.x, g_mouseCursor.y});
}

bool Inside(const ScreenPoint& p, int left, int top, int right, int bottom) {
    // Half-open: a point on the right or bottom edge is outside.
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

}  // namespace

// The base hit area spans the box's 438-pixel width and starts 23 pixels below the box's top at kY
// (213 − 190), where Draw's highlight starts.
Obj名前入力ボタン::Obj名前入力ボタン(int id, const std::u16string& defaultName,
                                     const std::u16string& caption, int eventCode,
                                     AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, 182, 213, 620, 305, eventCode, owner, enabled),
      defaultName(defaultName),
      caption(caption),
      box(GetCachedImage("data/img/inputnamebox.png")),
      shadow(GetCachedImage("data/img/inputnameboxshadow.png")) {
    editor.SetText(defaultName);
    captionWidth = gamelib::GetStringWidth(caption, GetFontHandle(kCaptionFont));
    // The caret starts at the text's end, but never past the 9 characters the field keeps.
    caret = std::min(editor.Length(), kNameLength);
    editor.SetCursor(caret);
    caretX = TextWidth(caret);
}

Obj名前入力ボタン::~Obj名前入力ボタン() {
    // This stops typing only if this field's editor is the active one. An inactive field leaves
    // the input state alone.
    if (editor.IsActive() && g_textInputState) g_textInputState->StopTyping();
}

int Obj名前入力ボタン::TextWidth(int characters) const {
    return Width(editor.Prefix(characters));
}

int Obj名前入力ボタン::CandidateLeft() const {
    // S moves with the caret, with the selected clause inside the composition, and with
    // windowShift, which keeps the list on screen.
    return kX + caretX + windowShift + selectedClauseX;
}

int Obj名前入力ボタン::ThumbOffset() const {
    const int n = int(ime.candidates.size());
    // The thumb's offset and length scale the 198-pixel track by the visible share. With 22
    // candidates and pageTop 11, the offset is 198·11/22 = 99, and the length is 198·11/22 = 99.
    return n == 0 ? 0 : int(float(kThumbTrack) * float(pageTop) / float(n));
}

int Obj名前入力ボタン::ThumbLength() const {
    const int n = int(ime.candidates.size());
    return n == 0 ? 0 : int(float(kThumbTrack) * float(kListRows) / float(n));
}

void Obj名前入力ボタン::Update() {
    // The state before the base update, kept so that only a change of state starts typing.
    const int before = state;
    AbsObjButton::Update();
    if (!g_textInputState) return;

    // Typing starts on a change to a non-idle state, not on every selected update. A field still
    // selected after typing stopped does not take the keyboard back at once.
    if (state != kButtonIdle && state != before && !editor.IsActive()) {
        pointerResting_ = false;
        g_textInputState->StartTyping(editor);
    }
    // The resting pointer stops counting as resting as soon as it moves from where it was
    // recorded.
    if (pointerResting_ && (g_mouseCursor.x != restX_ || g_mouseCursor.y != restY_))
        pointerResting_ = false;

    if (state == kButtonIdle && editor.IsActive()) {
        int cell = -1;
        // A control under a pointer that has not moved since typing started at once did not
        // take the keyboard: the player has not pointed at it yet.
        const bool elsewhere = (owner && owner->cursor.column != -1 && owner->cursor.row != -1 &&
                                owner->cursor.CellId(&cell) && cell != -1) ||
                               (HoveredButtonId != -1 && !pointerResting_);
        const bool buttonUp = !g_mouseState || g_mouseState->Held(gamelib::kMouseLeft) == 0;
        // A composition in progress or a held left button keeps typing going, so a drag or an
        // unfinished conversion is not cut off.
        if (elsewhere && !ImeComposing() && buttonUp) g_textInputState->StopTyping();
    }

    if (!editor.IsActive()) {
        // With no active editor there is no composition and no resting pointer, and none of the
        // layout below runs.
        imeOpen = false;
        pointerResting_ = false;
        return;
    }

    caret = editor.Cursor();
    // The editor holds 10 characters, and the field keeps 9. The caret is clamped first, so the
    // SetCursor after the text is cut restores a valid position.
    if (caret > kNameLength) {
        caret = kNameLength;
        editor.SetCursor(caret);
    }
    if (editor.Length() > kNameLength) {
        editor.SetText(editor.Prefix(kNameLength));
        editor.SetCursor(caret);
    }

    const platform::Composition* composition = g_textInputState->Composition();
    imeOpen = composition != nullptr;
    // The composition is copied each update. With none open, the default composition leaves no
    // clauses or candidates for LayoutIme and Draw to use.
    if (imeOpen)
        ime = *composition;
    else
        ime = platform::Composition();
    caretX = TextWidth(caret);
    editor.GetSelection(&selectionStart, &selectionEnd);

    blink += kBlinkStep;
    if (blink > kBlinkEnd) blink = 0;

    // Order matters. HandleMouse uses the geometry LayoutIme just computed, and TellCaretPlace
    // uses caretX and the composition cursor of this update.
    LayoutIme();
    HandleMouse();
    TellCaretPlace();
}

void Obj名前入力ボタン::StartTypingAtOnce() {
    if (!g_textInputState) return;
    if (!editor.IsActive()) g_textInputState->StartTyping(editor);
    // The pointer's position is recorded so Update can tell when it first moves.
    pointerResting_ = true;
    restX_ = g_mouseCursor.x;
    restY_ = g_mouseCursor.y;
}

void Obj名前入力ボタン::LayoutIme() {
    if (!imeOpen) return;
    const int n = int(ime.candidates.size());
    const int c = ime.selectedCandidate;
    compositionCursorX =
        Width(ime.text.substr(0, size_t(std::clamp(ime.cursor, 0, int(ime.text.size())))));
    windowShift = 0;
    selectedClauseX = 0;
    selectedClauseWidth = 0;

    // A thumb drag or a wheel scroll belongs to the candidate that was selected when it began.
    // Once the input method selects another candidate, it is dropped.
    if (dragCandidate != c) {
        dragCandidate = -1;
        thumbY = 0;
        lastMouseY = 0;
    }
    if (wheelCandidate != c) wheelCandidate = -1;

    if (n != 0) {
        // The page top never goes past the last full page, nor below 0 (short lists have
        // no pages to scroll).
        const int lastTop = std::max(0, n - kListRows);
        if (dragCandidate != -1 && ThumbLength() != 0) {
            // The thumb's top is measured from kY + 95 along a 202-pixel track and scaled to the
            // list. With n = 22 and thumbY = kY + 95 + 101, that is 101/202·22 = 11, so pageTop is
            // 11, the last full page.
            const float at = float(thumbY - kY - 95) / float(kDragTrack) * float(n);
            pageTop = std::clamp(int(at), 0, lastTop);
        } else if (wheelCandidate != -1 && ThumbLength() != 0) {
            // A positive wheel amount lowers pageTop, which shows earlier candidates. The amount
            // is used once, then cleared.
            pageTop = std::clamp(pageTop - wheelAmount, 0, lastTop);
            wheelAmount = 0;
        } else if (ime.selectedClause != -1) {
            // With no drag or wheel, the page follows the selection. It jumps up so the selected
            // candidate is the top row, or down so it is the bottom row. With pageTop 0 and c =
            // 12, pageTop becomes 12 − 10 = 2, which shows rows 2 to 12.
            if (c <= pageTop)
                pageTop = std::clamp(c, 0, n - 1);
            else if (c > pageTop + kListRows - 1)
                pageTop = std::min(n - 1, std::max(0, c - (kListRows - 1)));
        }
    }

    const size_t clauses = ime.clauses.size();
    // The per-clause arrays only grow. Entries past the current clause count stay stale, but
    // nothing reads them.
    if (clauseX.size() < clauses) clauseX.resize(clauses);
    if (clauseWidth.size() < clauses) clauseWidth.resize(clauses);
    for (size_t i = 0; i < clauses; ++i) {
        const platform::Clause& clause = ime.clauses[i];
        const size_t start = size_t(std::clamp(clause.start, 0, int(ime.text.size())));
        // Clause start and length are clamped into the composition text, so substr never goes past
        // its end.
        const size_t length = size_t(std::clamp(clause.length, 0, int(ime.text.size() - start)));
        clauseX[i] = Width(ime.text.substr(0, start));
        clauseWidth[i] = Width(ime.text.substr(start, length));
        if (int(i) == ime.selectedClause) {
            selectedClauseX = clauseX[i];
            selectedClauseWidth = clauseWidth[i];
        }
    }

    // The candidate window's frame ends at the screen's right edge at the furthest.
    if (kX + caretX + selectedClauseX + 213 > gamelib::kWorkScreenWidth)
        windowShift = gamelib::kWorkScreenWidth - 213 - caretX - selectedClauseX - kX;
}

void Obj名前入力ボタン::Queue(int pendingKey, int count) {
    // Counts outside 1–999 are ignored, and an amount already pending is never overwritten. A
    // second click before the first is consumed adds nothing.
    if (!g_textInputState || count <= 0 || count > kMaxSteps) return;
    int& pending = g_textInputState->pendingKeys[pendingKey];
    if (pending == 0) pending = count;
}

void Obj名前入力ボタン::ClickCandidateRow(int y) {
    const int n = int(ime.candidates.size());
    int row = -1;
    for (int j = 0; j < kListRows; ++j)
        if (kY + 95 + kRowHeight * j <= y && y < kY + 113 + kRowHeight * j) row = j;
    if (row < 0 || n == 0) return;
    const int target = pageTop + row;
    const int current = ime.selectedCandidate;
    // A row past the last candidate is never reached by walking the list.
    if (target >= n || target == current) return;
    // The presses go the shorter way, counting as if the list wraps around. With n = 20, current 2
    // and target 15, d = 13 is not under 10, so 7 Up presses are queued.
    if (target > current) {
        const int d = target - current;
        if (d < n / 2)
            Queue(kPendingDown, d);
        else
            Queue(kPendingUp, n - d);
    } else {
        const int d = current - target;
        if (d < n / 2)
            Queue(kPendingUp, d);
        else
            Queue(kPendingDown, n - d);
    }
}

int Obj名前入力ボタン::BoundaryAt(int x) const {
    const int length = std::min(editor.Length(), kNameLength);
    if (length == 0) return 0;
    const int origin = kX + 13;
    // By the midpoint rule, a boundary is chosen once x passes half the next character. With
    // characters 20 wide and x = origin + 25, k = 1 gives 20 + 10 = 30 ≥ 25, so the result is 1.
    if (x <= origin + TextWidth(1) / 2) return 0;
    for (int k = 1; k < length; ++k) {
        const int wk = TextWidth(k);
        if (origin + wk + (TextWidth(k + 1) - wk) / 2 >= x) return k;
    }
    return length;
}

void Obj名前入力ボタン::HandleMouse() {
    if (!g_mouseState) return;
    const int held = g_mouseState->Held(gamelib::kMouseLeft);
    const std::vector<ScreenPoint> clicks = g_mouseState->GetClicks(gamelib::kMouseLeft);
    const int n = int(ime.candidates.size());
    const int c = ime.selectedCandidate;
    // held == 1 is the first update of a press. The last recorded click is taken as where it
    // happened.
    if (held == 1 && !clicks.empty()) {
        const ScreenPoint press = clicks.back();
        if (!imeOpen) {
            // A press anywhere starts a selection; the caret follows from the next update.
            dragAnchor = BoundaryAt(press.x);
            editor.SetSelection(-1, -1);
            return;
        }
        // With no selected candidate or no clauses, a press does nothing; with no clauses no list
        // is drawn.
        if (c == -1 || ime.clauses.empty()) return;
        const int s = CandidateLeft();
        // The list's rows take the press. Any thumb drag ends.
        if (Inside(press, s + 14, kY + 96, s + 192, kY + 296)) {
            thumbDragging = false;
            ClickCandidateRow(press.y);
            return;
        }
        const int t = ThumbOffset(), h = ThumbLength();
        // A press on the thumb starts a drag. The drag records the thumb's top and the pointer's
        // y, and LayoutIme turns these into pageTop.
        if (Inside(press, s + 194, kY + 97 + t, s + 211, kY + 97 + t + h)) {
            thumbDragging = true;
            dragCandidate = c;
            lastMouseY = press.y;
            thumbY = kY + 97 + t;
            return;
        }
        thumbDragging = false;
        // A press on one of the list buttons queues a single press of its key.
        for (const ListButton& b : kListButtons)
            if (Inside(press, s + b.left, kY + kButtonTop, s + b.left + b.width,
                       kY + kButtonBottom))
                Queue(b.pendingKey, 1);
        return;
    }
    // The button is held past the first update: a drag continues here.
    if (held >= 2) {
        const ScreenPoint mouse = MousePoint();
        if (imeOpen && (c != -1 || n != 0) && thumbDragging) {
            // The thumb moves by the pointer's travel since the last update.
            thumbY += mouse.y - lastMouseY;
            lastMouseY = mouse.y;
        } else if (!imeOpen && dragAnchor >= 0) {
            // The selection follows the drag even where the caret already stood (a drag from
            // the start to a caret at the end selects everything).
            const int at = BoundaryAt(mouse.x);
            int a = 0, b = 0;
            editor.GetSelection(&a, &b);
            // The editor is only touched when the caret or selection would change.
            if (at != editor.Cursor() || a != dragAnchor || b != at) {
                editor.SetCursor(at);
                editor.SetSelection(dragAnchor, at);
            }
        }
        return;
    }
    if (g_mouseState->wheel != 0 && imeOpen && (c != -1 || n != 0)) {
        // A wheel turn cancels a thumb drag and ties the scroll to the current candidate.
        dragCandidate = -1;
        wheelCandidate = c;
        wheelAmount = g_mouseState->wheel;
    } else {
        // With the button up and no wheel turn, the text drag ends, so a later held update does
        // not extend an old selection.
        dragAnchor = -1;
    }
}

void Obj名前入力ボタン::TellCaretPlace() {
    if (!g_textInputState || !g_textInputState->source) return;
    // The desktop's popups are placed in window pixels.
    const int x = kX + 13 + caretX + (imeOpen ? compositionCursorX : 0);
    const int y = kY + 50;
    // The caret place is only sent when it changes. The cached −1 values make the first call
    // always go through.
    if (x == caretRectX_ && y == caretRectY_) return;
    caretRectX_ = x;
    caretRectY_ = y;
    const ScreenPoint top = ToWindowPoint({x, y});
    // Both corners are converted, so the rectangle's 2×45 size scales with the window as well.
    const ScreenPoint bottom = ToWindowPoint({x + 2, y + 45});
    g_textInputState->source->SetCaretRect(top.x, top.y, bottom.x - top.x, bottom.y - top.y);
}

std::u16string Obj名前入力ボタン::GetName() {
    std::u16string text = editor.Text();
    // An empty field yields the default name. The editor keeps its empty text.
    if (text.empty()) return defaultName;
    if (text.find(u'\\') != std::u16string::npos) {
        // The backslash would read as a yen sign in Japanese fonts: the full-width one is what
        // the player saw typed.
        std::replace(text.begin(), text.end(), u'\\', u'＼');
        const int at = editor.Cursor();
        // A ＼ is one unit like a \, so the length does not change. The second SetText still cuts
        // the text to 9 characters, and the caret is then put back.
        editor.SetText(text);
        editor.SetText(editor.Prefix(kNameLength));
        editor.SetCursor(at);
    }
    return editor.Prefix(kNameLength);
}

void Obj名前入力ボタン::Draw() {
    // The shadow is drawn first and offset up and left of the box, so the box covers it.
    gamelib::DrawPicture(kX - 110, kY - 75, shadow, true);
    gamelib::DrawPicture(kX, kY, box, true);
    if (state == kButtonSelected || state == kButtonPushed || editor.IsActive()) {
        // Up to fourfold brightness: (194,255,224) at alpha 51 over the typing area.
        gamelib::BrightnessGuard brightness(194, 255, 224);
        gamelib::BlendGuard blend(gamelib::kBlendAlphaX4, 51);
        // Only the part of the box from y 23 down (438x115) is brightened; the caption band stays
        // as it is.
        gamelib::DrawPicturePart(kX, kY + 23, 0, 23, 438, 115, box, true);
    }
    DrawTextAndIme();
}

void Obj名前入力ボタン::DrawTextAndIme() {
    const bool active = editor.IsActive();
    if (active && selectionStart != selectionEnd) {
        // A selection end outside 0–9 (such as the −1 of no selection) is measured as the full 9
        // characters.
        auto at = [&](int p) { return TextWidth(p < 0 || p > kNameLength ? kNameLength : p); };
        const int a = at(selectionStart), b = at(selectionEnd);
        gamelib::DrawBox(kX + 13 + std::min(a, b), kY + 50, kX + 13 + std::max(a, b), kY + 95,
                         kSelectionColour, true);
    }
    // The caption is centred in a 362-pixel band that starts 38 pixels into the box.
    gamelib::DrawString(kX + 38 + (362 - captionWidth) / 2, kY + 2, caption, kWhite,
                        GetFontHandle(kCaptionFont));
    // Only the first 9 characters are drawn, even in an update where the editor briefly holds 10.
    gamelib::DrawString(kX + 13, kY + 50, editor.Prefix(kNameLength), kNameColour,
                        GetFontHandle(kTextFont));
    if (!active) return;

    if (imeOpen) {
        {
            gamelib::DrawAreaGuard insideBox(kX + kInsideLeft, kY + kInsideTop, kX + kInsideRight,
                                             kY + kInsideBottom);
            for (size_t i = 0; i < ime.clauses.size(); ++i) {
                // Each clause gets a background box, and a 2-pixel black underline one pixel
                // shorter at each end. The selected clause uses the stronger colour.
                const int left = kX + caretX + clauseX[i];
                gamelib::DrawBox(
                    left + 13, kY + 50, left + clauseWidth[i] + 13, kY + 95,
                    int(i) == ime.selectedClause ? kSelectedClauseColour : kClauseColour, true);
                gamelib::DrawBox(left + 14, kY + 93, left + clauseWidth[i] + 12, kY + 95, kBlack,
                                 true);
            }
        }
        // The list hangs below the box, and may reach past it.
        if (ime.selectedClause != -1 && !ime.candidates.empty()) DrawCandidateWindow();
    }

    // A second clip region covers the composition text and the caret, which are drawn after the
    // list so they stay over the clause boxes.
    gamelib::DrawAreaGuard insideBox(kX + kInsideLeft, kY + kInsideTop, kX + kInsideRight,
                                     kY + kInsideBottom);
    if (imeOpen)
        gamelib::DrawString(kX + caretX + 13, kY + 50, ime.text, kBlack, GetFontHandle(kTextFont));
    // The caret fades with sin(90 - blink) degrees: full at 0, nearly gone at 88.
    constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
    // At blink 0, sin 90° gives alpha 255. At 88, sin 2° is about 0.035, which gives alpha 8.
    gamelib::BlendGuard blinking(
        gamelib::kBlendAlpha, int(std::sin(float(kBlinkEnd - blink) * kRadiansPerDegree) * 255.0f));
    // While composing, the caret stands at the cursor inside the composition, not at the end of
    // the committed text.
    const int x = caretX + (imeOpen ? compositionCursorX : 0);
    gamelib::DrawBox(kX + x + 13, kY + 50, kX + x + 15, kY + 95, kBlack, true);
}

void Obj名前入力ボタン::DrawCandidateWindow() const {
    const int s = CandidateLeft();
    const int n = int(ime.candidates.size());
    const gamelib::SharedFont font = GetFontHandle(kListFont);
    // The frame runs from S − 17 to S + 213, the right edge that windowShift keeps on screen.
    gamelib::DrawBox(s - 17, kY + 95, s + 213, kY + 297, kNameColour, true);
    // The thumb is only drawn when the candidates do not fit in the 11 rows.
    if (n > kListRows) {
        const int t = ThumbOffset();
        gamelib::DrawBox(s + 194, kY + 97 + t, s + 211, kY + 97 + t + ThumbLength(), kWhite, true);
    }
    gamelib::DrawBox(s + 14, kY + 96, s + 192, kY + 296, kWhite, true);
    // At most 11 rows are drawn from pageTop, fewer on a short last page.
    for (int r = 0; r < kListRows && pageTop + r < n; ++r) {
        const int i = pageTop + r;
        const int y = kY + 97 + kRowHeight * r;
        // Each row shows the candidate's index counted from 0 in the frame's left margin.
        gamelib::DrawString(s - 16, y, NumberText(i), kWhite, font);
        gamelib::DrawString(s + 15, y, ShownCandidate(ime.candidates[size_t(i)]),
                            i == ime.selectedCandidate ? kBlack : kNameColour, font);
    }
    const ScreenPoint mouse = MousePoint();
    for (const ListButton& b : kListButtons) {
        const int left = s + b.left, right = left + b.width;
        // The hover colour follows the pointer's current position. It is not tied to any press.
        const bool hovered = Inside(mouse, left, kY + kButtonTop, right, kY + kButtonBottom);
        gamelib::DrawBox(left, kY + kButtonTop, right, kY + kButtonBottom,
                         hovered ? kNameColour : kSelectedClauseColour, true);
        const int w = gamelib::GetStringWidth(b.label, font);
        gamelib::DrawString(left + (b.width - w) / 2, kY + 299, b.label, kWhite, font);
    }
}

}  // namespace halvenne
