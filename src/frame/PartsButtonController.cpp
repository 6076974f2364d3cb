// Selection and decide tests of one button against the mouse and its layer's cursor.
#include "frame/PartsButtonController.h"

#include "frame/AbsControlWindow.h"
#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"

namespace halvenne {

PartsButtonController::PartsButtonController(int buttonId, ScreenRect rect, int eventCode,
                                             AbsControlWindow* owner)
    : id_(buttonId),
      owner_(owner),
      gridCopy_(owner->cursorGrid),
      eventCode_(eventCode),
      rect_(rect) {}

void PartsButtonController::Post() {
    owner_->PostEvent(eventCode_);
}

void PartsButtonController::FindHomeCell() {
    const CursorGrid& grid = owner_->cursorGrid;
    // A button made after its owner filled the grid has a current copy but no home yet.
    if (grid == gridCopy_ && homeColumn_ >= 0) return;
    gridCopy_ = grid;
    if (gridCopy_.columns <= 0) return;
    for (size_t i = 0; i < gridCopy_.cells.size(); ++i) {
        if (gridCopy_.cells[i] == id_) {
            homeColumn_ = int(i % size_t(gridCopy_.columns));
            homeRow_ = int(i / size_t(gridCopy_.columns));
            return;
        }
    }
}

bool PartsButtonController::HitTest() {
    const ScreenPoint p = ToLogicalPoint({g_mouseCursor.x, g_mouseCursor.y});
    const ScreenRect& r = overrideRect_ ? *overrideRect_ : rect_;
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
        HoveredButtonId = id_;
        FindHomeCell();
        // The next cursor key resumes from the hovered button.
        owner_->cursor.Unplace(homeColumn_, homeRow_);
        hover_ = kHoverMouse;
        return true;
    }
    if (HoveredButtonId == id_) {
        HoveredButtonId = -1;
    } else if (HoveredButtonId != -1) {
        hover_ = kHoverNone;  // the mouse takes precedence over the cursor
        return false;
    }
    int cellId = 0;
    if (owner_->cursor.CellId(&cellId) && cellId == id_) {
        hover_ = kHoverCursor;
        return true;
    }
    hover_ = kHoverNone;
    return false;
}

bool PartsButtonController::CheckDecide() {
    if (hover_ == kHoverMouse) {
        // A decide is the press of this update, not a button held since earlier.
        if (!g_mouseState || g_mouseState->Held(gamelib::kMouseLeft) != 1) return false;
        const ScreenRect& r = overrideRect_ ? *overrideRect_ : rect_;
        for (const ScreenPoint& c : g_mouseState->GetClicks(gamelib::kMouseLeft)) {
            if (c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom) {
                source_ = kDecideMouse;
                LastDecideByKeys = false;
                return true;
            }
        }
        return false;
    }
    if (hover_ != kHoverCursor || !g_keyConfig) return false;
    if (g_keyHoldTable) {
        const KeyAssignSet& keys = g_keyConfig->keyboard;
        if (g_keyHoldTable->Held(keys.Get(KeyAction::Enter)) == 1 ||
            g_keyHoldTable->Held(keys.Get(KeyAction::Enter2)) == 1) {
            source_ = kDecideKeyboard;
            LastDecideByKeys = true;
            return true;
        }
    }
    // Without a chosen pad no pad button can be held; the set is not even looked up.
    if (g_padState && g_systemData && g_systemData->values().padNumber > 0) {
        const KeyAssignSet& pad = g_keyConfig->GetPadSet(g_systemData->values().padNumber);
        if (g_padState->Held(uint32_t(pad.Get(KeyAction::Enter))) == 1) {
            source_ = kDecidePad;
            LastDecideByKeys = true;
            return true;
        }
    }
    return false;
}

int PartsButtonController::Update(int* hoverOut, int* sourceOut) {
    int result = 0;
    if (!HitTest()) {
        source_ = kDecideNone;
    } else if (!CheckDecide()) {
        result = 1;
    } else {
        Post();
        result = 2;
    }
    if (hoverOut) *hoverOut = hover_;
    if (sourceOut) *sourceOut = source_;
    return result;
}

}  // namespace halvenne
