// Keyboard, mouse, pad and text-input state of the game library, kept from SDL events.
//
// Every SDL event, from a device or injected by a test, reaches this module through the
// one event road (EventHooks.h), so the windowed and headless backends read input alike.
//
// Contracts:
// - Key codes are DirectInput set-1 scan codes of the physical keys (1..255; extended keys
//   are 0x80 | scan), the codes "user/keypad.ini" stores. 0 is "no key".
// - Mouse positions are nominal window pixels of the window mode (640x480, 800x600,
//   1200x900), mapped from the window through the rectangle the picture fills (in full screen
//   the letterboxed rectangle on the desktop); button bits are 1 left, 2 right, 4 middle.
// - A key, mouse button or pad button that went down and came up again between two polls
//   reads as down at the next poll: fast clicks and touchpad taps are never lost.
// - Pads are numbered 1..GetPadCount() in the order they were connected. Pad masks:
//   1 down, 2 left, 4 right, 8 up, button n = 1 << (n + 3).
#pragma once

#include <cstdint>
#include <string>

namespace gamelib {

// ---- Keyboard --------------------------------------------------------------------------
constexpr int kKeyCodeCount = 256;
constexpr int kKeyEscape = 0x01;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyNumpadEnter = 0x9C;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;

// The key code of an SDL scancode; 0 for keys without one.
int KeyCodeFromScancode(int sdlScancode);
// The SDL scancode of a key code; 0 (SDL_SCANCODE_UNKNOWN) for unused codes.
int ScancodeFromKeyCode(int keyCode);
// The all-keys poll, once per update: state[code] = 2 for a key pressed since the previous
// poll (whether still down or already released), 1 for a key held down since before it,
// 0 for a key up. Clears the pressed-since marks.
constexpr uint8_t kKeyStateUp = 0;
constexpr uint8_t kKeyStateHeld = 1;
constexpr uint8_t kKeyStatePressed = 2;
void GetKeyStateAll(uint8_t state[kKeyCodeCount]);
// Whether a key is down right now (no marks involved).
bool IsKeyDown(int keyCode);

// ---- Mouse -----------------------------------------------------------------------------
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;

void GetMousePoint(int* x, int* y);
// Moves the system mouse (and the position read back) to a nominal window point.
void SetMousePoint(int x, int y);
// Button bits down right now.
int GetMouseButtons();
// The per-update poll: bits down now or pressed since the previous poll; pressedSince, when
// given, receives the bits pressed since the previous poll. Clears the marks.
int PollMouseButtons(int* pressedSince = nullptr);

struct MouseLogRecord {
    int button;  // 1, 2 or 4
    int x, y;    // nominal window pixels
    bool down;   // false = released
};
// Takes the oldest record of the press/release log; false when the log is empty. The log
// keeps the newest records only, so an unread log cannot grow without bound.
bool TakeMouseLogRecord(MouseLogRecord* out);
// Wheel notches (positive away from the user) since the previous call.
int TakeMouseWheel();

// Kinds of input, combined with |.
constexpr int kInputKeyboard = 1;
constexpr int kInputPad = 2;
constexpr int kInputMouse = 4;  // mouse buttons inside the window
constexpr int kInputAll = kInputKeyboard | kInputPad | kInputMouse;

// Input of the given kinds held right now: non-zero when any is down.
int CheckInputDown(int kinds);

// ---- Pads ------------------------------------------------------------------------------
constexpr uint32_t kPadDown = 1;
constexpr uint32_t kPadLeft = 2;
constexpr uint32_t kPadRight = 4;
constexpr uint32_t kPadUp = 8;
constexpr uint32_t PadButtonMask(int n) {
    return uint32_t(1) << (n + 3);
}

int GetPadCount();
// Bits down now or pressed since the previous call for this pad; pressedSince, when given,
// receives the bits pressed since then. 0 for an unknown pad.
uint32_t GetPadInput(int pad, uint32_t* pressedSince = nullptr);
// Game controllers (with a known button layout) read like XInput pads; other joysticks
// like DirectInput pads.
bool IsXInputPad(int pad);

struct XInputPadState {
    uint16_t buttons = 0;  // the pad's button bits as GetPadInput reports them (low 16)
    uint8_t leftTrigger = 0, rightTrigger = 0;
    // -32768..32767, positive is up and right.
    int thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};
bool GetXInputPadState(int pad, XInputPadState* out);

constexpr uint32_t kPovCentred = 0xFFFFFFFFu;
struct DirectInputPadState {
    // -1000..1000, negative is up and left.
    int x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
    // Hats in hundredths of a degree clockwise from up; kPovCentred when centred or absent.
    uint32_t pov[4] = {kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    uint8_t buttons[32] = {};  // 128 while down
};
bool GetDirectInputPadState(int pad, DirectInputPadState* out);

// Sets the pads up again (the "更新" of the pad panel): opens every pad the system has that is
// not open yet and lets go of those that are gone; the others keep their numbers. Pads plugged in
// while the window pumps its events arrive by themselves; this finds any whose arrival was
// missed, and works without a window too.
void RescanPads();

// instance = the device GUID as text, product = the device name; control characters are
// replaced by blanks. false (names untouched) for an unknown pad.
bool GetPadNames(int pad, std::u16string* instance, std::u16string* product);

// ---- Text input ------------------------------------------------------------------------
// SDL starts text input by default, which lets an input method swallow game keys; the
// layer keeps it off except while a key-input field is active.
//
// A field's keys reach an input method one of two ways:
// - libraryInputMethod: SDL's text input is on, the desktop's input method sits behind SDL,
//   and its composition and committed text arrive as library events;
// - otherwise SDL's text input stays off and the game drives an input method itself from the
//   key events of TakeTextKeyEvent (which then carry the desktop's keysyms and typed text
//   when the window system gives them).
void SetKeyInputActive(bool active, bool libraryInputMethod = true);
bool IsKeyInputActive();
bool IsLibraryInputMethodActive();
// The library input method's composition text (being converted); empty when none.
const std::u16string& GetImeComposition();
bool IsImeComposing();
// The composition's cursor and the length of its selected part, in UTF-16 units.
int GetImeCursor();
int GetImeSelectionLength();
// Where the field's caret is, in nominal window pixels; the desktop places its own popup
// (the candidate list of the library input method) beside it.
void SetTextInputRect(int x, int y, int w, int h);

// Modifier bits of a text key event (the X11 modifier mask).
constexpr uint32_t kTextModShift = 1;
constexpr uint32_t kTextModControl = 4;
constexpr uint32_t kTextModAlt = 8;
// The key events of an active key-input field, in arrival order.
struct TextKeyEvent {
    uint32_t keysym = 0;     // X11 keysym (0 when the key has none)
    uint32_t keycode = 0;    // evdev key code (X11 key code - 8); 0 when unknown
    uint32_t modifiers = 0;  // kTextMod* bits held with the key
    bool released = false;
    int gameKey = 0;      // the game's key code, 0 when none
    std::u16string text;  // what the key types on the desktop's layout; empty for none
    // No key but text the library input method committed (plain typed characters too), in
    // text: it keeps its place among the keys, so that a select-all pressed before typing
    // selects what was there before, not what was typed.
    bool committed = false;
};
// With the library input method these are the keys it did not take, from SDL's key events
// (no text), and what it committed. Otherwise they are the desktop's own key events where the
// window system gives them (X11), else SDL's (no text). The queue keeps the newest 256 events.
bool TakeTextKeyEvent(TextKeyEvent* out);
// A key that an input method consumed: it reads as up until it is released, so the game
// never sees the press, also when the release came before the input method's answer.
void SwallowKey(int keyCode);
// The clipboard's text; empty when there is none.
std::u16string GetClipboardText();

// ---- Window backend seam ---------------------------------------------------------------
namespace detail {
// The window backend calls these around the window's life: the start opens the pads already
// connected (so the chosen pad is known before the first event pump) and keeps text input
// off; the end closes the pads.
void InputStart();
void InputEnd();
// Closes the system's pads and SDL's pad subsystem when this layer started it, keeping injected
// pads; the library's End calls it whichever backend ran.
void ReleaseSystemPads();
// Whether a pad of the system is open: its state is read by SDL's event pump, from its own
// device rather than from the window system.
bool SystemPadsOpen();
}  // namespace detail

}  // namespace gamelib
