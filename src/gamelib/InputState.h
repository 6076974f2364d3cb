// Internal to the library layer: the input state kept from SDL events, shared by the event
// handling (Input.cpp) and the headless injection that builds those events (InputInjection.cpp).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamelib/Input.h"

namespace gamelib::detail {

// SDL controller buttons in the order the game numbers them (button 1 first).
inline constexpr SDL_GameControllerButton kControllerButtons[] = {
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
inline constexpr int kControllerButtonCount =
    int(sizeof(kControllerButtons) / sizeof(kControllerButtons[0]));

// Injected devices get device indices and instance ids far above any real device's.
inline constexpr int kVirtualBase = 0x40000000;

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

struct InputState {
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
    std::deque<TextKeyEvent> textKeys;
    bool keySwallowed[kKeyCodeCount] = {};
    bool padSubsystem = false;  // SDL's game-controller subsystem started by us
};

InputState& TheInputState();
// Queues a key event of the active key-input field, keeping the newest ones.
void QueueTextKey(TextKeyEvent key);
// Pads are numbered from 1 in the order they were connected; null for an unknown number.
Pad* PadByNumber(int pad);

}  // namespace gamelib::detail
