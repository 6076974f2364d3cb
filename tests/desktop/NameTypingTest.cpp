// The game in a real X window (a private Xvfb server) typing names with real X key presses
// (XTest): the keys go through the window system, the library's text input and the input
// method into the name field, and on into the couple the date starts with.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/MainLoopGame.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/System.h"
#include "gamelib/Utf.h"
#include "frame/TextInputState.h"
#include "platform/IBusInputMethod.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneFactory.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"
#include "script/ADVEngine.h"
#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/PrivateIBus.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"
#include "ui/ProcessWindowUserClose.h"

namespace halvenne {
namespace {

constexpr int kGiveUpSeconds = 60;

std::string Utf8(const std::u16string& text) {
    return gamelib::Utf16ToUtf8(text);
}

// Runs the game from name entry in a window, the tutorial already seen; writes to the pipe
// what name entry shows whenever it changes (and whether the hero's field takes keys), the hero's
// name the date starts with after "date:", the date's system menu and suspend question, and
// "title:" once the date has left for the title. Returns the exit status.
int RunGame(const std::string& folder, int out, const std::function<bool()>& setup = nullptr) {
    if (chdir(folder.c_str()) != 0) return 2;
    gamelib::SetBackend(gamelib::Backend::Window);
    if (!gamelib::AddPrivateFont(testsupport::RuntimeDir() + "/data/Koruri-Regular.ttf")) return 3;
    InstallScriptEngine();
    MainLoopGame game;
    if (!game.Init()) return 4;
    g_systemData->Modify().tutorialSeen = true;
    if (setup && !setup()) return 8;
    game.SetScene(std::make_unique<Scene名前入力>(ParticleBackdrop()));
    game.SetSceneBuilder(BuildScene);
    game.SetCloseHandler(std::make_unique<ProcessWindowUserClose>());
    std::u16string shown, shownComposition;
    int shownState = -1;
    int shownTyping = -1;
    int shownCandidate = -1;
    int shownRow = -2;
    bool inDate = false;
    int shownMenu = 0, shownQuestion = 0;
    const auto started = std::chrono::steady_clock::now();
    gamelib::AddUpdateStepHook([&] {
        auto say = [&](const std::string& line) {
            const std::string text = line + "\n";
            if (write(out, text.data(), text.size()) < 0) _exit(5);
        };
        if (auto* names = dynamic_cast<Scene名前入力*>(game.scene())) {
            const std::u16string now = names->heroField.editor.Text();
            if (now != shown) say("field:" + Utf8(shown = now));
            const std::u16string composing = names->heroField.ime.text;
            if (composing != shownComposition)
                say("composing:" + Utf8(shownComposition = composing));
            const int selected = names->heroField.ime.selectedCandidate;
            if (selected != shownCandidate && selected >= 0 &&
                selected < int(names->heroField.ime.candidates.size()))
                say("candidate:" +
                    Utf8(names->heroField.ime.candidates[size_t(shownCandidate = selected)]));
            if (names->cursor.row != shownRow)
                say("row:" + std::to_string(shownRow = names->cursor.row));
            if (names->state != shownState)
                say("state:" + std::to_string(shownState = names->state));
            const int typing = names->heroField.editor.IsActive() ? 1 : 0;
            if (typing != shownTyping) say("typing:" + std::to_string(shownTyping = typing));
        }
        if (auto* date = dynamic_cast<SceneADV*>(game.scene())) {
            if (!inDate) say("date:" + Utf8(g_coupleData->heroName));
            if (!inDate) say("girlfriend:" + Utf8(g_coupleData->girlfriendName));
            inDate = true;
            const int menu = date->modes.systemMenuOpen ? 1 : 0;
            if (menu != shownMenu) say("menu:" + std::to_string(shownMenu = menu));
            const int question = date->systemMenu.suspendQuestionState;
            if (question != shownQuestion)
                say("question:" + std::to_string(shownQuestion = question));
        }
        // Back at the title after the date: the suspend save is written.
        if (inDate && dynamic_cast<Sceneタイトル*>(game.scene())) {
            say("title:back");
            _exit(0);
        }
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(kGiveUpSeconds))
            _exit(6);
    });
    game.Run();
    return 7;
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

// The demo data in a folder of its own and the game running there in a child process, which
// ends with the object.
struct GameInWindow {
    ~GameInWindow() {
        if (fds[0] >= 0) close(fds[0]);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // false (with a failure) when the folder or the process could not be made.
    bool Start(const std::function<bool()>& setup = nullptr) {
        testsupport::WriteFile(dir.file("user/.keep"), "");
        std::filesystem::create_directories(dir.file("data"));
        for (const char* sub : {"data/img", "data/se", "data/bgm", "data/script.dat", "license"}) {
            const std::string target = testsupport::RuntimeDir() + "/" + sub;
            if (!testsupport::FileExists(target)) {
                ADD_FAILURE() << "the demo data lacks " << sub;
                return false;
            }
            if (symlink(target.c_str(), dir.file(sub).c_str()) != 0) return false;
        }
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(fds[0]);
            _exit(RunGame(dir.path(), fds[1], setup));
        }
        close(fds[1]);
        return true;
    }
    testsupport::TempDir dir;
    int fds[2] = {-1, -1};
    pid_t pid = -1;
    std::string pending;
};

// The game's window, found by its process, with the pointer resting where no control is and the
// keyboard focus given by the test (there is no window manager). Null, with the test failed,
// when it does not show.
std::unique_ptr<testsupport::GameWindow> FocusWindow(pid_t pid) {
    auto window = std::make_unique<testsupport::GameWindow>(pid);
    if (!window->Find(20)) {
        ADD_FAILURE() << window->problem();
        return nullptr;
    }
    window->MoveTo(700, 580);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return window;
}

TEST(DesktopTyping, AnAsciiNameTypedWithXKeyPressesReachesTheDate) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    GameInWindow game;
    ASSERT_TRUE(game.Start());
    int* fds = game.fds;
    std::string& pending = game.pending;
    const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game.pid);
    ASSERT_TRUE(window);
    // Once the hero's field takes keys, select everything and type over it.
    std::string typing;
    for (int i = 0; i < 4 && typing != "1"; ++i) typing = WaitFor(fds[0], "typing:", 10, &pending);
    ASSERT_EQ(typing, "1") << transcript;
    window->PressKey("ctrl+a");
    window->Type("Taro");
    std::string field;
    for (int i = 0; i < 8 && field != "Taro"; ++i) field = WaitFor(fds[0], "field:", 10, &pending);
    EXPECT_EQ(field, "Taro");
    // ＯＫ on both screens (the keyboard: down to ＯＫ, Enter), each once its screen takes
    // input, then はい once the question is open.
    auto reach = [&](const char* prefix, const std::string& value) {
        std::string now;
        for (int i = 0; i < 10 && now != value; ++i) {
            now = WaitFor(fds[0], prefix, 3, &pending);
            if (now.empty()) break;
        }
        return now == value;
    };
    for (const char* screen : {"4", "5"}) {
        // A cursor the mouse took away comes back on the field with the first Down.
        bool onOk = false;
        for (int i = 0; i < 3 && !onOk; ++i) {
            window->PressKey("Down");
            onOk = reach("row:", "1");
        }
        ASSERT_TRUE(onOk) << transcript;
        window->PressKey("Return");
        ASSERT_TRUE(reach("state:", screen)) << transcript;
    }
    window->PressKey("Return");
    ASSERT_EQ(WaitFor(fds[0], "date:", 20, &pending), "Taro") << transcript;

    // The suspend save through the system menu: its key (Z), the 中断セーブ tab, はい.
    bool menu = false;
    for (int i = 0; i < 5 && !menu; ++i) {
        window->PressKey("z");
        menu = reach("menu:", "1");
    }
    ASSERT_TRUE(menu) << transcript;
    bool question = false;
    for (int i = 0; i < 3 && !question; ++i) {
        window->Click(testsupport::aim::kSuspendTab.x, testsupport::aim::kSuspendTab.y);
        question = reach("question:", "1");
    }
    ASSERT_TRUE(question) << transcript;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window->Click(testsupport::aim::kYes.x, testsupport::aim::kYes.y);
    ASSERT_EQ(WaitFor(fds[0], "title:", 20, &pending), "back") << transcript;
    // The names are the file's second and third lines.
    const std::string saved = testsupport::ReadFile(game.dir.file("user/temp.dat"));
    EXPECT_NE(saved.find("\r\nTaro\r\n"), std::string::npos) << saved.substr(0, 80);
}

}  // namespace
}  // namespace halvenne

namespace halvenne {
namespace {

TEST(DesktopTyping, RomajiThroughIBusIsConvertedInTheGamesOwnList) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    // After the display: the daemon's address is filed under the display's number.
    testsupport::PrivateIBus ibus;
    ASSERT_TRUE(ibus.started()) << ibus.problem();
    GameInWindow game;
    ASSERT_TRUE(game.Start([] {
        // The desktop's settings would pick Anthy in its hiragana mode; the test does.
        std::unique_ptr<platform::IBusInputMethod> source = testsupport::ConnectIBus();
        if (!source) return false;
        source->SetActive(true);
        if (!source->SetEngine("anthy")) return false;
        source->ActivateProperty("InputMode.Hiragana");
        source->SetActive(false);
        g_textInputState->source = std::move(source);
        return true;
    }));
    EXPECT_EQ(WaitFor(game.fds[0], "field:", 30, &game.pending), "きりと") << transcript;
    const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game.pid);
    ASSERT_TRUE(window);
    window->PressKey("ctrl+a");
    window->Type("tarou");
    std::string composing;
    for (int i = 0; i < 8 && composing != "たろう"; ++i)
        composing = WaitFor(game.fds[0], "composing:", 10, &game.pending);
    EXPECT_EQ(composing, "たろう") << transcript;
    // Space converts, a second Space opens the list; Down moves its selection one row and
    // Return commits the selected candidate into the field, replacing the selected name.
    for (const char* key : {"space", "space", "Down"}) {
        window->PressKey(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The last candidate selected, once the game has gone quiet.
    std::string candidate, seen;
    while (!(seen = WaitFor(game.fds[0], "candidate:", 2, &game.pending)).empty()) candidate = seen;
    ASSERT_FALSE(candidate.empty()) << transcript;
    window->PressKey("Return");
    std::string field;
    for (int i = 0; i < 4 && field != candidate; ++i)
        field = WaitFor(game.fds[0], "field:", 5, &game.pending);
    EXPECT_EQ(field, candidate) << transcript;
}

}  // namespace
}  // namespace halvenne

namespace halvenne {
namespace {

// Anthy in its hiragana mode as the game's input method, as the desktop's settings would pick it.
bool UseAnthy() {
    std::unique_ptr<platform::IBusInputMethod> source = testsupport::ConnectIBus();
    if (!source) return false;
    source->SetActive(true);
    if (!source->SetEngine("anthy")) return false;
    source->ActivateProperty("InputMode.Hiragana");
    source->SetActive(false);
    g_textInputState->source = std::move(source);
    return true;
}

// The girlfriend's screen types as soon as it is shown, also while the pointer still rests on
// the hero's ＯＫ that brought it: the name typed there is the one the date starts with.
TEST(DesktopTypingSeams, TheGirlfriendsScreenTypesUnderThePointerLeftOnOk) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    transcript.clear();
    GameInWindow game;
    ASSERT_TRUE(game.Start());
    const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game.pid);
    ASSERT_TRUE(window);
    std::string typing;
    for (int i = 0; i < 4 && typing != "1"; ++i)
        typing = WaitFor(game.fds[0], "typing:", 10, &game.pending);
    ASSERT_EQ(typing, "1") << transcript;
    const auto reach = [&](const char* prefix, const std::string& value) {
        std::string now;
        for (int i = 0; i < 10 && now != value; ++i) {
            now = WaitFor(game.fds[0], prefix, 3, &game.pending);
            if (now.empty()) break;
        }
        return now == value;
    };
    window->Click(testsupport::aim::kNameOk.x, testsupport::aim::kNameOk.y);
    ASSERT_TRUE(reach("state:", "4")) << transcript;
    // The pointer stays where ＯＫ is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window->PressKey("ctrl+a");
    window->Type("Amy");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window->Click(testsupport::aim::kNameOk.x, testsupport::aim::kNameOk.y);
    ASSERT_TRUE(reach("state:", "5")) << transcript;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window->Click(testsupport::aim::kYes.x, testsupport::aim::kYes.y);
    EXPECT_EQ(WaitFor(game.fds[0], "girlfriend:", 20, &game.pending), "Amy") << transcript;
}

// Keys the input method takes while a composition is open belong to it alone, held or tapped so
// quickly that the release comes with the press: Escape that cancels the composition does not
// press 戻る, Space that converts and the arrows in the list do not move the highlight, Return
// that commits does not press ＯＫ. The screen stays, the highlight on the field.
TEST(DesktopTypingSeams, KeysTheInputMethodTakesPressNoButton) {
    struct Case {
        const char* name;
        bool quick;
        std::vector<const char*> keys;
        const char* composingAfter;  // the composition once the keys are taken
        const char* fieldAfter;
    };
    const Case cases[] = {
        {"Escape held", false, {"Escape"}, "", "きりと"},
        {"Escape tapped", true, {"Escape"}, "", "きりと"},
        {"convert, move down, commit, held", false, {"space", "space", "Down", "Return"}, "", ""},
        {"convert, move down, commit, tapped", true, {"space", "space", "Down", "Return"}, "", ""},
        {"convert, move up and back, tapped",
         true,
         {"space", "space", "Up", "Down"},
         nullptr,
         "きりと"},
    };
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::PrivateIBus ibus;
    ASSERT_TRUE(ibus.started()) << ibus.problem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transcript.clear();
        GameInWindow game;
        ASSERT_TRUE(game.Start(UseAnthy));
        EXPECT_EQ(WaitFor(game.fds[0], "field:", 30, &game.pending), "きりと") << transcript;
        const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game.pid);
        ASSERT_TRUE(window);
        // The window takes the focus with a key that changes nothing.
        window->PressKey("End");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        window->Type("tarou");
        std::string composing;
        for (int i = 0; i < 8 && composing != "たろう"; ++i)
            composing = WaitFor(game.fds[0], "composing:", 10, &game.pending);
        ASSERT_EQ(composing, "たろう") << transcript;
        for (const char* key : c.keys) {
            if (c.quick)
                window->TapKey(key);
            else
                window->PressKey(key);
            // The input method answers from another process.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // Everything the game says until it has gone quiet.
        while (!WaitFor(game.fds[0], "", 2, &game.pending).empty()) {
        }
        const std::string said = "\n" + transcript;
        const auto last = [&](const std::string& prefix) {
            std::string value = "<none>";
            for (size_t at = 0; (at = said.find("\n" + prefix, at)) != std::string::npos;) {
                at += 1 + prefix.size();
                value = said.substr(at, said.find('\n', at) - at);
            }
            return value;
        };
        EXPECT_EQ(last("state:"), "1") << transcript;
        EXPECT_EQ(last("row:"), "0") << transcript;
        EXPECT_EQ(last("typing:"), "1") << transcript;
        if (c.composingAfter) {
            EXPECT_EQ(last("composing:"), c.composingAfter) << transcript;
        }
        // A conversion committed the selected candidate after the default name.
        const std::string field = last("field:");
        if (*c.fieldAfter) {
            EXPECT_EQ(field, c.fieldAfter) << transcript;
        } else {
            EXPECT_TRUE(field.rfind("きりと", 0) == 0 && field.size() > 9) << transcript;
        }
    }
}

}  // namespace
}  // namespace halvenne
