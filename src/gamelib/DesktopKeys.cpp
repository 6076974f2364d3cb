// The window system's own key events, read as the desktop's input methods read them: the X11
// keysym on the keyboard's layout, the key code and the modifier mask.
#include <SDL2/SDL_syswm.h>

#include "gamelib/EventHooks.h"
#include "gamelib/Input.h"
#include "gamelib/Utf.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace gamelib::detail {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// evdev codes beyond the main block, to the game's key codes; the main block's codes are the
// same in both.
int GameKeyOfEvdev(unsigned evdev) {
    constexpr unsigned kMainBlockEnd = 0x59;
    if (evdev > 0 && evdev < kMainBlockEnd) return int(evdev);
    switch (evdev) {
        case 96:  // keypad Enter
            return kKeyNumpadEnter;
        case 97:  // right Ctrl
            return 0x9D;
        case 102:  // Home
            return 0xC7;
        case 103:
            return kKeyUp;
        case 104:  // Page Up
            return 0xC9;
        case 105:
            return kKeyLeft;
        case 106:
            return kKeyRight;
        case 107:  // End
            return 0xCF;
        case 108:
            return kKeyDown;
        case 109:  // Page Down
            return 0xD1;
        case 110:  // Insert
            return 0xD2;
        case 111:  // Delete
            return 0xD3;
        default:
            return 0;
    }
}
#endif

}  // namespace

bool DesktopKeyEvent(const SDL_SysWMmsg* message, TextKeyEvent* out) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!message || message->subsystem != SDL_SYSWM_X11) return false;
    XEvent event = message->msg.x11.event;
    if (event.type != KeyPress && event.type != KeyRelease) return false;
    char buffer[32] = {};
    KeySym keysym = 0;
    const int n = XLookupString(&event.xkey, buffer, int(sizeof buffer) - 1, &keysym, nullptr);
    constexpr unsigned kX11KeycodeOffset = 8;
    out->keysym = uint32_t(keysym);
    out->keycode =
        event.xkey.keycode >= kX11KeycodeOffset ? event.xkey.keycode - kX11KeycodeOffset : 0;
    out->modifiers = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask);
    out->released = event.type == KeyRelease;
    out->gameKey = GameKeyOfEvdev(out->keycode);
    // XLookupString answers in Latin-1, whose bytes are the first 256 code points.
    out->text.clear();
    for (int i = 0; i < n; ++i) out->text += char16_t(static_cast<unsigned char>(buffer[i]));
    return true;
#else
    (void)message;
    (void)out;
    return false;
#endif
}

}  // namespace gamelib::detail
