// One running copy of the game per player's folder, and the start-up clean-up that this makes
// safe.
//
// Contract: the constructor makes the folder when it is missing and takes an exclusive lock
// on it (flock on the folder itself) without waiting. Held, it removes the temporary files a
// save killed half-way left behind (RemoveReplaceLeftovers); the lock then lasts until the
// object goes, and no process started from this one inherits it. When another process holds
// it, nothing in the folder is touched and heldElsewhere() says so. When the folder cannot be
// made or locked at all (a file in its way, a file system without locks), nothing is
// removed and the game runs on without the lock; its saves report their own failures.
#pragma once

#include <string>

namespace halvenne::platform {

class UserFolderLock {
  public:
    explicit UserFolderLock(const std::string& folder);
    ~UserFolderLock();
    UserFolderLock(const UserFolderLock&) = delete;
    UserFolderLock& operator=(const UserFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another running process holds the lock: leave every file in the folder alone.
    bool heldElsewhere() const { return heldElsewhere_; }
    // Leftover temporary files removed when the lock was taken.
    int leftoversRemoved() const { return leftoversRemoved_; }
    // Why the lock could not be taken, or why a leftover stayed; empty when all went well.
    const std::string& problem() const { return problem_; }

  private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    int leftoversRemoved_ = 0;
    std::string problem_;
};

}  // namespace halvenne::platform
