// The standard descriptors and broken pipes, set right before the game opens anything.
#include "platform/StandardStreams.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace halvenne::platform {

void GuardStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free descriptor: this one, since the lower ones are open by
        // now (unless even /dev/null cannot be opened, and then the game runs as it was started).
        open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
    // Programs the game starts get the default back (ProgramLauncher resets it).
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace halvenne::platform
