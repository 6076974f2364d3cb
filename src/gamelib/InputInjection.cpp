// Headless input: builds the SDL events a device would produce and sends them down the one event
// road, so injected input is read exactly like real input.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "gamelib/EventHooks.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/InputState.h"
#include "gamelib/Utf.h"

namespace gamelib {
namespace {

using detail::Pad;
using detail::PadByNumber;

// Turns headless injection calls into the SDL events a device would produce and passes each
// through the same dispatch that real events take, so the input state reads them as device input.
// st() reaches the shared input state, which is read for relative mouse motion and a pad's current
// hat bits and which hands out virtual device indices. CopyText packs text into an event's fixed
// buffer. Pads are addressed by game pad number and mapped through PadByNumber to their SDL
// instance id, so button, axis and direction calls for a number not yet connected return without
// effect.
detail::InputState& st() {
    return detail::TheInputState();
}

// Text into an event's fixed buffer as UTF-8, cut at a character when it does not fit (SDL's
// events carry at most 31 bytes); the bytes copied.
size_t CopyText(const std::u16string& text, char* out, size_t capacity) {
    const std::string u8 = Utf16ToUtf8(text);
    // One byte is left for the terminating zero, then n backs off over UTF-8 continuation bytes
    // (10xxxxxx) so a character is never split: with capacity 32 and a three-byte character at
    // bytes 30..32, n goes from 31 back to 30.
    size_t n = std::min(u8.size(), capacity - 1);
    while (n > 0 && n < u8.size() && (u8[n] & 0xC0) == 0x80) --n;
    std::memcpy(out, u8.data(), n);
    out[n] = 0;
    return n;
}

void Dispatch(SDL_Event& e) {
    e.common.timestamp = 0;
    detail::DispatchSdlEvent(e);
}

}  // namespace

namespace headless {

void InjectKey(int keyCode, bool down) {
    int sc = ScancodeFromKeyCode(keyCode);
    // Codes with no SDL scancode inject nothing.
    if (sc == 0) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_Scancode(sc);
    Dispatch(e);
}

void InjectKeyTap(int keyCode) {
    // Both edges are sent at once, and by the header's contract the press still reads as down at
    // the next poll.
    InjectKey(keyCode, true);
    InjectKey(keyCode, false);
}

void InjectMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // Relative motion is measured from the position the state last recorded: a move from (100, 50)
    // to (130, 40) gives (30, -10).
    e.motion.xrel = x - st().mouseX;
    e.motion.yrel = y - st().mouseY;
    Dispatch(e);
}

void InjectMouseButton(int button, int x, int y, bool down) {
    // A button at a new point first sends a motion event, so the state's position matches the
    // press before the button event arrives.
    if (x != st().mouseX || y != st().mouseY) InjectMouseMove(x, y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Game bits 1, 2 and 4 map to SDL's left, right and middle buttons; any other value becomes
    // button 0.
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
    detail::InputState& s = st();
    // Virtual indices start at kVirtualBase and only grow, so they never repeat. The device waits
    // in pendingDevices under that index before the add event is dispatched, so whatever handles
    // the event can find it.
    int index = s.nextVirtual++;
    s.pendingDevices.emplace_back(index, detail::VirtualDevice{gameController, name, guid});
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
    // A controller is removed by a controller event and a plain joystick by a joystick event, each
    // keyed by the pad's instance id.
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
        // Controller buttons 1..kControllerButtonCount go through kControllerButtons (button 1 is
        // A); joystick buttons 1..32 become SDL indices 0..31.
        if (button > detail::kControllerButtonCount) return;
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = p->id;
        e.cbutton.button = uint8_t(detail::kControllerButtons[button - 1]);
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
    // Joystick directions share one hat, so the new value starts from its current bits: pressing
    // left while up is held sends SDL_HAT_UP | SDL_HAT_LEFT.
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
    // The value is clamped to the Sint16 range the events carry, so 40000 becomes 32767 instead of
    // wrapping.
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
    const size_t n = CopyText(text, e.edit.text, sizeof e.edit.text);
    // SDL counts the cursor and the selection in characters.
    int characters = 0;
    // Only UTF-8 lead bytes of the copied text are counted, so a negative cursor lands at the end
    // of what fit: for "aé" (3 bytes) the count is 2.
    for (size_t i = 0; i < n; ++i)
        if ((e.edit.text[i] & 0xC0) != 0x80) ++characters;
    e.edit.start = cursor < 0 ? characters : cursor;
    e.edit.length = selectionLength;
    Dispatch(e);
}

void InjectTextKeyEvent(const TextKeyEvent& event) {
    // Key events skip SDL and go straight to the queue, and only while a key-input field is
    // active.
    if (st().keyInputActive) detail::QueueTextKey(event);
}

void InjectTextCommit(const std::u16string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    CopyText(text, e.text.text, sizeof e.text.text);
    Dispatch(e);
}

}  // namespace headless
}  // namespace gamelib
