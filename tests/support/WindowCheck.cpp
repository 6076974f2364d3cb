// The child process and the expected window pixels of the window checks.
#include "support/WindowCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

std::string RunInChild(const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string problems = check();
        // A single write; a short one makes the child exit with 1, so the parent adds the status
        // to the problems.
        ssize_t written = write(fds[1], problems.data(), problems.size());
        _exit(written == ssize_t(problems.size()) ? 0 : 1);
    }
    // The parent closes its copy of the write end, else read would never see end of file once the
    // child exits.
    close(fds[1]);
    std::string problems;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof(buf))) > 0;) problems.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // status is the raw wait status, e.g. a child exiting with 1 shows as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems += "child ended with status " + std::to_string(status) + "\n";
    return problems;
}

std::string RunInChildWithoutADisplay(const std::function<std::string()>& check) {
    return RunInChild([&check] {
        // Set in the child only, so the test program's own environment keeps its driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        return check();
    });
}

std::vector<gamelib::Pixel> ExpectedWindowPixels(int work, int modeW, int modeH, int fbW, int fbH) {
    const int mode = gamelib::CreateScreen(modeW, modeH, false);
    gamelib::SetDrawTarget(mode);
    gamelib::DrawPictureStretch(0, 0, modeW, modeH, work, false);
    std::vector<gamelib::Pixel> px;
    if (fbW == modeW && fbH == modeH) {
        gamelib::ReadPixels(mode, &px, nullptr, nullptr);
    } else {
        const int fb = gamelib::CreateScreen(fbW, fbH, false);
        gamelib::SetDrawTarget(fb);
        // Letterboxing keeps the mode's aspect: a 640x480 mode in a 1280x720 framebuffer gets
        // scale min(2, 1.5) = 1.5, so 960x720 drawn at x 160, y 0.
        const double scale = std::min(double(fbW) / modeW, double(fbH) / modeH);
        const int w = int(modeW * scale + 0.5), h = int(modeH * scale + 0.5);
        const int x = (fbW - w) / 2, y = (fbH - h) / 2;
        gamelib::SetSampling(gamelib::kSampleBilinear);
        gamelib::DrawPictureStretch(x, y, x + w, y + h, mode, false);
        gamelib::ReadPixels(fb, &px, nullptr, nullptr);
        gamelib::ReleasePicture(fb);
    }
    gamelib::ReleasePicture(mode);
    gamelib::SetDrawTarget(work);
    return px;
}

}  // namespace testsupport
