// Making the process's standard streams safe to write to, however the game was started.
#pragma once

namespace halvenne::platform {

// Opens /dev/null on whichever of standard input, output and error the game was started
// without, so that no file or connection the game opens later lands on one of them and
// receives its warnings; and ignores SIGPIPE, so that a warning written to a closed pipe
// (`halvenne 2>&1 | true`) fails quietly instead of ending the game before its shutdown save.
// Call first thing, before anything opens a descriptor.
void GuardStandardStreams();

}  // namespace halvenne::platform
