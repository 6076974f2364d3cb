// Reading SDL's session-bus connection away: the bus's socket names from its address, D-Bus
// message lengths from their headers, and the drain over a real Unix socket that stands in for
// the bus: whole messages are read, a message still arriving waits, and a stream that is no
// D-Bus is left alone.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gamelib/SessionBusDrain.h"
#include "support/TestSupport.h"

namespace {

using gamelib::detail::SessionBusDrain;

TEST(SessionBusDrain, SocketNamesOfAnAddress) {
    const std::string abstract = std::string(1, '\0');
    const struct {
        const char* address;
        std::vector<std::string> names;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", {"/run/user/1000/bus"}},
        {"unix:abstract=/tmp/dbus-AbC,guid=0123", {abstract + "/tmp/dbus-AbC"}},
        {"unix:path=/tmp/a%20b%2cc", {"/tmp/a b,c"}},
        {"tcp:host=localhost,port=1;unix:path=/tmp/x;unix:abstract=y", {"/tmp/x", abstract + "y"}},
        {"unix:tmpdir=/tmp", {}},
        {"unix:path=", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SessionBusDrain::SocketNames(c.address), c.names);
    }
}

// A fixed D-Bus header: endianness, type, version, body length, serial, header-field length.
std::string Header(char endian, int type, int version, uint32_t body, uint32_t serial,
                   uint32_t fields) {
    std::string h(16, '\0');
    h[0] = endian;
    h[1] = char(type);
    h[3] = char(version);
    const uint32_t values[] = {body, serial, fields};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 4; ++i) {
            const int shift = endian == 'l' ? 8 * i : 8 * (3 - i);
            h[size_t(4 + 4 * v + i)] = char((values[v] >> shift) & 0xFF);
        }
    return h;
}

TEST(SessionBusDrain, MessageLengthsFromTheHeader) {
    const struct {
        const char* name;
        std::string header;
        bool valid;
        size_t length;
    } cases[] = {
        // The header fields end on an 8-byte boundary before the body.
        {"a signal", Header('l', 4, 1, 20, 7, 50), true, 16 + 56 + 20},
        {"a method return, big-endian", Header('B', 2, 1, 0, 1, 8), true, 24},
        {"an error", Header('l', 3, 1, 5, 9, 0), true, 21},
        {"another byte order", Header('x', 4, 1, 0, 1, 8), false, 0},
        {"no message type", Header('l', 0, 1, 0, 1, 8), false, 0},
        {"an unknown message type", Header('l', 5, 1, 0, 1, 8), false, 0},
        {"another protocol version", Header('l', 4, 2, 0, 1, 8), false, 0},
        {"serial 0", Header('l', 4, 1, 0, 0, 8), false, 0},
        {"beyond 128 MiB", Header('l', 4, 1, 1u << 27, 1, 8), false, 0},
        {"an absurd header", Header('l', 4, 1, 0, 1, 0xFFFFFFF0u), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t length = 0;
        EXPECT_EQ(SessionBusDrain::MessageLength(
                      reinterpret_cast<const unsigned char*>(c.header.data()), &length),
                  c.valid);
        if (c.valid) {
            EXPECT_EQ(length, c.length);
        }
    }
}

// A listening socket named as the session bus, and a connection to it made "by SDL" between
// BeforeVideoStart and AfterVideoStart.
class SessionBusDrainSocket : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress_ = old;
        const std::string path = dir_.file("bus");
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path + ",guid=00").c_str(), 1);
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        std::strncpy(name.sun_path, path.c_str(), sizeof name.sun_path - 1);
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
        ASSERT_EQ(listen(listener_, 4), 0);
        drain_.BeforeVideoStart();
        client_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(connect(client_, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
        server_ = accept(listener_, nullptr, nullptr);
        ASSERT_GE(server_, 0);
        drain_.AfterVideoStart();
    }
    void TearDown() override {
        for (int fd : {client_, server_, listener_})
            if (fd >= 0) close(fd);
        if (oldAddress_.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(write(server_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    int Unread() const {
        int n = -1;
        ioctl(client_, FIONREAD, &n);
        return n;
    }
    // A whole signal with a body of n bytes.
    static std::string Message(uint32_t body, uint32_t serial) {
        return Header('l', 4, 1, body, serial, 8) + std::string(8 + body, 'm');
    }

    testsupport::TempDir dir_;
    std::string oldAddress_;
    int listener_ = -1, client_ = -1, server_ = -1;
    SessionBusDrain drain_;
};

TEST_F(SessionBusDrainSocket, WholeMessagesAreReadAndOneStillArrivingWaits) {
    ASSERT_EQ(drain_.connections(), 1u);
    const std::string third = Message(100, 3);
    Send(Message(10, 1) + Message(3000, 2) + third.substr(0, 40));
    drain_.Drain(false);
    EXPECT_EQ(Unread(), 40);
    Send(third.substr(40));
    // While SDL's text input is on, SDL reads its connection itself.
    drain_.Drain(true);
    EXPECT_EQ(Unread(), int(third.size()));
    drain_.Drain(false);
    EXPECT_EQ(Unread(), 0);
    EXPECT_EQ(drain_.connections(), 1u);
}

TEST_F(SessionBusDrainSocket, AStreamThatIsNoDBusIsLeftAlone) {
    ASSERT_EQ(drain_.connections(), 1u);
    const std::string garbage(64, 'g');
    Send(garbage);
    drain_.Drain(false);
    EXPECT_EQ(Unread(), 64);
    EXPECT_EQ(drain_.connections(), 0u);
    Send(Message(4, 1));
    drain_.Drain(false);
    EXPECT_EQ(Unread(), 64 + 28);
}

TEST_F(SessionBusDrainSocket, OnlyConnectionsMadeDuringTheStartAreRead) {
    // A connection to the bus made at another time (the game's own input method, say) is not
    // SDL's.
    SessionBusDrain other;
    other.BeforeVideoStart();
    other.AfterVideoStart();
    EXPECT_EQ(other.connections(), 0u);
    // A second start in which SDL kept its connection keeps reading it.
    drain_.BeforeVideoStart();
    drain_.AfterVideoStart();
    EXPECT_EQ(drain_.connections(), 1u);
}

}  // namespace
