// Internal to the library layer: the game reads what the desktop's session bus sends to SDL's
// own connection, which SDL itself reads only while its text input is on.
//
// SDL opens that connection (D-Bus) when its video starts, for the screensaver and the input
// methods. Outside typing nothing reads it, so the replies to SDL's periodic screensaver calls
// and anything else the bus sends there pile up in the socket, and then at the bus, for as long
// as the game runs. The game reads them away between SDL's own uses: only whole messages, so
// that SDL still finds a clean stream whenever it reads again.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

namespace gamelib::detail {

class SessionBusDrain {
  public:
    // The sockets open before SDL's video starts: SDL's connection is a new one.
    void BeforeVideoStart();
    // Finds the sockets to the session bus that SDL opened since; keeps the ones found before
    // when SDL kept its connections from an earlier start.
    void AfterVideoStart();
    // Reads and drops the whole messages waiting on SDL's connections to the session bus;
    // nothing while SDL's text input is on (SDL reads them itself then). One ioctl a connection
    // when nothing waits. A stream that does not read as D-Bus messages is left to SDL for good.
    void Drain(bool textInputOn);
    // How many connections are being read.
    size_t connections() const { return connections_.size(); }

    // The length of the message whose fixed 16-byte header this is; false for bytes that are
    // no D-Bus message header.
    static bool MessageLength(const unsigned char* header, size_t* length);
    // The socket names (a path, or an abstract name after a zero byte) that a bus address
    // ("unix:path=...;unix:abstract=...") names.
    static std::vector<std::string> SocketNames(const std::string& address);
    // Whether the session bus can be found without starting one: the desktop names its address,
    // or it waits where the login session keeps it (XDG_RUNTIME_DIR/bus). Where it cannot,
    // libdbus would start a bus of its own through dbus-launch.
    static bool BusToFind();
    // An address that names no bus, which libdbus refuses at once: SDL's video starts with it
    // where there is no bus to find (see WindowBackend's OpenVideo).
    static constexpr const char* kNoBus = "disabled:";

  private:
    struct Connection {
        int fd;
        ino_t inode;
    };
    // Drains one connection; false when it is to be left alone from now on.
    static bool DrainOne(const Connection& c);
    // Reads and drops exactly n bytes that are waiting; false when they were not there.
    static bool Discard(int fd, size_t n);

    std::set<ino_t> before_;
    std::vector<Connection> connections_;
};

SessionBusDrain& TheSessionBusDrain();

}  // namespace gamelib::detail
