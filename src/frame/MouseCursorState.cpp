// The software mouse cursor's idle fade, its drawing and the window-to-work-screen conversion.
#include "frame/MouseCursorState.h"

#include <algorithm>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

MouseCursorState g_mouseCursor;

namespace {

int WindowMode() {
    return g_systemData ? g_systemData->values().windowMode : 1;
}

bool OnWorkScreen(ScreenPoint p) {
    return p.x >= 0 && p.x < gamelib::kWorkScreenWidth && p.y >= 0 &&
           p.y < gamelib::kWorkScreenHeight;
}

}  // namespace

ScreenPoint ToLogicalPoint(ScreenPoint point, int windowMode) {
    // Single precision on purpose: the products are truncated, and the 1200x900 factor
    // must map the last window pixel 1199 onto 799, not 800.
    switch (windowMode) {
        case 0:
            return {int(float(point.x) * 1.25f), int(float(point.y) * 1.25f)};
        case 3:
            return {int(float(point.x) * 0.6666667f), int(float(point.y) * 0.6666667f)};
        default:
            return point;
    }
}

ScreenPoint ToLogicalPoint(ScreenPoint point) {
    return ToLogicalPoint(point, WindowMode());
}

ScreenPoint ToWindowPoint(ScreenPoint point) {
    return ToWindowPoint(point, WindowMode());
}

ScreenPoint ToWindowPoint(ScreenPoint point, int windowMode) {
    switch (windowMode) {
        case 0:
            return {int(float(point.x) * 0.8f), int(float(point.y) * 0.8f)};
        case 3:
            return {int(float(point.x) * 1.5f), int(float(point.y) * 1.5f)};
        default:
            return point;
    }
}

ScreenRect GetScreenArea(bool logical) {
    if (logical) return {0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight};
    switch (WindowMode()) {
        case 0:
            return {0, 0, 640, 480};
        case 3:
            return {0, 0, 1200, 900};
        default:
            return {0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight};
    }
}

int InputThisUpdate(int inputKinds) {
    if (int held = gamelib::CheckInputDown(inputKinds)) return held;
    // The library tells what is down now; the hold counters also know what went down and came
    // up again between two polls: a press the player made all the same.
    if ((inputKinds & gamelib::kInputKeyboard) && g_keyHoldTable && g_keyHoldTable->AnyPressed())
        return gamelib::kInputKeyboard;
    if ((inputKinds & gamelib::kInputPad) && g_padState && g_padState->AnyPressed())
        return gamelib::kInputPad;
    if ((inputKinds & gamelib::kInputMouse) && g_mouseState)
        if (int buttons = g_mouseState->PressedButtons()) return buttons;
    return 0;
}

int IsMouseInputInside(int inputKinds) {
    if (int input = InputThisUpdate(inputKinds)) return input;
    if (!(inputKinds & gamelib::kInputMouse)) return 0;
    int x = 0, y = 0;
    gamelib::GetMousePoint(&x, &y);
    return OnWorkScreen(ToLogicalPoint({x, y})) ? gamelib::GetMouseButtons() : 0;
}

void InitializeMouseCursor() {
    if (g_mouseCursor.initialised) return;
    gamelib::GetMousePoint(&g_mouseCursor.x, &g_mouseCursor.y);
    g_mouseCursor.systemX = g_mouseCursor.x;
    g_mouseCursor.systemY = g_mouseCursor.y;
    g_mouseCursor.picture = GetCachedImage("data/img/mousecursor.png");
    g_mouseCursor.initialised = true;
}

void UpdateMouseIdle() {
    MouseCursorState& m = g_mouseCursor;
    const int fps = g_systemData ? int(g_systemData->fps) : gamelib::kUpdatesPerSecond;
    const int hideAfter = fps * 3;
    const int oldX = m.systemX, oldY = m.systemY;
    gamelib::GetMousePoint(&m.systemX, &m.systemY);

    // The still test is made on the work screen, so the cursor hides over the whole picture
    // in every window size.
    const bool idle = m.systemX == oldX && m.systemY == oldY &&
                      IsMouseInputInside(gamelib::kInputMouse) == 0 &&
                      OnWorkScreen(ToLogicalPoint({m.systemX, m.systemY})) && !MouseOverButton &&
                      g_systemData && g_systemData->values().hideIdleCursor;
    if (idle) {
        ++m.idleCounter;
        if (m.idleCounter > hideAfter) {
            m.idleCounter = hideAfter + 1;
        } else if (m.idleCounter == hideAfter) {
            // Parked in the game's own state only: moving the system pointer away and back
            // would throw back a pointer that a touch screen or tablet placed meanwhile.
            m.x = 0;
            m.y = 0;
        }
        if (m.idleCounter < hideAfter) {
            m.x = m.systemX;
            m.y = m.systemY;
        }
    } else {
        // Input: the cursor is where the player's pointer is.
        m.idleCounter = 0;
        m.x = m.visibleX = m.systemX;
        m.y = m.visibleY = m.systemY;
    }

    m.alpha += m.idleCounter < hideAfter ? 0.2f : -0.06f;
    m.alpha = std::max(0.0f, std::min(1.0f, m.alpha));
    MouseOverButton = false;
}

void DrawMouseCursor() {
    const MouseCursorState& m = g_mouseCursor;
    if (!OnWorkScreen(ToLogicalPoint({m.x, m.y}))) return;
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, int(m.alpha * 255.0f));
    gamelib::BrightnessGuard brightness;
    // Tinted while a button is held, so the player sees the press.
    if (IsMouseInputInside(gamelib::kInputMouse) != 0) gamelib::SetBrightness(0, 194, 224);
    const ScreenPoint at = ToLogicalPoint({m.visibleX, m.visibleY});
    gamelib::DrawPicture(at.x, at.y, m.picture, true);
}

}  // namespace halvenne
