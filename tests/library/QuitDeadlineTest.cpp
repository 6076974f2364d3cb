// The line a quit deadline leaves on stderr where it cut the display's connection: it names what
// held the game, a display that did not answer or the game's own work that did not stop.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "gamelib/QuitDeadline.h"
#include "gamelib/System.h"
#include "support/TestSupport.h"

namespace {

// A main thread that waits on a display that does not answer uses next to no time; one busy with
// a load that does not answer the quit signal works through every grace the deadline gives. In a
// child of its own (the deadline's timer aims at the thread that readied it), whose stderr goes
// to a file: the connection, a socket pair here, is cut, and End's line says which held it. A
// load of seconds after a quit signal was blamed on the display.
TEST(QuitDeadline, TheLineOnACutConnectionSaysWhatHeldTheGame) {
    struct Case {
        const char* name;
        bool busy;
        const char* says;
        const char* never;
    };
    const Case cases[] = {
        {"a main thread waiting on its display", false, "the display did not answer", "busy"},
        {"a main thread busy with a load", true, "still busy with its own work",
         "the display did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string errors = dir.file("errors.txt");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(2);
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) _exit(2);
            gamelib::CatchQuitSignals();
            gamelib::detail::SetOnDisplay(true);
            gamelib::detail::SetCuttableConnection(ends[0]);
            kill(getpid(), SIGTERM);
            const auto start = std::chrono::steady_clock::now();
            volatile uint64_t work = 0;
            while (!gamelib::detail::ConnectionCutForQuit() &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
                if (c.busy) {
                    for (int i = 0; i < 100000; ++i) work = work + uint64_t(i);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            gamelib::detail::SetCuttableConnection(-1);
            if (!gamelib::detail::ConnectionCutForQuit()) _exit(3);
            gamelib::detail::SayEndedWithoutDisplay();
            // The other end reads the cut connection's end.
            char byte = 0;
            _exit(recv(ends[1], &byte, 1, MSG_DONTWAIT) == 0 ? 0 : 4);
        }
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        const std::string said = testsupport::ReadFile(errors);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find(c.never), std::string::npos) << said;
    }
}

}  // namespace
