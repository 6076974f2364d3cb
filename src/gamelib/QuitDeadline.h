// Internal to the library layer: a quit signal ends the game within a short grace even while
// its display does not answer (an X server that is stopped or hangs).
//
// A quit signal only raises a flag, which the frame loop reads between updates; a loop blocked
// in a call to a display that never answers would never read it. So the first quit signal also
// starts a deadline, kept by a timer whose signal goes to the program's main thread. Where the
// game has not ended when it passes, the handler does what the state of the display calls for,
// with calls that are safe in a signal handler only:
// - while the window's connection is watched (the game's own state lives then), the connection
//   is cut (shutdown of its socket): the blocked call returns as on a lost display, and the
//   game ends through its normal shutdown, which writes the player's files;
// - while the game talks to a display without a watched connection (before the window exists,
//   and after the shutdown has let go of it), there is nothing of the player's left to write:
//   the process ends at once, with the status of a quit (0) and a line on stderr.
// Off any display nothing is done: the loop answers the flag by itself. A main thread that kept
// working through the grace (a long shutdown on a busy machine) is not waiting on a display: it
// gets the grace again, a few times at most, and where it is still working when the last one
// passes, the line on stderr blames its work, not the display.
#pragma once

namespace gamelib::detail {

// Readies the timer, once, on the thread that is to take its signal (the program's main
// thread, which calls this through CatchQuitSignals first thing). Nothing else works without.
void PrepareQuitDeadline();
// From a quit signal's handler (async-signal-safe): starts the deadline unless it runs already.
void StartQuitDeadline();
// Forgets a deadline started by a quit signal that a test has since cleared.
void CancelQuitDeadline();

// Whether the game talks to a display now: set from before its connection opens (an X server
// that does not answer blocks the opening itself) until after it is closed.
void SetOnDisplay(bool on);
// The socket of the window's watched connection to the X server, which the deadline may cut;
// -1 when none is watched. Set and cleared on the main thread, so the handler never meets a
// socket that has been closed meanwhile.
void SetCuttableConnection(int fd);
// Whether the deadline has cut the connection: from then on the display counts as lost.
bool ConnectionCutForQuit();
// The line on stderr for a game that ended without its display, saying what held it: the display,
// or work that went on through every grace (async-signal-safe).
void SayEndedWithoutDisplay();

// How long the game has after a quit signal before the deadline acts: the loop answers one
// within an update (a thirtieth of a second), and a player still sees an end this soon as one
// at once.
constexpr int kQuitGraceSeconds = 2;

}  // namespace gamelib::detail
