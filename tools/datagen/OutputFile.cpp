// Safe replacement of generated files, so an interrupted run never leaves half a picture.
#include "OutputFile.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datagen {

bool MakeParentFolders(const std::string& path) {
    // Starts searching at index 1, so the leading slash of an absolute path makes no empty folder.
    // For "a/b/c.ogg" it makes "a" and then "a/b", never "c.ogg".
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (mkdir(dir.c_str(), 0755) != 0) {
            struct stat st;
            // A failed mkdir is acceptable only when the name already exists as a folder.
            if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        }
    }
    return true;
}

std::string TemporaryPathFor(const std::string& path) {
    return path + ".tmp";
}

bool CommitTemporary(const std::string& temp, const std::string& path) {
    int fd = open(temp.c_str(), O_RDONLY);
    if (fd < 0) return false;
    // The data is synced before the rename so that, once the new name appears, it refers to
    // complete bytes. On any failure the temporary file is removed and the old file stays in
    // place.
    bool synced = fsync(fd) == 0;
    close(fd);
    if (!synced || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, bool executable) {
    if (!MakeParentFolders(path)) return false;
    std::string temp = TemporaryPathFor(path);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked as well, because buffered write errors can surface only when the file is
    // closed.
    ok = (std::fclose(f) == 0) && ok;
    if (ok && executable) ok = chmod(temp.c_str(), 0755) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    return CommitTemporary(temp, path);
}

}  // namespace datagen
