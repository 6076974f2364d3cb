// Replacing a player's file through a temporary file in the same folder and an atomic rename.
#include "platform/SafeReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gamelib/FileAccess.h"

namespace halvenne::platform {
namespace {

namespace fs = std::filesystem;

// Writes larger than this go out in several calls, so a short write in the middle is caught.
constexpr size_t kWriteChunk = 64 * 1024;

int g_failStep[3] = {0, 0, 0};

// Counts a step for the test seam; true when this one must fail.
bool SeamFails(ReplaceStep step) {
    int& n = g_failStep[static_cast<int>(step)];
    if (n <= 0) return false;
    return --n == 0;
}

void SetError(std::string* error, int* errorNumber, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    if (errorNumber) *errorNumber = err;
}

std::string FolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A temporary file is named "." + target name + "." + kSuffixLength of kSuffixDigits + ".tmp".
constexpr char kSuffixDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 10;
constexpr char kTempEnd[] = ".tmp";

std::string UniqueSuffix() {
    static std::mt19937_64 rng{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string s;
    for (size_t i = 0; i < kSuffixLength; ++i)
        s += kSuffixDigits[rng() % (sizeof kSuffixDigits - 1)];
    return s;
}

std::string TemporaryPath(const std::string& folder, const std::string& base) {
    return folder + "/." + base + "." + UniqueSuffix() + kTempEnd;
}

// 0 when every byte went out, else the error number of the write that failed.
int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = std::min(kWriteChunk, bytes.size() - done);
        if (SeamFails(ReplaceStep::Write)) return ENOSPC;
        ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// A folder's entry list reaches the disk only when the folder itself is flushed. Some file
// systems refuse to flush folders; the rename has happened by then, so that is not a failure.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

mode_t ModeFor(const std::string& path) {
    struct stat st;
    // The owner must always be able to read the file back.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return (st.st_mode & 07777) | 0600;
    return 0644;
}

// Whether anything (a file, a folder, a link, even a dangling one) stands at path.
bool Occupied(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool g_noReplaceUnsupported = false;

// Moves from to the free name to within one folder, and never over anything that stands at to:
// the player's kept copies must not replace one another, even if something appeared there
// since it was looked at. A rename within the folder is atomic: the old name or the new one
// holds it, never neither.
bool MoveWithoutReplacing(const std::string& from, const std::string& to, std::string* error,
                          int* errorNumber) {
    const std::string what = "move " + from + " to " + to;
    if (!g_noReplaceUnsupported) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // Some file systems (and old kernels) cannot rename without replacing; the others'
        // refusals are the answer.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            SetError(error, errorNumber, what, errno);
            return false;
        }
    }
    // A hard link is made only under a free name; the old name then goes. Folders cannot be
    // linked, nor can anything on file systems without links: there the name is looked at
    // first, and since the user folder's lock keeps any other copy of the game out, nothing of
    // the game's can take it in between.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        const int err = errno;
        ::unlink(to.c_str());
        SetError(error, errorNumber, what, err);
        return false;
    }
    if (errno == EEXIST) {
        SetError(error, errorNumber, what, EEXIST);
        return false;
    }
    if (Occupied(to)) {
        SetError(error, errorNumber, what, EEXIST);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetError(error, errorNumber, what, errno);
        return false;
    }
    return true;
}

// Removes the oldest kept copy to make room: a file, a FIFO, a link (never what it points to)
// or an empty folder. A folder with something in it was not the game's to make, and stays.
bool RemoveKeptCopy(const std::string& path, std::string* error, int* errorNumber) {
    struct stat st;
    const bool folder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if ((folder ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) != 0) {
        SetError(error, errorNumber, "remove the oldest kept copy " + path, errno);
        return false;
    }
    return true;
}

}  // namespace

bool SafeReplaceFile(const std::string& path, const std::string& bytes, std::string* error,
                     int* errorNumber) {
    const std::string folder = FolderOf(path);
    const std::string base = fs::path(path).filename().string();
    if (base.empty()) {
        if (error) *error = "no file name";
        if (errorNumber) *errorNumber = EINVAL;
        return false;
    }
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryPath(folder, base);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        SetError(error, errorNumber, "create " + temp, errno);
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, errorNumber, what, err);
        return false;
    };
    const int written = WriteAll(fd, bytes);
    if (written != 0) return fail("write", written);
    ::fchmod(fd, ModeFor(path));
    if (SeamFails(ReplaceStep::Sync)) return fail("fsync", EIO);
    if (::fsync(fd) != 0) return fail("fsync", errno);
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("close", errno);
    if (SeamFails(ReplaceStep::Rename)) return fail("rename", EIO);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename over " + path, errno);
    SyncFolder(folder);
    return true;
}

bool IsNoRoomLeft(int errorNumber) {
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

bool EnsureFolder(const std::string& path, std::string* error, int* errorNumber) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec) {
        if (error) *error = "create folder " + path + ": " + ec.message();
        if (errorNumber) *errorNumber = ec.value();
        return false;
    }
    if (!fs::is_directory(path, ec)) {
        if (error) *error = path + " is not a folder";
        if (errorNumber) *errorNumber = ENOTDIR;
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

std::string KeptCopyPath(const std::string& target, int n) {
    return n == 0 ? target : target + "." + std::to_string(n);
}

bool SetFileAside(const std::string& source, const std::string& target, std::string* error,
                  int* errorNumber) {
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0) {
        SetError(error, errorNumber, "move " + source + " to " + target, errno);
        return false;
    }
    // The newest copy takes the first name, so the older ones each move one name on, up to the
    // first free name; only when every name is taken does the oldest make room.
    int firstFree = 0;
    while (firstFree < kKeptCopies && Occupied(KeptCopyPath(target, firstFree))) ++firstFree;
    if (firstFree == kKeptCopies) {
        firstFree = kKeptCopies - 1;
        const std::string oldest = KeptCopyPath(target, firstFree);
        if (!RemoveKeptCopy(oldest, error, errorNumber)) return false;
        std::fprintf(stderr,
                     "halvenne: %s, the oldest of %d kept copies, was removed to keep %s as %s\n",
                     oldest.c_str(), kKeptCopies, source.c_str(), target.c_str());
    }
    // From the oldest on, so that each move goes to a name just freed. A move that fails stops
    // here: every copy is then under one of the names still, and the gap is filled next time.
    for (int n = firstFree; n > 0; --n) {
        if (!MoveWithoutReplacing(KeptCopyPath(target, n - 1), KeptCopyPath(target, n), error,
                                  errorNumber))
            return false;
    }
    if (!MoveWithoutReplacing(source, target, error, errorNumber)) return false;
    SyncFolder(FolderOf(target));
    return true;
}

bool SetUnreadableFileAside(const std::string& path, const std::string& kept, std::string* report) {
    std::string error;
    if (!SetFileAside(path, kept, &error)) {
        *report = path + " could not be read, nor set aside (" + error + ")";
        return false;
    }
    *report = path + " could not be read; it is kept as " + kept;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, uint64_t maxBytes) {
    // Opening a FIFO or a device for reading can wait for ever: the checked open refuses them.
    int64_t size = 0;
    const int fd = gamelib::OpenRegularFile(path, &size);
    if (fd < 0) return false;
    if (size < 0 || uint64_t(size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::string out;
    // Made once at the file's size, not grown (and copied) as it is read.
    out.reserve(static_cast<size_t>(size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (uint64_t(n) > maxBytes - out.size()) {
            ::close(fd);
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    *bytes = std::move(out);
    return true;
}

bool IsReplaceTemporaryName(const std::string& name) {
    const size_t end = sizeof kTempEnd - 1;
    // ".", a target name of one character at least, ".", the suffix, ".tmp".
    if (name.size() < 1 + 1 + 1 + kSuffixLength + end || name[0] != '.') return false;
    if (name.compare(name.size() - end, end, kTempEnd) != 0) return false;
    const size_t suffix = name.size() - end - kSuffixLength;
    if (name[suffix - 1] != '.') return false;
    for (size_t i = suffix; i < suffix + kSuffixLength; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

int RemoveReplaceLeftovers(const std::string& folder, std::string* error) {
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // Only regular files: a folder or a link under such a name was not made by us.
        if (!IsReplaceTemporaryName(name) || !it->is_regular_file(typeError) ||
            it->is_symlink(typeError))
            continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        } else if (error) {
            *error = "remove " + it->path().string() + ": " + std::strerror(errno);
        }
    }
    if (ec && error) *error = "list " + folder + ": " + ec.message();
    return removed;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !ec;
}

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec) && !ec;
}

void FailReplaceStepForTesting(ReplaceStep step, int n) {
    g_failStep[static_cast<int>(step)] = n;
}

void UseMoveWithoutNoReplaceForTesting(bool on) {
    g_noReplaceUnsupported = on;
}

}  // namespace halvenne::platform
