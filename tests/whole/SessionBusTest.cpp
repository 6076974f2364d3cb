// The real program in a real X window on a session bus of the test's own: what the bus sends
// the game while it plays is read away, so that nothing piles up in a game left open for hours.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/InstalledGame.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"

namespace {

using testsupport::InstalledGame;
using testsupport::Video;

// A D-Bus session bus of its own (dbus-daemon), named by DBUS_SESSION_BUS_ADDRESS while the
// object lives, and dbus-send to talk on it.
class PrivateSessionBus {
  public:
    PrivateSessionBus() {
        for (const char* tool : {"/usr/bin/dbus-daemon", "/usr/bin/dbus-send"}) {
            if (!testsupport::FileExists(tool)) {
                problem_ = std::string(tool) + " is missing (tools/install-deps.sh installs it)";
                return;
            }
        }
        int ready[2];
        if (pipe(ready) != 0) {
            problem_ = "no pipe for dbus-daemon";
            return;
        }
        const std::string listen = "--address=unix:path=" + dir_.file("bus");
        const std::string print = "--print-address=" + std::to_string(ready[1]);
        pid_ = fork();
        if (pid_ == 0) {
            testsupport::BecomeQuietHelper();
            close(ready[0]);
            execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                  listen.c_str(), print.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        const testsupport::Deadline deadline(10, {pid_});
        while (address_.find('\n') == std::string::npos && !deadline.Passed() &&
               poll(&wait, 1, 100) >= 0) {
            char c = 0;
            if ((wait.revents & (POLLIN | POLLHUP)) == 0) continue;
            if (read(ready[0], &c, 1) != 1) break;
            address_.push_back(c);
        }
        close(ready[0]);
        if (address_.find('\n') == std::string::npos) {
            problem_ = "dbus-daemon did not start within " + testsupport::WaitedFor(10);
            return;
        }
        address_.pop_back();
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress_ = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~PrivateSessionBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (oldAddress_.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
    }
    bool ready() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    pid_t pid() const { return pid_; }

    // What dbus-send prints for a call on the bus itself.
    std::string AskBus(const std::string& method, const std::string& argument = "") const {
        return Run(
            "--print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
            "org.freedesktop.DBus." +
            method + (argument.empty() ? "" : " string:" + argument));
    }
    // The unique names of the connections a process holds.
    std::vector<std::string> NamesOf(pid_t pid) const {
        std::vector<std::string> names;
        for (const std::string& name : Quoted(AskBus("ListNames"))) {
            if (name.empty() || name[0] != ':') continue;
            if (Number(AskBus("GetConnectionUnixProcessID", name), "uint32 ") == long(pid))
                names.push_back(name);
        }
        return names;
    }
    // The bytes the bus holds for a connection, not yet written to it; -1 when unknown.
    long QueuedFor(const std::string& name) const {
        const std::string stats = AskBus("Debug.Stats.GetConnectionStats", name);
        const size_t at = stats.find("\"OutgoingBytes\"");
        return at == std::string::npos ? -1 : Number(stats.substr(at), "uint32 ");
    }
    // Sends a signal addressed to one connection, with a text of the given length.
    void Signal(const std::string& name, size_t length) const {
        Run("--type=signal --dest=" + name +
            " /halvenne/test org.halvenne.Test.Chatter string:" + std::string(length, 'x'));
    }

  private:
    std::string Run(const std::string& arguments) const {
        const std::string command = "/usr/bin/dbus-send --bus='" + address_ + "' " + arguments;
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            pclose(p);
        }
        return out;
    }
    // Every "quoted" string of dbus-send's output.
    static std::vector<std::string> Quoted(const std::string& text) {
        std::vector<std::string> all;
        for (size_t at = 0; (at = text.find('"', at)) != std::string::npos;) {
            const size_t end = text.find('"', at + 1);
            if (end == std::string::npos) break;
            all.push_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        return all;
    }
    // The number after the first occurrence of a label; -1 when there is none.
    static long Number(const std::string& text, const std::string& label) {
        const size_t at = text.find(label);
        return at == std::string::npos ? -1 : std::atol(text.c_str() + at + label.size());
    }

    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    std::string address_;
    std::string oldAddress_;
    std::string problem_;
};

// Signals addressed to the game's connections while it sits at the title: more than a socket
// holds, so that what the game does not read waits at the bus. Once they are sent, the bus
// holds nothing for the game.
TEST(SessionBus, WhatTheBusSendsTheGameIsReadAwayWhileItPlays) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.ready()) << bus.problem();
    InstalledGame game;
    pid_t pid = game.StartRunning(Video::Window, true);
    ASSERT_GT(pid, 0);
    // The game ends with the test, also when it fails early.
    struct StopAtEnd {
        pid_t& pid;
        ~StopAtEnd() {
            if (pid > 0) testsupport::Stop(pid);
        }
    } stop{pid};
    testsupport::GameWindow window(pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    EXPECT_TRUE(window.WaitToShow(testsupport::sign::kTitle, 30));

    const std::vector<std::string> names = bus.NamesOf(pid);
    ASSERT_FALSE(names.empty()) << "the game holds no connection to the session bus";
    // Signals of 60 kB, three times what the bus may have on its way through a socket at once.
    constexpr size_t kSignalText = 60000;
    const long inFlight = std::max(
        200000L, std::atol(testsupport::ReadFile("/proc/sys/net/core/wmem_default").c_str()));
    const long signals = 3 * inFlight / long(kSignalText) + 1;
    for (const std::string& name : names)
        for (long i = 0; i < signals; ++i) bus.Signal(name, kSignalText);

    // A game that reads its connection takes them in a few updates; a busy machine waits as
    // long as the game and the bus take to get there.
    std::vector<long> queued(names.size(), -1);
    const testsupport::Deadline deadline(10, {pid, bus.pid()});
    for (bool empty = false; !empty && !deadline.Passed();) {
        empty = true;
        for (size_t i = 0; i < names.size(); ++i) {
            queued[i] = bus.QueuedFor(names[i]);
            if (queued[i] != 0) empty = false;
        }
        if (!empty) testsupport::Pause(0.2);
    }
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(queued[i], 0) << "bytes the bus holds for " << names[i];
    // The game played on meanwhile.
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0);
    pid = -1;
}

}  // namespace
