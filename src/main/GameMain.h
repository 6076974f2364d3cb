// The game's start-up: everything main() does.
#pragma once

namespace halvenne {

// Changes to the program's own folder, starts the game and runs it to the end.
// Returns the process exit status (non-zero after a start-up failure, or when the display went
// away under the game).
int GameMain(int argc, char** argv);

}  // namespace halvenne
