// The player's folder lock: flock on the folder, then the removal of interrupted saves' leftovers.
#include "platform/UserFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/SafeReplace.h"

namespace halvenne::platform {

UserFolderLock::UserFolderLock(const std::string& folder) {
    if (!EnsureFolder(folder, &problem_)) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem_ = "open " + folder + ": " + std::strerror(errno);
        return;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        problem_ = heldElsewhere_ ? folder + " is in use by another running copy"
                                  : "lock " + folder + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
    // Nobody else can be half-way through a save here now: what looks like one is a leftover.
    leftoversRemoved_ = RemoveReplaceLeftovers(folder, &problem_);
}

UserFolderLock::~UserFolderLock() {
    // Closing the only descriptor of the lock releases it.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace halvenne::platform
