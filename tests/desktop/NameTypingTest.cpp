// The game in a real X window (a private Xvfb server) typing an ASCII name with synthetic X key
// presses: the keys go through the window system, the library's text input and the input
// method into the name field, and on into the couple the date starts with.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/MainLoopGame.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/System.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneADV.h"
#include "scenes/Scene名前入力.h"
#include "script/ADVEngine.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"
#include "ui/ProcessWindowUserClose.h"

namespace halvenne {
namespace {

constexpr int kGiveUpSeconds = 60;

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

// Runs the game from name entry in a window, the tutorial already seen; writes to the pipe
// what the name field holds whenever it changes, then the hero's name the date starts with
// after "date:". Returns the exit status.
int RunGame(const std::string& folder, int out) {
    if (chdir(folder.c_str()) != 0) return 2;
    gamelib::SetBackend(gamelib::Backend::Window);
    if (!gamelib::AddPrivateFont(testsupport::RuntimeDir() + "/data/Koruri-Regular.ttf")) return 3;
    InstallScriptEngine();
    MainLoopGame game;
    if (!game.Init()) return 4;
    g_systemData->tutorialSeen = true;
    game.SetScene(std::make_unique<Scene名前入力>(ParticleBackdrop()));
    game.SetCloseHandler(std::make_unique<ProcessWindowUserClose>());
    std::u16string shown;
    int shownState = -1;
    const auto started = std::chrono::steady_clock::now();
    gamelib::AddUpdateStepHook([&] {
        auto say = [&](const std::string& line) {
            const std::string text = line + "\n";
            if (write(out, text.data(), text.size()) < 0) _exit(5);
        };
        if (auto* names = dynamic_cast<Scene名前入力*>(game.scene())) {
            const std::u16string now = names->heroField.editor.Text();
            if (now != shown) say("field:" + Utf8(shown = now));
            if (names->state != shownState)
                say("state:" + std::to_string(shownState = names->state));
        }
        if (dynamic_cast<SceneADV*>(game.scene())) {
            say("date:" + Utf8(g_coupleData->heroName));
            _exit(0);
        }
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(kGiveUpSeconds))
            _exit(6);
    });
    game.Run();
    return 7;
}

// Runs xdotool with arguments; true when it succeeded. Its output goes to *output when given.
bool Xdotool(const std::string& arguments, std::string* output = nullptr) {
    FILE* p = popen(("/usr/bin/xdotool " + arguments + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    char buf[256];
    std::string text;
    while (fgets(buf, sizeof buf, p)) text += buf;
    if (output) *output = text;
    return pclose(p) == 0;
}

// What the game said, for failure messages.
std::string transcript;

// Reads lines from the game until one starts with prefix; the rest of that line, or "" when the
// game fell silent for the given seconds.
std::string WaitFor(int fd, const std::string& prefix, int seconds, std::string* pending) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        size_t eol;
        while ((eol = pending->find('\n')) != std::string::npos) {
            const std::string line = pending->substr(0, eol);
            pending->erase(0, eol + 1);
            transcript += line + "\n";
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        pending->append(buf, size_t(n));
    }
    return std::string();
}

TEST(DesktopTyping, AnAsciiNameTypedWithXKeyPressesReachesTheDate) {
    ASSERT_TRUE(testsupport::FileExists("/usr/bin/xdotool"))
        << "xdotool is missing (tools/install-deps.sh installs it)";
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("user/.keep"), "");
    std::filesystem::create_directories(dir.file("data"));
    for (const char* sub : {"data/img", "data/se", "data/bgm", "data/script.dat", "license"}) {
        const std::string target = testsupport::RuntimeDir() + "/" + sub;
        ASSERT_TRUE(testsupport::FileExists(target)) << "the demo data lacks " << sub;
        ASSERT_EQ(0, symlink(target.c_str(), dir.file(sub).c_str())) << sub;
    }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        close(fds[0]);
        _exit(RunGame(dir.path(), fds[1]));
    }
    close(fds[1]);
    std::string pending;

    // The field types as soon as the screen has faded in: it shows the default name.
    EXPECT_EQ(WaitFor(fds[0], "field:", 30, &pending), "???");
    std::string window;
    ASSERT_TRUE(Xdotool("search --sync --onlyvisible --name Halvenne", &window));
    window = window.substr(0, window.find('\n'));
    // The pointer rests where no control is; with no window manager, the window gets the
    // keyboard focus from the test.
    EXPECT_TRUE(Xdotool("mousemove --window " + window + " 700 580"));
    EXPECT_TRUE(Xdotool("windowfocus --sync " + window));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Select everything and type over it.
    EXPECT_TRUE(Xdotool("key --delay 60 ctrl+a"));
    EXPECT_TRUE(Xdotool("type --delay 60 Taro"));
    std::string field;
    for (int i = 0; i < 8 && field != "Taro"; ++i) field = WaitFor(fds[0], "field:", 10, &pending);
    EXPECT_EQ(field, "Taro");
    // ＯＫ on both screens (the keyboard: down to ＯＫ, Enter), then はい.
    for (int screen = 0; screen < 2; ++screen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_TRUE(Xdotool("key --delay 100 Down Return"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(Xdotool("key --delay 100 Return"));
    EXPECT_EQ(WaitFor(fds[0], "date:", 20, &pending), "Taro") << transcript;

    close(fds[0]);
    kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
}

}  // namespace
}  // namespace halvenne
