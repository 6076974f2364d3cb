// Reading SDL's session-bus connection away between SDL's own uses: finding its socket and
// dropping the whole D-Bus messages waiting there.
#include "gamelib/SessionBusDrain.h"

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gamelib/ByteOrder.h"

namespace gamelib::detail {
namespace {

// D-Bus's fixed header: endianness, message type, flags, protocol version, body length, serial
// and the length of the header-field array that follows.
constexpr size_t kFixedHeader = 16;
constexpr unsigned char kLittleEndian = 'l';
constexpr unsigned char kBigEndian = 'B';
constexpr unsigned char kMethodCall = 1;
constexpr unsigned char kSignal = 4;
constexpr unsigned char kProtocolVersion = 1;
// The longest message the protocol allows (128 MiB).
constexpr uint64_t kMaxMessage = uint64_t(1) << 27;
// The header fields end on an 8-byte boundary.
constexpr uint64_t kHeaderAlignment = 8;

uint32_t Read32(const unsigned char* p, bool little) {
    return little ? LittleEndian32(p) : BigEndian32(p);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An address value with its %XX escapes resolved.
std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            out += char(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The name of the socket a connected Unix socket talks to (an abstract name after a zero byte);
// empty for anything else.
std::string PeerName(int fd) {
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path))
        return std::string();
    const size_t size =
        std::min(size_t(length) - offsetof(sockaddr_un, sun_path), sizeof peer.sun_path);
    if (peer.sun_path[0] == '\0') return std::string(peer.sun_path, size);
    return std::string(peer.sun_path, strnlen(peer.sun_path, size));
}

// The names of the session bus's sockets: from its address, else where the desktop's login
// session keeps it.
std::vector<std::string> SessionBusNames() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return SessionBusDrain::SocketNames(address);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        return {std::string(runtime) + "/bus"};
    return {};
}

struct OpenSocket {
    int fd;
    ino_t inode;
};

// The process's open sockets.
std::vector<OpenSocket> OpenSockets() {
    std::vector<OpenSocket> sockets;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return sockets;
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        struct stat st {};
        if (fstat(int(fd), &st) == 0 && S_ISSOCK(st.st_mode))
            sockets.push_back({int(fd), st.st_ino});
    }
    closedir(dir);
    return sockets;
}

bool NamesBus(const std::vector<std::string>& names, const std::string& peer) {
    if (peer.empty()) return false;
    for (const std::string& name : names)
        if (name == peer) return true;
    return false;
}

}  // namespace

bool SessionBusDrain::MessageLength(const unsigned char* header, size_t* length) {
    const bool little = header[0] == kLittleEndian;
    if (!little && header[0] != kBigEndian) return false;
    if (header[1] < kMethodCall || header[1] > kSignal) return false;
    if (header[3] != kProtocolVersion) return false;
    const uint64_t body = Read32(header + 4, little);
    const uint32_t serial = Read32(header + 8, little);
    const uint64_t fields = Read32(header + 12, little);
    if (serial == 0 || body > kMaxMessage || fields > kMaxMessage) return false;
    const uint64_t headerLength =
        (kFixedHeader + fields + kHeaderAlignment - 1) / kHeaderAlignment * kHeaderAlignment;
    if (headerLength + body > kMaxMessage) return false;
    *length = size_t(headerLength + body);
    return true;
}

std::vector<std::string> SessionBusDrain::SocketNames(const std::string& address) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= address.size()) {
        size_t stop = address.find(';', start);
        if (stop == std::string::npos) stop = address.size();
        const std::string entry = address.substr(start, stop - start);
        start = stop + 1;
        const std::string unixPrefix = "unix:";
        if (entry.rfind(unixPrefix, 0) != 0) continue;
        size_t at = unixPrefix.size();
        while (at < entry.size()) {
            size_t comma = entry.find(',', at);
            if (comma == std::string::npos) comma = entry.size();
            const std::string pair = entry.substr(at, comma - at);
            at = comma + 1;
            const size_t equals = pair.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = pair.substr(0, equals);
            const std::string value = Unescape(pair.substr(equals + 1));
            if (value.empty()) continue;
            if (key == "path") names.push_back(value);
            if (key == "abstract") names.push_back(std::string(1, '\0') + value);
        }
    }
    return names;
}

bool SessionBusDrain::BusToFind() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    // As libdbus takes it: a socket of the player's own.
    struct stat st {};
    const std::string bus = std::string(runtime) + "/bus";
    return lstat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

void SessionBusDrain::BeforeVideoStart() {
    before_.clear();
    for (const OpenSocket& s : OpenSockets()) before_.insert(s.inode);
}

void SessionBusDrain::AfterVideoStart() {
    const std::vector<std::string> names = SessionBusNames();
    std::vector<Connection> found, kept;
    for (const OpenSocket& s : OpenSockets()) {
        if (!NamesBus(names, PeerName(s.fd))) continue;
        const Connection c{s.fd, s.inode};
        if (!before_.count(s.inode))
            found.push_back(c);
        else
            for (const Connection& earlier : connections_)
                if (earlier.fd == c.fd && earlier.inode == c.inode) kept.push_back(c);
    }
    before_.clear();
    connections_ = found.empty() ? kept : found;
}

bool SessionBusDrain::Discard(int fd, size_t n) {
    unsigned char scratch[4096];
    while (n > 0) {
        // Without room for them, file descriptors sent along are closed by the system.
        const ssize_t got = recv(fd, scratch, std::min(n, sizeof scratch), MSG_DONTWAIT);
        if (got <= 0) return false;
        n -= size_t(got);
    }
    return true;
}

bool SessionBusDrain::DrainOne(const Connection& c) {
    int waiting = 0;
    if (ioctl(c.fd, FIONREAD, &waiting) != 0 || waiting < int(kFixedHeader)) return true;
    // The descriptor is still SDL's socket, not a later one under a reused number.
    struct stat st {};
    if (fstat(c.fd, &st) != 0 || st.st_ino != c.inode) return false;
    while (size_t(waiting) >= kFixedHeader) {
        unsigned char header[kFixedHeader];
        if (recv(c.fd, header, sizeof header, MSG_PEEK | MSG_DONTWAIT) != ssize_t(sizeof header))
            return true;
        size_t length = 0;
        if (!MessageLength(header, &length)) return false;
        // The rest of this message is still on its way: it is read whole next time.
        if (length > size_t(waiting)) return true;
        if (!Discard(c.fd, length)) return false;
        waiting -= int(length);
    }
    return true;
}

void SessionBusDrain::Drain(bool textInputOn) {
    if (textInputOn) return;
    for (size_t i = 0; i < connections_.size();) {
        if (DrainOne(connections_[i]))
            ++i;
        else
            connections_.erase(connections_.begin() + long(i));
    }
}

SessionBusDrain& TheSessionBusDrain() {
    static SessionBusDrain drain;
    return drain;
}

}  // namespace gamelib::detail
