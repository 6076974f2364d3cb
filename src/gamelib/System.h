// Window, clock, random numbers, date and the choice between the windowed and headless backends.
//
// The backend is chosen in code before Start(): Window opens an SDL window (hidden until
// ShowWindow), Headless has no window and no sound device, a virtual clock and injected
// input, and is what the tests drive. SDL_VIDEODRIVER=dummy runs the windowed backend
// without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace gamelib {

enum class Backend { Window, Headless };

// Error codes the frame maps to its start-up messages.
constexpr int kErrNone = 0;
constexpr int kErrColorDepth24 = 0x01010001;    // the desktop cannot give 32-bit colour
constexpr int kErrWindowCreate = 0x01010003;    // window creation failed
constexpr int kErrLoaderThread = 0x01010004;    // the loading thread failed to start
constexpr int kErrGraphicsObject = 0x01020001;  // no renderer could be obtained
constexpr int kErrGraphicsInit = 0x01020002;    // the renderer could not be initialised
constexpr int kErrScreenMode = 0x01020004;      // the screen mode could not be changed

// ---- Settings made before Start() -----------------------------------------------------
void SetBackend(Backend backend);
Backend GetBackend();
void SetWindowTitle(const std::u16string& title);
// Client size of the window in nominal pixels (640x480, 800x600, 1200x900). After Start the
// window changes at once; false, with the window and the setting as they were, when it cannot
// take the size.
bool SetWindowSize(int w, int h);
// false = desktop full screen with a letterboxed 4:3 stretch. After Start as SetWindowSize.
bool SetWindowed(bool windowed);
bool IsWindowed();
// Both at once, so that a refused change never leaves the window half changed. Before Start
// nothing is refused: the settings are taken when the window opens.
bool ChangeWindow(int w, int h, bool windowed);
// The nominal size in effect (the window-size query).
void GetWindowSize(int* w, int* h);

// From now on SIGINT, SIGTERM and SIGHUP make ProcessMessages() report -1, so the game ends
// through its normal shutdown. SIGHUP stays ignored when it was ignored at start (nohup). The
// program calls it first thing, on its main thread; Start() calls it too. A display that does
// not answer cannot hold the game after a quit signal: within two seconds its connection is cut,
// so that the game ends through its shutdown as on a lost display (DisplayCutForQuit), or,
// where the game holds nothing of the player's yet or any more (before the window exists, after
// End has let go of the display's connection), the program ends at once with status 0.
void CatchQuitSignals();
// Whether one of those signals has arrived. The frame loop asks between updates, so that an
// update that takes long never holds up the shutdown by more than itself.
bool QuitSignalArrived();

// Connects to the display the window is to open on, ahead of Start (which otherwise does it
// itself), so that a program without one can end before it touches anything: 0, or -1 with
// LastError() set and the reason written to stderr. A display is one SDL_VIDEODRIVER names, or
// else the desktop's (DISPLAY, WAYLAND_DISPLAY): SDL's fallback to a video driver without a
// display does not count. Headless: always 0.
int OpenDisplay();
// Starts the library (window hidden). 0 on success, -1 on failure with LastError() set.
int Start();
int LastError();
// Ends the library: closes the window and the sound device. Safe to call twice.
void End();

// ---- Window -----------------------------------------------------------------------------
// Shows the window. On X it waits until the display has shown it (or its window manager keeps
// it minimised), asking again while a window manager still starting may have missed the
// request; false, with the reason on stderr, when nothing showed it within a generous bound of
// the program's own progress. A quit signal or a lost display end the wait early (true: the
// loop ends at its first round).
bool ShowWindow();
// Handles pending window and input events. -1 when the window or its display is gone or a
// quit signal (see CatchQuitSignals) arrived; 0 otherwise.
int ProcessMessages();
// The window's close button raises this flag only; the game decides what to do.
bool CloseRequested();
void ClearCloseRequest();
bool IsMinimized();
bool IsActive();
void GetDesktopSize(int* w, int* h);
// The part of the desktop that windows may take, without panels and docks, in desktop
// coordinates.
void GetDesktopUsableArea(int* x, int* y, int* w, int* h);
// The window's top-left corner in desktop coordinates, and moving it (size and stacking kept).
// Both name the picture area's corner, without the window manager's decorations.
void GetWindowPosition(int* x, int* y);
void SetWindowPosition(int x, int y);
// The window manager's decorations around the window (its title bar and borders), in pixels on
// each side: the window's frame is the picture area grown by them. 0 each in full screen,
// without a window manager, and before the window manager has framed the window.
void GetWindowFrameMargins(int* left, int* top, int* right, int* bottom);
// Whether the window's display has gone away (its X server ended, a remote session dropped).
// From then on ProcessMessages() reports -1, so that the game ends through its normal
// shutdown, and nothing more is shown.
bool DisplayLost();
// Whether a quit signal went unanswered (a display that hung, or work that did not stop), so
// that the game cut its connection to end through its shutdown all the same (End says which on
// stderr). DisplayLost() reports true from then on, but the game ends as on any quit.
bool DisplayCutForQuit();
// Renderer generation: always 3 or more for the CPU compositor, so graphics never need
// restoring by themselves. Headless tests may lower it to exercise the restore paths.
int GraphicsApiLevel();
// Shows the back buffer in the window and paces the loop (vsync, or a sleep to the next
// step boundary when vsync is missing or the window is hidden). Headless: advances nothing.
void Present();
void SetSystemCursorVisible(bool visible);
bool IsSystemCursorVisible();
// A modal message box where a display exists; always also written to stderr. It is the game's
// last word before a failed start ends: the window backend closes the (hidden) window first. A
// quit signal ends the box at once (and none shows after one), and the box never outlives the
// game.
void ShowErrorBox(const std::u16string& caption, const std::u16string& text);
// The box is shown by the game's own program, started anew: its main() hands over here first
// thing. In such a process this shows the box and ends the process; a process that the game's
// own program started but that lacks the box's mark (lost on the way) ends too, so that no box
// ever starts a game that starts a box in turn. Elsewhere it returns at once, and the game starts
// as usual.
void RunAsErrorBoxIfAsked(int argc, char** argv);
// Queues one press and one release of a key, as if typed on the game's window; they arrive
// through the next ProcessMessages. Takes the virtual-key codes of Enter (13), Space (32)
// and the arrows (37 left, 38 up, 39 right, 40 down); other codes are ignored.
void PostKeyPress(int virtualKey);
// The fixed update step the loop runs at; Present sleeps to the next multiple of it when
// there is no vsync to wait for. 33 333 us until set.
void SetPresentInterval(int64_t micros);

// ---- While the game waits for something outside it ---------------------------------------
// Minimises and restores the window (a request: the desktop may refuse it, and the game does
// not wait for it). Restoring also raises the window and gives it the focus. Headless: sets and
// clears what IsMinimized reports.
void MinimizeWindow();
void RestoreWindow();
// For a wait on the game's own thread (a helper program): handles the window's pending events,
// so the desktop never sees a frozen window, and shows the back buffer again, paced like
// Present. Input and a close request that arrive meanwhile are kept for the game's next update.
// false when the game is to end instead of waiting on (a quit signal arrived, the window or its
// display is gone); ProcessMessages reports that too. Headless: counts as a present, and runs no
// message hook (no update step passes).
bool KeepWindowAlive();

// ---- Clock, random numbers, date ------------------------------------------------------
// Updates a second the game runs at unless its settings ask for another rate; animations and
// effects count their durations in these updates.
constexpr int kUpdatesPerSecond = 30;

// Monotonic microseconds; the first reading is never 0.
int64_t NowMicros();
// Mersenne Twister: an integer from 0 to n inclusive.
int Random(int n);
void SeedRandom(uint32_t seed);
struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime LocalDate();

// ---- Update steps ----------------------------------------------------------------------
// The frame loop calls RunUpdateStepHooks() once per fixed update; the headless mixer
// advances by one step there. Hooks live until RemoveUpdateStepHook.
int AddUpdateStepHook(std::function<void()> hook);
void RemoveUpdateStepHook(int id);
void RunUpdateStepHooks();

// ---- Handles shared by pictures, fonts and sounds -------------------------------------
// A new handle number: never 0, -1 or -2, never given out twice in a process.
int NewHandle();
// One release operation for pictures, off-screens and sounds. false if nobody owned it.
bool ReleaseHandle(int handle);
// Modules register who releases which handles (the first that answers true wins).
void AddReleaser(std::function<bool(int)> releaser);

}  // namespace gamelib
