// The window backend on a virtual X display: full-screen letterbox and the mapping of mouse
// positions to nominal pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "gamelib/System.h"
#include "gamelib/WindowBackend.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"

namespace {

// Lets the window settle: a few pumps and presents.
void Settle() {
    for (int i = 0; i < 10; ++i) {
        gamelib::ProcessMessages();
        gamelib::Present();
    }
}

// The window part runs in a child process so that SDL's video state (and the desktop-bus
// connection its X11 driver keeps until the process ends) stays out of the test program.
// Returns what went wrong, one line each; empty when all held.
std::string CheckLetterboxMapping() {
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    gamelib::SetBackend(gamelib::Backend::Window);
    gamelib::SetWindowSize(800, 600);
    gamelib::SetWindowed(false);
    if (gamelib::Start() != 0) return "start failed: " + std::to_string(gamelib::LastError());
    gamelib::ShowWindow();
    Settle();

    // 1280x720 holds a 960x720 picture with bars of 160 px left and right.
    struct Case {
        int wx, wy, nx, ny;
    };
    for (Case c : {Case{640, 360, 400, 300}, Case{160, 0, 0, 0}, Case{1119, 719, 799, 599},
                   Case{161, 1, 0, 0}, Case{100, 360, -50, 300}, Case{1200, 360, 866, 300}}) {
        int nx = 0, ny = 0;
        gamelib::detail::WindowToNominal(c.wx, c.wy, &nx, &ny);
        expect(nx == c.nx && ny == c.ny, "full screen (" + std::to_string(c.wx) + "," +
                                             std::to_string(c.wy) + ") -> (" + std::to_string(nx) +
                                             "," + std::to_string(ny) + ")");
    }

    // Back to a window of each size: window pixels are nominal pixels.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1200, 900}, std::pair{800, 600}}) {
        gamelib::SetWindowed(true);
        gamelib::SetWindowSize(w, h);
        Settle();
        int nx = 0, ny = 0;
        gamelib::detail::WindowToNominal(w - 1, 17, &nx, &ny);
        expect(nx == w - 1 && ny == 17, "window " + std::to_string(w) + "x" + std::to_string(h) +
                                            " -> (" + std::to_string(nx) + "," +
                                            std::to_string(ny) + ")");
    }
    gamelib::End();
    return problems;
}

TEST(WindowBackend, FullScreenLetterboxesAndMapsMouseToNominalPixels) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb could not be started";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string problems = CheckLetterboxMapping();
        ssize_t written = write(fds[1], problems.data(), problems.size());
        _exit(written == ssize_t(problems.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string problems;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof(buf))) > 0;) problems.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(problems, "");
}

}  // namespace
