// Keeps keyboard, mouse, pad and text-input state from the SDL events of the event road.
#include "gamelib/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gamelib/EventHooks.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/InputState.h"
#include "gamelib/SystemBackend.h"
#include "gamelib/Utf.h"

namespace gamelib {
namespace detail {

InputState& TheInputState() {
    // One state shared by the SDL event hook and every query function below.
    static InputState s;
    return s;
}

Pad* PadByNumber(int pad) {
    auto& pads = TheInputState().pads;
    // Pad numbers are 1-based in connection order: pad 1 is pads[0]. Removing a pad shifts every
    // later pad down one number.
    if (pad < 1 || pad > int(pads.size())) return nullptr;
    return pads[pad - 1].get();
}

void QueueTextKey(TextKeyEvent key) {
    constexpr size_t kTextKeyLimit = 256;
    InputState& s = TheInputState();
    // At the cap the oldest key is dropped, so a field that stops taking keys loses its earliest
    // ones.
    if (s.textKeys.size() >= kTextKeyLimit) s.textKeys.pop_front();
    s.textKeys.push_back(std::move(key));
}

}  // namespace detail

namespace {

using detail::InputState;
using detail::kControllerButtonCount;
using detail::kControllerButtons;
using detail::kVirtualBase;
using detail::Pad;
using detail::PadByNumber;

InputState& st() {
    return detail::TheInputState();
}

// Triggers pressed past half their travel read as buttons 11 and 12.
constexpr int kTriggerPressed = 16384;

// Bounds the press and release log in OnEvent; the oldest records go first.
constexpr size_t kMouseLogLimit = 64;

// Pad names end up in "user/keypad.ini", one per line: no control characters there.
std::u16string CleanName(const std::string& utf8) {
    std::u16string s = Utf8ToUtf16(utf8);
    for (char16_t& c : s)
        if (c < 0x20 || c == 0x7F) c = u' ';
    return s;
}

Pad* PadById(SDL_JoystickID id) {
    for (auto& p : st().pads)
        if (p->id == id) return p.get();
    return nullptr;
}

// Bits combine, so a diagonal hat sets two directions.
uint32_t HatMask(uint8_t hat) {
    uint32_t m = 0;
    if (hat & SDL_HAT_UP) m |= kPadUp;
    if (hat & SDL_HAT_DOWN) m |= kPadDown;
    if (hat & SDL_HAT_LEFT) m |= kPadLeft;
    if (hat & SDL_HAT_RIGHT) m |= kPadRight;
    return m;
}

uint32_t HatToPov(uint8_t hat) {
    // Clockwise from up in steps of 4500; centred and any other value give kPovCentred.
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kPovCentred;
    }
}

int ScaleAxis(int v) {
    // Example: 32767 gives 1000, 16384 gives 500, and -32768 gives -1000 after truncation; the
    // clamp keeps the result within plus or minus 1000.
    return std::max(-1000, std::min(1000, v * 1000 / 32767));
}

// Recomputes a pad's masks and marks the newly pressed ones.
void RefreshBits(Pad& p) {
    uint32_t bits = 0;
    // Controllers map SDL buttons through kControllerButtons to numbers 1 up, plus the d-pad and
    // two triggers; joysticks map raw buttons 0 to 27 to numbers 1 to 28, plus hat 0 only.
    if (p.controller) {
        for (int i = 0; i < kControllerButtonCount; ++i)
            if (p.rawButtons[kControllerButtons[i]]) bits |= PadButtonMask(i + 1);
        if (p.rawButtons[SDL_CONTROLLER_BUTTON_DPAD_UP]) bits |= kPadUp;
        if (p.rawButtons[SDL_CONTROLLER_BUTTON_DPAD_DOWN]) bits |= kPadDown;
        if (p.rawButtons[SDL_CONTROLLER_BUTTON_DPAD_LEFT]) bits |= kPadLeft;
        if (p.rawButtons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]) bits |= kPadRight;
        if (p.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] >= kTriggerPressed) bits |= PadButtonMask(11);
        if (p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= kTriggerPressed) bits |= PadButtonMask(12);
    } else {
        for (int i = 0; i < 28; ++i)
            if (p.rawButtons[i]) bits |= PadButtonMask(i + 1);
        bits |= HatMask(p.hats[0]);
    }
    // Only rising edges are added, and they stay until GetPadInput clears them. Example: old bits
    // 01 and new bits 11 add 10 to pressed.
    p.pressed |= bits & ~p.bits;
    p.bits = bits;
}

void AddPad(std::unique_ptr<Pad> pad) {
    // An id already known keeps its first pad; the new one's handles are closed and the new pad is
    // freed.
    if (PadById(pad->id)) {
        if (pad->gc) SDL_GameControllerClose(pad->gc);
        if (pad->joy) SDL_JoystickClose(pad->joy);
        return;
    }
    st().pads.push_back(std::move(pad));
}

void ClosePad(Pad& p) {
    // A controller's joystick came from the controller, so only the controller is closed; the
    // handles are nulled so a later close skips them.
    if (p.gc)
        SDL_GameControllerClose(p.gc);
    else if (p.joy)
        SDL_JoystickClose(p.joy);
    p.gc = nullptr;
    p.joy = nullptr;
}

void RemovePad(SDL_JoystickID id) {
    auto& pads = st().pads;
    // Only the first pad with this id is removed, and later pad numbers shift down.
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if ((*it)->id == id) {
            ClosePad(**it);
            pads.erase(it);
            return;
        }
    }
}

std::string GuidText(SDL_JoystickGUID guid) {
    char buf[64] = {};
    SDL_JoystickGetGUIDString(guid, buf, sizeof buf);
    return buf;
}

void DeviceAdded(int index, bool controllerEvent) {
    // An injected entry is taken only on the event of its own kind: a controller entry on the
    // controller event, a joystick entry on the joystick event. Otherwise it stays pending.
    if (index >= kVirtualBase) {
        // An injected device: its added events carry the index it was given; a game
        // controller is taken on its controller event, like a real one.
        auto& pending = st().pendingDevices;
        auto it = std::find_if(pending.begin(), pending.end(),
                               [&](const auto& e) { return e.first == index; });
        if (it == pending.end() || it->second.controller != controllerEvent) return;
        auto p = std::make_unique<Pad>();
        p->id = index;
        p->controller = it->second.controller;
        p->instance = CleanName(it->second.guid);
        p->product = CleanName(it->second.name);
        pending.erase(it);
        AddPad(std::move(p));
        return;
    }
    // A real device raises both events when it is a game controller; open it once.
    auto p = std::make_unique<Pad>();
    // A controller is opened on its controller event, and a joystick event for the same device is
    // skipped, so each device is opened once; a failed open drops the device quietly.
    if (controllerEvent) {
        p->gc = SDL_GameControllerOpen(index);
        if (!p->gc) return;
        p->joy = SDL_GameControllerGetJoystick(p->gc);
        p->controller = true;
        const char* name = SDL_GameControllerName(p->gc);
        p->product = CleanName(name ? name : "");
    } else {
        if (SDL_IsGameController(index)) return;
        p->joy = SDL_JoystickOpen(index);
        if (!p->joy) return;
        const char* name = SDL_JoystickName(p->joy);
        p->product = CleanName(name ? name : "");
    }
    // The instance id from the joystick is what later device events carry in which, and what
    // PadById matches.
    p->id = SDL_JoystickInstanceID(p->joy);
    p->instance = CleanName(GuidText(SDL_JoystickGetGUID(p->joy)));
    AddPad(std::move(p));
}

// The UTF-16 length of the first n characters of a text (all of it when shorter).
int UnitsOfCharacters(const std::u16string& text, int n) {
    size_t i = 0;
    for (int c = 0; c < n && i < text.size(); ++c) {
        // A high surrogate followed by another unit counts as one character of two units. Example:
        // a, a surrogate pair, b with n = 2 gives 3; n of 0 or less gives 0.
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size();
        i += pair ? 2 : 1;
    }
    return int(i);
}

// X11 keysyms of the keys a line editor and an input method care about, by SDL scancode.
struct KeysymRow {
    SDL_Scancode scancode;
    uint32_t keysym;
};
constexpr KeysymRow kKeysymRows[] = {
    {SDL_SCANCODE_BACKSPACE, 0xFF08}, {SDL_SCANCODE_TAB, 0xFF09},
    {SDL_SCANCODE_RETURN, 0xFF0D},    {SDL_SCANCODE_ESCAPE, 0xFF1B},
    {SDL_SCANCODE_HOME, 0xFF50},      {SDL_SCANCODE_LEFT, 0xFF51},
    {SDL_SCANCODE_UP, 0xFF52},        {SDL_SCANCODE_RIGHT, 0xFF53},
    {SDL_SCANCODE_DOWN, 0xFF54},      {SDL_SCANCODE_END, 0xFF57},
    {SDL_SCANCODE_DELETE, 0xFFFF},    {SDL_SCANCODE_KP_ENTER, 0xFF8D},
    {SDL_SCANCODE_SPACE, 0x20},
};

// An SDL key event as a text key: the keysym of an editing key or of an unshifted letter or
// digit (enough for shortcuts such as Ctrl+V); no text.
TextKeyEvent TextKeyFromSdl(const SDL_Keysym& keysym, int gameKey, bool released) {
    InputState& s = st();
    TextKeyEvent key;
    key.released = released;
    key.gameKey = gameKey;
    const SDL_Scancode sc = keysym.scancode;
    // Each scancode appears once in the table, so at most one row applies; keys outside it keep
    // the default keysym.
    for (const KeysymRow& row : kKeysymRows)
        if (row.scancode == sc) key.keysym = row.keysym;
    // Example: SDL_SCANCODE_C gives 'c'; SDL numbers 0 after 9, so it is handled apart.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) key.keysym = 'a' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) key.keysym = '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) key.keysym = '0';
    // Injected events carry no modifier state; the held keys tell.
    auto held = [&](int code) { return code > 0 && s.keyDown[code]; };
    const int mod = keysym.mod;
    if ((mod & KMOD_SHIFT) || held(0x2A) || held(0x36)) key.modifiers |= kTextModShift;
    if ((mod & KMOD_CTRL) || held(0x1D) || held(0x9D)) key.modifiers |= kTextModControl;
    if ((mod & KMOD_ALT) || held(0x38) || held(0xB8)) key.modifiers |= kTextModAlt;
    return key;
}

// Mouse events carry window coordinates; full screen stretches the nominal picture.
void MapToNominal(int* x, int* y) {
    // Maps in place: the same pointers are input and output.
    detail::MapWindowToNominal(*x, *y, x, y);
}

void OnEvent(const SDL_Event& e) {
    InputState& s = st();
    // SDL switches text input on with the video subsystem; keep it off unless a key-input
    // field wants it, or an input method would take the game's letter keys.
    if (!s.keyInputActive && SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive())
        SDL_StopTextInput();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = KeyCodeFromScancode(e.key.keysym.scancode);
            bool down = e.type == SDL_KEYDOWN;
            // A key pressed while the library's input method is composing is the input
            // method's (it cancels, converts, commits or moves in the composition), even where
            // SDL passes it on as well: neither the field nor the game sees it, nor its
            // repeats.
            if (down && code != 0 && s.keyInputActive && s.libraryInputMethod &&
                (s.keySwallowed[code] || (!s.keyDown[code] && !s.composition.empty()))) {
                // Marking the key swallowed makes its repeats swallowed too until the release
                // clears the mark.
                s.keySwallowed[code] = true;
                break;
            }
            // Once window-system key events feed the field, the SDL key events stop going to it,
            // unless the library's input method is in use. Keys with code 0 are still queued.
            if (s.keyInputActive && !(s.desktopKeys && !s.libraryInputMethod))
                detail::QueueTextKey(TextKeyFromSdl(e.key.keysym, code, !down));
            if (code == 0) break;
            // A release clears the mark and then falls through to clear keyDown, so a swallowed
            // key ends up up.
            if (!down) s.keySwallowed[code] = false;
            if (s.keySwallowed[code]) break;
            // Set only on the first press, so key repeats do not mark it pressed again.
            if (down && !s.keyDown[code]) s.keyPressed[code] = true;
            s.keyDown[code] = down;
            break;
        }
        case SDL_SYSWMEVENT: {
            TextKeyEvent key;
            if (!s.keyInputActive || s.libraryInputMethod ||
                !detail::DesktopKeyEvent(e.syswm.msg, &key))
                break;
            // Stays set until ResetInput; from then on SDL key events no longer feed the field.
            s.desktopKeys = true;
            detail::QueueTextKey(std::move(key));
            break;
        }
        case SDL_MOUSEMOTION: {
            int x = e.motion.x, y = e.motion.y;
            MapToNominal(&x, &y);
            s.mouseX = x;
            s.mouseY = y;
            s.mouseInWindow = true;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = e.button.button == SDL_BUTTON_LEFT     ? kMouseLeft
                      : e.button.button == SDL_BUTTON_RIGHT  ? kMouseRight
                      : e.button.button == SDL_BUTTON_MIDDLE ? kMouseMiddle
                                                             : 0;
            // Buttons other than left, right and middle change no state and are not logged.
            if (!bit) break;
            int x = e.button.x, y = e.button.y;
            MapToNominal(&x, &y);
            s.mouseX = x;
            s.mouseY = y;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
                // Marks only a new press, so a held button pressed again is not counted twice.
                if (!(s.mouseButtons & bit)) s.mousePressed |= bit;
                s.mouseButtons |= bit;
            } else {
                s.mouseButtons &= ~bit;
            }
            s.mouseLog.push_back({bit, x, y, down});
            while (s.mouseLog.size() > kMouseLogLimit) s.mouseLog.pop_front();
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            // Flipped wheels report reversed y, so notches keep one sign per direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            s.wheel += notches;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) s.mouseInWindow = false;
            if (e.window.event == SDL_WINDOWEVENT_ENTER) s.mouseInWindow = true;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            DeviceAdded(e.cdevice.which, true);
            break;
        case SDL_JOYDEVICEADDED:
            DeviceAdded(e.jdevice.which, false);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemovePad(e.cdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            RemovePad(e.jdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* p = PadById(e.cbutton.which);
            // Joystick events for controllers, and controller events for joysticks, are ignored;
            // indices past the 32 raw buttons are dropped.
            if (!p || !p->controller || e.cbutton.button >= 32) break;
            p->rawButtons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
            RefreshBits(*p);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* p = PadById(e.caxis.which);
            if (!p || !p->controller || e.caxis.axis >= 6) break;
            p->axes[e.caxis.axis] = e.caxis.value;
            RefreshBits(*p);
            break;
        }
        // A game controller's own joystick events are read through its controller events.
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            Pad* p = PadById(e.jbutton.which);
            if (!p || p->controller || e.jbutton.button >= 32) break;
            p->rawButtons[e.jbutton.button] = e.type == SDL_JOYBUTTONDOWN;
            RefreshBits(*p);
            break;
        }
        case SDL_JOYAXISMOTION: {
            Pad* p = PadById(e.jaxis.which);
            if (!p || p->controller || e.jaxis.axis >= 6) break;
            p->axes[e.jaxis.axis] = e.jaxis.value;
            // Axes feed no mask on a joystick, so the bits are not refreshed here.
            break;
        }
        case SDL_JOYHATMOTION: {
            Pad* p = PadById(e.jhat.which);
            // All four hats are stored for GetDirectInputPadState, but only hat 0 enters the
            // masks.
            if (!p || p->controller || e.jhat.hat >= 4) break;
            p->hats[e.jhat.hat] = e.jhat.value;
            RefreshBits(*p);
            break;
        }
        case SDL_TEXTEDITING: {
            if (!s.keyInputActive) break;
            s.composition = Utf8ToUtf16(e.edit.text);
            // SDL counts characters; the game counts UTF-16 units.
            const int cursor = UnitsOfCharacters(s.composition, std::max(0, int(e.edit.start)));
            const int end = UnitsOfCharacters(
                s.composition, std::max(0, int(e.edit.start)) + std::max(0, int(e.edit.length)));
            s.compositionCursor = cursor;
            s.compositionSelection = end - cursor;
            break;
        }
        case SDL_TEXTINPUT: {
            // A commit ends the composition even with no field active; only an active field gets
            // the text.
            s.composition.clear();
            s.compositionCursor = s.compositionSelection = 0;
            if (!s.keyInputActive) break;
            TextKeyEvent commit;
            commit.committed = true;
            commit.text = Utf8ToUtf16(e.text.text);
            detail::QueueTextKey(std::move(commit));
            break;
        }
        default:
            break;
    }
}

// The hook is installed while the program starts, before any window exists, so devices
// announced at SDL's start are never missed.
struct HookInstaller {
    // Runs during static initialisation of this file.
    HookInstaller() { detail::AddSdlEventHook(OnEvent); }
};
const HookInstaller g_hookInstaller;

}  // namespace

void GetKeyStateAll(uint8_t state[kKeyCodeCount]) {
    InputState& s = st();
    for (int i = 0; i < kKeyCodeCount; ++i) {
        // Pressed is cleared after each read, so a key pressed and released between two calls
        // still reports pressed once.
        state[i] = s.keyPressed[i] ? kKeyStatePressed : s.keyDown[i] ? kKeyStateHeld : kKeyStateUp;
        s.keyPressed[i] = false;
    }
}

bool IsKeyDown(int keyCode) {
    return keyCode > 0 && keyCode < kKeyCodeCount && st().keyDown[keyCode];
}

// ---- Mouse -------------------------------------------------------------------------------

void GetMousePoint(int* x, int* y) {
    if (x) *x = st().mouseX;
    if (y) *y = st().mouseY;
}

void SetMousePoint(int x, int y) {
    InputState& s = st();
    s.mouseX = x;
    // The nominal point is always stored; the real cursor moves only when video is up and a window
    // has focus.
    s.mouseY = y;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Window* w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (!w) return;
    int wx = x, wy = y;
    detail::MapNominalToWindow(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(w, wx, wy);
}

int GetMouseButtons() {
    return st().mouseButtons;
}

int PollMouseButtons(int* pressedSince) {
    InputState& s = st();
    // Buttons pressed and released since the last poll still show in the result once.
    int bits = s.mouseButtons | s.mousePressed;
    if (pressedSince) *pressedSince = s.mousePressed;
    s.mousePressed = 0;
    return bits;
}

bool TakeMouseLogRecord(MouseLogRecord* out) {
    auto& log = st().mouseLog;
    // Records come out oldest first.
    if (log.empty()) return false;
    if (out) *out = log.front();
    log.pop_front();
    return true;
}

int TakeMouseWheel() {
    int w = st().wheel;
    st().wheel = 0;
    return w;
}

int CheckInputDown(int kinds) {
    InputState& s = st();
    if (kinds & kInputKeyboard)
        for (bool d : s.keyDown)
            if (d) return 1;
    if (kinds & kInputPad)
        for (auto& p : s.pads)
            if (p->bits) return 1;
    // Mouse buttons count only while the pointer is in the window.
    if ((kinds & kInputMouse) && s.mouseInWindow && s.mouseButtons) return 1;
    return 0;
}

// ---- Pads --------------------------------------------------------------------------------

int GetPadCount() {
    return int(st().pads.size());
}

uint32_t GetPadInput(int pad, uint32_t* pressedSince) {
    Pad* p = PadByNumber(pad);
    // Unknown pads report no presses and no bits.
    if (pressedSince) *pressedSince = p ? p->pressed : 0;
    if (!p) return 0;
    uint32_t bits = p->bits | p->pressed;
    p->pressed = 0;
    return bits;
}

bool IsXInputPad(int pad) {
    Pad* p = PadByNumber(pad);
    return p && p->controller;
}

bool GetXInputPadState(int pad, XInputPadState* out) {
    Pad* p = PadByNumber(pad);
    if (!p || !p->controller || !out) return false;
    // Example: 32767 gives 255, 16384 gives 127; negative values clamp to 0.
    auto trigger = [](int v) { return uint8_t(std::max(0, std::min(255, v * 255 / 32767))); };
    // SDL's vertical axes grow downwards; these grow upwards.
    auto up = [](int v) { return std::min(32767, -v); };
    *out = XInputPadState{};
    // Only the low 16 mask bits fit the button field.
    out->buttons = uint16_t(p->bits & 0xFFFF);
    out->leftTrigger = trigger(p->axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
    out->rightTrigger = trigger(p->axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    out->thumbLX = p->axes[SDL_CONTROLLER_AXIS_LEFTX];
    out->thumbLY = up(p->axes[SDL_CONTROLLER_AXIS_LEFTY]);
    out->thumbRX = p->axes[SDL_CONTROLLER_AXIS_RIGHTX];
    out->thumbRY = up(p->axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    return true;
}

bool GetDirectInputPadState(int pad, DirectInputPadState* out) {
    Pad* p = PadByNumber(pad);
    if (!p || p->controller || !out) return false;
    *out = DirectInputPadState{};
    out->x = ScaleAxis(p->axes[0]);
    out->y = ScaleAxis(p->axes[1]);
    out->z = ScaleAxis(p->axes[2]);
    out->rx = ScaleAxis(p->axes[3]);
    out->ry = ScaleAxis(p->axes[4]);
    out->rz = ScaleAxis(p->axes[5]);
    for (int i = 0; i < 4; ++i) out->pov[i] = HatToPov(p->hats[i]);
    // A pressed raw button reads 128, a released one 0.
    for (int i = 0; i < 32; ++i) out->buttons[i] = p->rawButtons[i] ? 128 : 0;
    return true;
}

void RescanPads() {
    InputState& s = st();
    if (!s.padSubsystem) {
        // The subsystem is opened once; a failed init leaves the pad list as it is.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        s.padSubsystem = true;
    }
    // Lets SDL look for devices now, whether or not events are being pumped.
    SDL_JoystickUpdate();
    auto& pads = s.pads;
    for (auto it = pads.begin(); it != pads.end();) {
        Pad& p = **it;
        // Injected pads have no joystick handle and always survive the re-scan.
        if (p.joy && !SDL_JoystickGetAttached(p.joy)) {
            ClosePad(p);
            it = pads.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (!PadById(SDL_JoystickGetDeviceInstanceID(i))) DeviceAdded(i, SDL_IsGameController(i));
}

bool GetPadNames(int pad, std::u16string* instance, std::u16string* product) {
    Pad* p = PadByNumber(pad);
    if (!p) return false;
    if (instance) *instance = p->instance;
    if (product) *product = p->product;
    return true;
}

// ---- Text input --------------------------------------------------------------------------

void SetKeyInputActive(bool active, bool libraryInputMethod) {
    // Every call drops the composition and queued keys, even when the state does not change.
    InputState& s = st();
    s.keyInputActive = active;
    s.libraryInputMethod = libraryInputMethod;
    s.composition.clear();
    s.compositionCursor = s.compositionSelection = 0;
    s.textKeys.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The window system's key events are wanted only while the game drives an input method.
    SDL_EventState(SDL_SYSWMEVENT, active && !libraryInputMethod ? SDL_ENABLE : SDL_DISABLE);
    if (active && libraryInputMethod)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool IsKeyInputActive() {
    return st().keyInputActive;
}
bool IsLibraryInputMethodActive() {
    return st().keyInputActive && st().libraryInputMethod;
}
int GetImeCursor() {
    return st().compositionCursor;
}
int GetImeSelectionLength() {
    return st().compositionSelection;
}
void SetTextInputRect(int x, int y, int w, int h) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The rectangle is in SDL window pixels; full screen stretches the nominal picture.
    int x2 = x + w, y2 = y + h;
    // Both corners are mapped, so full-screen scaling applies to the size as well; width and
    // height stay at least 1.
    detail::MapNominalToWindow(x, y, &x, &y);
    detail::MapNominalToWindow(x2, y2, &x2, &y2);
    SDL_Rect rect{x, y, std::max(1, x2 - x), std::max(1, y2 - y)};
    SDL_SetTextInputRect(&rect);
}
// out must not be null; it is written without a check.
bool TakeTextKeyEvent(TextKeyEvent* out) {
    InputState& s = st();
    if (s.textKeys.empty()) return false;
    *out = std::move(s.textKeys.front());
    s.textKeys.pop_front();
    return true;
}
void SwallowKey(int keyCode) {
    InputState& s = st();
    if (keyCode <= 0 || keyCode >= kKeyCodeCount) return;
    // A quick tap brings the release before the input method has answered for the press: the
    // press is forgotten all the same.
    s.keyPressed[keyCode] = false;
    // A key no longer down is not marked, so its next press reaches the game.
    if (!s.keyDown[keyCode]) return;
    s.keySwallowed[keyCode] = true;
    s.keyDown[keyCode] = false;
}
std::u16string GetClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::u16string();
    char* text = SDL_GetClipboardText();
    if (!text) return std::u16string();
    std::u16string result = Utf8ToUtf16(text);
    // SDL allocates the string; it is freed once converted.
    SDL_free(text);
    return result;
}
const std::u16string& GetImeComposition() {
    return st().composition;
}
bool IsImeComposing() {
    return !st().composition.empty();
}

// ---- Window backend seam -----------------------------------------------------------------

namespace detail {

void InputStart() {
    InputState& s = st();
    if (!s.padSubsystem && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        s.padSubsystem = true;
        // The added events of these devices follow with the first pump and find them open.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) DeviceAdded(i, SDL_IsGameController(i));
    }
    if (!s.keyInputActive) SDL_StopTextInput();
}

void InputEnd() {
    // System pads are closed first; clearing then drops the injected ones too.
    ReleaseSystemPads();
    st().pads.clear();
}

bool SystemPadsOpen() {
    // True while any pad holds an SDL joystick handle; injected pads do not count.
    for (const auto& p : st().pads)
        if (p->joy) return true;
    return false;
}

void ReleaseSystemPads() {
    InputState& s = st();
    auto& pads = s.pads;
    // Only pads with SDL handles are closed and removed; injected pads stay in the list.
    pads.erase(std::remove_if(pads.begin(), pads.end(),
                              [](const std::unique_ptr<Pad>& p) {
                                  if (!p->joy) return false;
                                  ClosePad(*p);
                                  return true;
                              }),
               pads.end());
    if (s.padSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.padSubsystem = false;
}

void ResetInput() {
    InputState& s = st();
    // Every pad's handles are closed before the state is replaced, and the subsystem flag is kept
    // so it still matches SDL's state.
    for (auto& p : s.pads) ClosePad(*p);
    const bool padSubsystem = s.padSubsystem;
    s = InputState();
    s.padSubsystem = padSubsystem;
}

}  // namespace detail
}  // namespace gamelib
