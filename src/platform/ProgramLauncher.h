// Starting a helper program and waiting for its end, with the game's window kept alive
// meanwhile by the caller's tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/System.h"

namespace halvenne::platform {

// Called again and again while a program runs, about once an update step. false ends the wait
// at once: the game is ending, and the program is left to run on its own.
using WaitTick = std::function<bool()>;

// What starts a program for the game. The game uses one at a time (see CurrentLauncher);
// tests put a fake in its place.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // Starts the program arguments[0] with this argument vector and waits for its end, without
    // a time limit, calling tick meanwhile, until the tick says to stop waiting. true when the
    // program started; what it did and its exit status are not looked at.
    virtual bool RunAndWait(const std::vector<std::string>& arguments, const WaitTick& tick) = 0;
};

// The real launcher. The path in arguments[0] is taken as it is (never searched on PATH) and
// the program is started directly with the argument vector (never through a shell), with the
// game's environment and current folder. It inherits none of the game's open files but
// standard input, output and error, and starts with every signal unblocked and the game's
// own signal handling put back to the default.
class SpawnLauncher final : public ProgramLauncher {
  public:
    // tickMicros: the time between two ticks, one update step unless told otherwise.
    explicit SpawnLauncher(int64_t tickMicros = 1000000 / gamelib::kUpdatesPerSecond)
        : tickMicros_(tickMicros) {}
    bool RunAndWait(const std::vector<std::string>& arguments, const WaitTick& tick) override;

  private:
    int64_t tickMicros_;
};

// The launcher in use: a SpawnLauncher until another one is installed.
ProgramLauncher& CurrentLauncher();
// Puts a launcher in use; null puts the real one back.
void InstallLauncher(std::unique_ptr<ProgramLauncher> launcher);

// The process's current folder as an absolute path; empty when it cannot be read.
std::string CurrentFolder();

}  // namespace halvenne::platform
