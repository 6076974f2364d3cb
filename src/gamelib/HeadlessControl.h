// The headless backend's controls: the virtual clock, injected input, the switches that stand in
// for a desktop and the counters that tests compare. For the tests and the library itself; the
// game never includes this header, and with a window every control is a no-op.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gamelib/Input.h"

namespace gamelib {

// ---- Clock, window and desktop ------------------------------------------------------------
// The virtual clock starts at 1 000 000 us and moves by itself by one present interval at
// every ProcessMessages(), so a plain headless run advances one update per iteration. The
// first SetClock or AdvanceClock hands it to the caller: from then on only the caller moves
// it. End() puts every headless control back to its first state.
namespace headless {
void SetClock(int64_t micros);
void AdvanceClock(int64_t micros);
void SetActive(bool active);
void SetMinimized(bool minimized);
void RequestClose();
void SetGraphicsApiLevel(int level);
// Called at the start of every ProcessMessages(): tests advance the clock, inject input
// or end the run from here. Returning false makes ProcessMessages() report -1.
void SetMessageHook(std::function<bool()> hook);
// The desktop size GetDesktopSize reports (1920x1080 until set).
void SetDesktopSize(int w, int h);
// The usable area GetDesktopUsableArea reports (the whole desktop until set).
void SetDesktopUsableArea(int x, int y, int w, int h);
// The decorations GetWindowFrameMargins reports while windowed (none until set).
void SetWindowFrameMargins(int left, int top, int right, int bottom);
// The headless window follows every change of size and full-screen state: windowed, its output
// is the nominal size and it is placed centred on the desktop; in full screen its output is the
// desktop, with the picture letterboxed into it, and injected mouse positions are output
// pixels. With refuse set, every such change is refused from now on, as by a window system
// that cannot give it.
void RefuseWindowChanges(bool refuse);
// Forgets a quit signal that arrived, for tests that send one to their own process.
void ClearQuitSignal();
// Makes the next Start() fail with this library error code (0 = succeed).
void FailNextStart(int errorCode);
// Presents since the last End(); tests tell flipped iterations from others.
int64_t PresentCount();
// Error boxes that would have been shown, and the text of the last one.
int ErrorBoxCount();
std::u16string LastErrorBoxText();

// ---- Input injection ----------------------------------------------------------------------
// Each builds the SDL events a device would produce and sends them down the event road.
void InjectKey(int keyCode, bool down);
// Presses and releases a key before the next poll.
void InjectKeyTap(int keyCode);
// Mouse positions are window coordinates, as a device's events carry them: nominal pixels in a
// window of the mode's size, output pixels of the desktop in full screen.
void InjectMouseMove(int x, int y);
// A press or release at (x, y), moving the mouse there first.
void InjectMouseButton(int button, int x, int y, bool down);
void InjectMouseClick(int button, int x, int y);
void InjectMouseWheel(int notches);
// Connects a pad; returns its pad number. gameController = read as an XInput pad.
int InjectPadConnect(bool gameController, const std::string& name, const std::string& guid);
void InjectPadDisconnect(int pad);
// Game controller buttons: 1 A, 2 B, 3 X, 4 Y, 5 left shoulder, 6 right shoulder, 7 back,
// 8 start, 9 left stick, 10 right stick; joystick buttons: n = SDL button n - 1.
void InjectPadButton(int pad, int button, bool down);
// Direction pad of a game controller (a direction mask), or hat 0 of a joystick.
void InjectPadDirection(int pad, uint32_t directionMask, bool down);
// Raw SDL axis value (-32768..32767; SDL's vertical axes are positive downwards).
void InjectPadAxis(int pad, int axis, int value);
// A composition with its cursor (-1: at its end) and selected length, both in characters as
// SDL counts them; an empty text ends it.
void InjectImeComposition(const std::u16string& text, int cursor = -1, int selectionLength = 0);
void InjectTextCommit(const std::u16string& text);
// A key event of the key-input field, as the window system would deliver it.
void InjectTextKeyEvent(const TextKeyEvent& event);

// ---- Pictures -------------------------------------------------------------------------------
// How often the file at this path has been decoded into a picture since the process started
// (successful decodes only; the path as it was asked for).
int64_t PictureDecodes(const std::string& path);

// ---- Text -----------------------------------------------------------------------------------
// Characters that measuring and drawing have gone through since the process started: the
// text work of a stretch of frames, which tests compare between two runs.
int64_t CharactersLaidOut();
// Texts laid out glyph by glyph since the process started. A text drawn again as it was drawn
// lately (in the same font, unchanged) is not laid out again.
int64_t TextsLaidOut();
}  // namespace headless

namespace detail {
// Forgets all input state and pads.
void ResetInput();
}  // namespace detail

}  // namespace gamelib
