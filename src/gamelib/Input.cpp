// Keeps keyboard, mouse, pad and text-input state from the SDL events of the event road.
#include "gamelib/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "gamelib/EventHooks.h"
#include "gamelib/Utf.h"
#include "gamelib/WindowBackend.h"

namespace gamelib {
namespace {

// Physical keys to set-1 scan codes; extended keys carry 0x80.
struct KeyRow {
    SDL_Scancode scancode;
    uint8_t code;
};
constexpr KeyRow kKeyRows[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},  // the same key position on ISO boards
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_F16, 0x67},
    {SDL_SCANCODE_F17, 0x68},
    {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6A},
    {SDL_SCANCODE_F20, 0x6B},
    {SDL_SCANCODE_F21, 0x6C},
    {SDL_SCANCODE_F22, 0x6D},
    {SDL_SCANCODE_F23, 0x6E},
    {SDL_SCANCODE_F24, 0x76},
    // The Japanese keys.
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // katakana/hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ro (backslash and underscore)
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // henkan (convert)
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // muhenkan (no convert)
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
    {SDL_SCANCODE_LANG5, 0x94},           // hankaku/zenkaku
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

struct KeyTables {
    std::array<uint8_t, SDL_NUM_SCANCODES> toCode{};
    std::array<int, kKeyCodeCount> toScancode{};
    KeyTables() {
        // Rows listed later never take a code an earlier row already gave its scancode
        // back from: the first scancode of a code is the one injection uses.
        for (const KeyRow& r : kKeyRows) {
            toCode[r.scancode] = r.code;
            if (toScancode[r.code] == 0) toScancode[r.code] = r.scancode;
        }
    }
};
const KeyTables& keyTables() {
    static const KeyTables t;
    return t;
}

// SDL controller buttons in the order the game numbers them (button 1 first).
constexpr SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};
constexpr int kControllerButtonCount =
    int(sizeof(kControllerButtons) / sizeof(kControllerButtons[0]));
// Triggers pressed past half their travel read as buttons 11 and 12.
constexpr int kTriggerPressed = 16384;

// Injected devices get device indices and instance ids far above any real device's.
constexpr int kVirtualBase = 0x40000000;

struct Pad {
    SDL_JoystickID id = -1;
    bool controller = false;
    SDL_GameController* gc = nullptr;  // null for injected pads
    SDL_Joystick* joy = nullptr;
    std::u16string instance, product;
    uint32_t bits = 0;     // masks held now
    uint32_t pressed = 0;  // masks pressed since the previous read
    int axes[6] = {};      // raw SDL values
    uint8_t hats[4] = {};  // SDL hat bits
    bool rawButtons[32] = {};
};

struct VirtualDevice {
    bool controller;
    std::string name, guid;
};

struct State {
    bool keyDown[kKeyCodeCount] = {};
    bool keyPressed[kKeyCodeCount] = {};
    int mouseX = 0, mouseY = 0;
    int mouseButtons = 0, mousePressed = 0;
    bool mouseInWindow = true;
    std::deque<MouseLogRecord> mouseLog;
    int wheel = 0;
    std::vector<std::unique_ptr<Pad>> pads;
    std::vector<std::pair<int, VirtualDevice>> pendingDevices;
    int nextVirtual = kVirtualBase;
    bool keyInputActive = false;
    bool libraryInputMethod = true;
    // Set once the window system's own key events arrive: its twins among SDL's key events
    // are then left out of the text-key queue.
    bool desktopKeys = false;
    std::u16string composition;
    int compositionCursor = 0;
    int compositionSelection = 0;
    std::u16string committed;
    std::deque<TextKeyEvent> textKeys;
    bool keySwallowed[kKeyCodeCount] = {};
    bool padSubsystem = false;  // SDL's game-controller subsystem started by us
};
State& st() {
    static State s;
    return s;
}

constexpr size_t kMouseLogLimit = 64;

// Pad names end up in "user/keypad.ini", one per line: no control characters there.
std::u16string CleanName(const std::string& utf8) {
    std::u16string s = detail::Utf8ToUtf16(utf8);
    for (char16_t& c : s)
        if (c < 0x20 || c == 0x7F) c = u' ';
    return s;
}

Pad* PadById(SDL_JoystickID id) {
    for (auto& p : st().pads)
        if (p->id == id) return p.get();
    return nullptr;
}
Pad* PadByNumber(int pad) {
    auto& pads = st().pads;
    if (pad < 1 || pad > int(pads.size())) return nullptr;
    return pads[pad - 1].get();
}

uint32_t HatMask(uint8_t hat) {
    uint32_t m = 0;
    if (hat & SDL_HAT_UP) m |= kPadUp;
    if (hat & SDL_HAT_DOWN) m |= kPadDown;
    if (hat & SDL_HAT_LEFT) m |= kPadLeft;
    if (hat & SDL_HAT_RIGHT) m |= kPadRight;
    return m;
}

uint32_t HatToPov(uint8_t hat) {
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
    return std::max(-1000, std::min(1000, v * 1000 / 32767));
}

// Recomputes a pad's masks and marks the newly pressed ones.
void RefreshBits(Pad& p) {
    uint32_t bits = 0;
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
    p.pressed |= bits & ~p.bits;
    p.bits = bits;
}

void AddPad(std::unique_ptr<Pad> pad) {
    if (PadById(pad->id)) {
        if (pad->gc) SDL_GameControllerClose(pad->gc);
        if (pad->joy) SDL_JoystickClose(pad->joy);
        return;
    }
    st().pads.push_back(std::move(pad));
}

void ClosePad(Pad& p) {
    if (p.gc)
        SDL_GameControllerClose(p.gc);
    else if (p.joy)
        SDL_JoystickClose(p.joy);
    p.gc = nullptr;
    p.joy = nullptr;
}

void RemovePad(SDL_JoystickID id) {
    auto& pads = st().pads;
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
    p->id = SDL_JoystickInstanceID(p->joy);
    p->instance = CleanName(GuidText(SDL_JoystickGetGUID(p->joy)));
    AddPad(std::move(p));
}

constexpr size_t kTextKeyLimit = 256;
constexpr size_t kCommittedLimit = 4096;

void QueueTextKey(TextKeyEvent key) {
    State& s = st();
    if (s.textKeys.size() >= kTextKeyLimit) s.textKeys.pop_front();
    s.textKeys.push_back(std::move(key));
}

// The UTF-16 length of the first n characters of a text (all of it when shorter).
int UnitsOfCharacters(const std::u16string& text, int n) {
    size_t i = 0;
    for (int c = 0; c < n && i < text.size(); ++c) {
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
    State& s = st();
    TextKeyEvent key;
    key.released = released;
    key.gameKey = gameKey;
    const SDL_Scancode sc = keysym.scancode;
    for (const KeysymRow& row : kKeysymRows)
        if (row.scancode == sc) key.keysym = row.keysym;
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

// Mouse events carry SDL window coordinates; full screen stretches the nominal picture.
void MapToNominal(int* x, int* y) {
    if (detail::WindowStarted()) detail::WindowToNominal(*x, *y, x, y);
}

void OnEvent(const SDL_Event& e) {
    State& s = st();
    // SDL switches text input on with the video subsystem; keep it off unless a key-input
    // field wants it, or an input method would take the game's letter keys.
    if (!s.keyInputActive && SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive())
        SDL_StopTextInput();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = KeyCodeFromScancode(e.key.keysym.scancode);
            bool down = e.type == SDL_KEYDOWN;
            if (s.keyInputActive && !(s.desktopKeys && !s.libraryInputMethod))
                QueueTextKey(TextKeyFromSdl(e.key.keysym, code, !down));
            if (code == 0) break;
            if (!down) s.keySwallowed[code] = false;
            if (s.keySwallowed[code]) break;
            if (down && !s.keyDown[code]) s.keyPressed[code] = true;
            s.keyDown[code] = down;
            break;
        }
        case SDL_SYSWMEVENT: {
            TextKeyEvent key;
            if (!s.keyInputActive || s.libraryInputMethod ||
                !detail::DesktopKeyEvent(e.syswm.msg, &key))
                break;
            s.desktopKeys = true;
            QueueTextKey(std::move(key));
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
            if (!bit) break;
            int x = e.button.x, y = e.button.y;
            MapToNominal(&x, &y);
            s.mouseX = x;
            s.mouseY = y;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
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
            break;
        }
        case SDL_JOYHATMOTION: {
            Pad* p = PadById(e.jhat.which);
            if (!p || p->controller || e.jhat.hat >= 4) break;
            p->hats[e.jhat.hat] = e.jhat.value;
            RefreshBits(*p);
            break;
        }
        case SDL_TEXTEDITING: {
            if (!s.keyInputActive) break;
            s.composition = detail::Utf8ToUtf16(e.edit.text);
            // SDL counts characters; the game counts UTF-16 units.
            const int cursor = UnitsOfCharacters(s.composition, std::max(0, int(e.edit.start)));
            const int end = UnitsOfCharacters(
                s.composition, std::max(0, int(e.edit.start)) + std::max(0, int(e.edit.length)));
            s.compositionCursor = cursor;
            s.compositionSelection = end - cursor;
            break;
        }
        case SDL_TEXTINPUT:
            s.composition.clear();
            s.compositionCursor = s.compositionSelection = 0;
            if (s.keyInputActive && s.committed.size() < kCommittedLimit)
                s.committed += detail::Utf8ToUtf16(e.text.text);
            break;
        default:
            break;
    }
}

// The hook is installed while the program starts, before any window exists, so devices
// announced at SDL's start are never missed.
struct HookInstaller {
    HookInstaller() { detail::AddSdlEventHook(OnEvent); }
};
const HookInstaller g_hookInstaller;

void Dispatch(SDL_Event& e) {
    e.common.timestamp = 0;
    detail::DispatchSdlEvent(e);
}

}  // namespace

// ---- Keyboard ----------------------------------------------------------------------------

int KeyCodeFromScancode(int sdlScancode) {
    if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return keyTables().toCode[sdlScancode];
}

int ScancodeFromKeyCode(int keyCode) {
    if (keyCode <= 0 || keyCode >= kKeyCodeCount) return 0;
    return keyTables().toScancode[keyCode];
}

void GetKeyStateAll(uint8_t state[kKeyCodeCount]) {
    State& s = st();
    for (int i = 0; i < kKeyCodeCount; ++i) {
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
    State& s = st();
    s.mouseX = x;
    s.mouseY = y;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Window* w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (!w) return;
    int wx = x, wy = y;
    if (detail::WindowStarted()) detail::NominalToWindow(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(w, wx, wy);
}

int GetMouseButtons() {
    return st().mouseButtons;
}

int PollMouseButtons(int* pressedSince) {
    State& s = st();
    int bits = s.mouseButtons | s.mousePressed;
    if (pressedSince) *pressedSince = s.mousePressed;
    s.mousePressed = 0;
    return bits;
}

bool TakeMouseLogRecord(MouseLogRecord* out) {
    auto& log = st().mouseLog;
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
    State& s = st();
    if (kinds & 1)
        for (bool d : s.keyDown)
            if (d) return 1;
    if (kinds & 2)
        for (auto& p : s.pads)
            if (p->bits) return 1;
    if ((kinds & 4) && s.mouseInWindow && s.mouseButtons) return 1;
    return 0;
}

// ---- Pads --------------------------------------------------------------------------------

int GetPadCount() {
    return int(st().pads.size());
}

uint32_t GetPadInput(int pad, uint32_t* pressedSince) {
    Pad* p = PadByNumber(pad);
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
    auto trigger = [](int v) { return uint8_t(std::max(0, std::min(255, v * 255 / 32767))); };
    // SDL's vertical axes grow downwards; these grow upwards.
    auto up = [](int v) { return std::min(32767, -v); };
    *out = XInputPadState{};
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
    for (int i = 0; i < 32; ++i) out->buttons[i] = p->rawButtons[i] ? 128 : 0;
    return true;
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
    State& s = st();
    s.keyInputActive = active;
    s.libraryInputMethod = libraryInputMethod;
    s.composition.clear();
    s.compositionCursor = s.compositionSelection = 0;
    s.committed.clear();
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
std::u16string TakeCommittedText() {
    std::u16string text;
    text.swap(st().committed);
    return text;
}
void SetTextInputRect(int x, int y, int w, int h) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The rectangle is in SDL window pixels; full screen stretches the nominal picture.
    int x2 = x + w, y2 = y + h;
    if (detail::WindowStarted()) {
        detail::NominalToWindow(x, y, &x, &y);
        detail::NominalToWindow(x2, y2, &x2, &y2);
    }
    SDL_Rect rect{x, y, std::max(1, x2 - x), std::max(1, y2 - y)};
    SDL_SetTextInputRect(&rect);
}
bool TakeTextKeyEvent(TextKeyEvent* out) {
    State& s = st();
    if (s.textKeys.empty()) return false;
    *out = std::move(s.textKeys.front());
    s.textKeys.pop_front();
    return true;
}
void SwallowKey(int keyCode) {
    State& s = st();
    if (keyCode <= 0 || keyCode >= kKeyCodeCount || !s.keyDown[keyCode]) return;
    s.keySwallowed[keyCode] = true;
    s.keyDown[keyCode] = false;
    s.keyPressed[keyCode] = false;
}
std::u16string GetClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::u16string();
    char* text = SDL_GetClipboardText();
    if (!text) return std::u16string();
    std::u16string result = detail::Utf8ToUtf16(text);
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
    State& s = st();
    if (!s.padSubsystem && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        s.padSubsystem = true;
        // The added events of these devices follow with the first pump and find them open.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) DeviceAdded(i, SDL_IsGameController(i));
    }
    if (!s.keyInputActive) SDL_StopTextInput();
}

void InputEnd() {
    State& s = st();
    for (auto& p : s.pads) ClosePad(*p);
    s.pads.clear();
    if (s.padSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.padSubsystem = false;
}

void ResetInput() {
    State& s = st();
    for (auto& p : s.pads) ClosePad(*p);
    const bool padSubsystem = s.padSubsystem;
    s = State();
    s.padSubsystem = padSubsystem;
}

}  // namespace detail

// ---- Headless injection ------------------------------------------------------------------

namespace headless {

void InjectKey(int keyCode, bool down) {
    int sc = ScancodeFromKeyCode(keyCode);
    if (sc == 0) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_Scancode(sc);
    Dispatch(e);
}

void InjectKeyTap(int keyCode) {
    InjectKey(keyCode, true);
    InjectKey(keyCode, false);
}

void InjectMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = x - st().mouseX;
    e.motion.yrel = y - st().mouseY;
    Dispatch(e);
}

void InjectMouseButton(int button, int x, int y, bool down) {
    if (x != st().mouseX || y != st().mouseY) InjectMouseMove(x, y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = button == kMouseLeft     ? SDL_BUTTON_LEFT
                      : button == kMouseRight  ? SDL_BUTTON_RIGHT
                      : button == kMouseMiddle ? SDL_BUTTON_MIDDLE
                                               : 0;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Dispatch(e);
}

void InjectMouseClick(int button, int x, int y) {
    InjectMouseButton(button, x, y, true);
    InjectMouseButton(button, x, y, false);
}

void InjectMouseWheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Dispatch(e);
}

int InjectPadConnect(bool gameController, const std::string& name, const std::string& guid) {
    State& s = st();
    int index = s.nextVirtual++;
    s.pendingDevices.emplace_back(index, VirtualDevice{gameController, name, guid});
    // A game controller announces itself as a joystick and as a controller, as SDL does.
    SDL_Event e{};
    e.type = SDL_JOYDEVICEADDED;
    e.jdevice.which = index;
    Dispatch(e);
    if (gameController) {
        SDL_Event c{};
        c.type = SDL_CONTROLLERDEVICEADDED;
        c.cdevice.which = index;
        Dispatch(c);
    }
    return GetPadCount();
}

void InjectPadDisconnect(int pad) {
    Pad* p = PadByNumber(pad);
    if (!p) return;
    SDL_Event e{};
    e.type = p->controller ? SDL_CONTROLLERDEVICEREMOVED : SDL_JOYDEVICEREMOVED;
    if (p->controller)
        e.cdevice.which = p->id;
    else
        e.jdevice.which = p->id;
    Dispatch(e);
}

void InjectPadButton(int pad, int button, bool down) {
    Pad* p = PadByNumber(pad);
    if (!p || button < 1) return;
    SDL_Event e{};
    if (p->controller) {
        if (button > kControllerButtonCount) return;
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = p->id;
        e.cbutton.button = uint8_t(kControllerButtons[button - 1]);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    } else {
        if (button > 32) return;
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.which = p->id;
        e.jbutton.button = uint8_t(button - 1);
        e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    }
    Dispatch(e);
}

void InjectPadDirection(int pad, uint32_t directionMask, bool down) {
    Pad* p = PadByNumber(pad);
    if (!p) return;
    if (p->controller) {
        const std::pair<uint32_t, SDL_GameControllerButton> dirs[] = {
            {kPadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
            {kPadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
            {kPadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
            {kPadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
        for (const auto& d : dirs) {
            if (!(directionMask & d.first)) continue;
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.which = p->id;
            e.cbutton.button = uint8_t(d.second);
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            Dispatch(e);
        }
        return;
    }
    uint8_t hat = p->hats[0];
    const std::pair<uint32_t, uint8_t> dirs[] = {{kPadUp, SDL_HAT_UP},
                                                 {kPadDown, SDL_HAT_DOWN},
                                                 {kPadLeft, SDL_HAT_LEFT},
                                                 {kPadRight, SDL_HAT_RIGHT}};
    for (const auto& d : dirs) {
        if (!(directionMask & d.first)) continue;
        if (down)
            hat |= d.second;
        else
            hat &= uint8_t(~d.second);
    }
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.which = p->id;
    e.jhat.hat = 0;
    e.jhat.value = hat;
    Dispatch(e);
}

void InjectPadAxis(int pad, int axis, int value) {
    Pad* p = PadByNumber(pad);
    if (!p || axis < 0 || axis >= 6) return;
    value = std::max(-32768, std::min(32767, value));
    SDL_Event e{};
    if (p->controller) {
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = p->id;
        e.caxis.axis = uint8_t(axis);
        e.caxis.value = Sint16(value);
    } else {
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = p->id;
        e.jaxis.axis = uint8_t(axis);
        e.jaxis.value = Sint16(value);
    }
    Dispatch(e);
}

void InjectImeComposition(const std::u16string& text, int cursor, int selectionLength) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::string u8 = detail::Utf16ToUtf8(text);
    // SDL's event carries at most 31 bytes; longer compositions are cut at a character.
    size_t n = std::min(u8.size(), size_t(SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1));
    while (n > 0 && n < u8.size() && (u8[n] & 0xC0) == 0x80) --n;
    std::memcpy(e.edit.text, u8.data(), n);
    // SDL counts the cursor and the selection in characters.
    int characters = 0;
    for (size_t i = 0; i < n; ++i)
        if ((u8[i] & 0xC0) != 0x80) ++characters;
    e.edit.start = cursor < 0 ? characters : cursor;
    e.edit.length = selectionLength;
    Dispatch(e);
}

void InjectTextKeyEvent(const TextKeyEvent& event) {
    if (st().keyInputActive) QueueTextKey(event);
}

void InjectTextCommit(const std::u16string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::string u8 = detail::Utf16ToUtf8(text);
    size_t n = std::min(u8.size(), size_t(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1));
    while (n > 0 && n < u8.size() && (u8[n] & 0xC0) == 0x80) --n;
    std::memcpy(e.text.text, u8.data(), n);
    Dispatch(e);
}

}  // namespace headless
}  // namespace gamelib
