// The game in a real X window (a private Xvfb server) typing names with real X key presses
// (XTest): the keys go through the window system, the library's text input and the input
// method into the name field, and on into the couple the date starts with.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/MainLoopGame.h"
#include "frame/MouseCursorState.h"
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
#include "support/Waiting.h"
#include "ui/Obj名前入力ボタン.h"
#include "ui/ProcessWindowUserClose.h"

namespace halvenne {
namespace {

constexpr int kGiveUpSeconds = 60;

std::string Utf8(const std::u16string& text) {
    return gamelib::Utf16ToUtf8(text);
}

// Runs the game from name entry in a window, the tutorial already seen; writes to the pipe
// where it sees the mouse ("pointer:x,y") and what name entry shows whenever it changes (the hero's
// field and its composition, whether it takes keys; the girlfriend's field as "her-field:" and
// "her-typing:"), the hero's name the date starts with after "date:", the date's system menu and
// suspend question, and "title:" once the date has left for the title. Returns the exit status.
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
    std::u16string shown, shownComposition, shownHers;
    int shownState = -1;
    int shownTyping = -1, shownHerTyping = -1;
    int shownCandidate = -1;
    int shownClause = -1;
    int shownRow = -2;
    bool inDate = false;
    int shownMenu = 0, shownQuestion = 0;
    int shownX = -1, shownY = -1;
    // Counted while the game gets to run (support/Waiting.h).
    const testsupport::Deadline giveUp(kGiveUpSeconds);
    gamelib::AddUpdateStepHook([&] {
        auto say = [&](const std::string& line) {
            const std::string text = line + "\n";
            if (write(out, text.data(), text.size()) < 0) _exit(5);
        };
        if (g_mouseCursor.x != shownX || g_mouseCursor.y != shownY) {
            shownX = g_mouseCursor.x;
            shownY = g_mouseCursor.y;
            say("pointer:" + std::to_string(shownX) + "," + std::to_string(shownY));
        }
        if (auto* names = dynamic_cast<Scene名前入力*>(game.scene())) {
            const std::u16string now = names->heroField.editor.Text();
            if (now != shown) say("field:" + Utf8(shown = now));
            const std::u16string composing = names->heroField.ime.text;
            if (composing != shownComposition)
                say("composing:" + Utf8(shownComposition = composing));
            const int clause = names->heroField.ime.selectedClause;
            if (clause != shownClause) say("clause:" + std::to_string(shownClause = clause));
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
            const std::u16string hers = names->girlfriendField.editor.Text();
            if (hers != shownHers) say("her-field:" + Utf8(shownHers = hers));
            const int herTyping = names->girlfriendField.editor.IsActive() ? 1 : 0;
            if (herTyping != shownHerTyping)
                say("her-typing:" + std::to_string(shownHerTyping = herTyping));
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
        if (giveUp.Passed()) _exit(6);
    });
    game.Run();
    return 7;
}

// What the game said, for failure messages.
std::string transcript;
// The game that speaks: its waits for a processor do not count against the waits below.
pid_t speaker = -1;

// Reads lines from the game until one starts with prefix; the rest of that line, or "" when the
// game fell silent for the given seconds (of a quiet machine: support/Waiting.h).
std::string WaitFor(int fd, const std::string& prefix, int seconds, std::string* pending) {
    const testsupport::Deadline deadline(seconds, {speaker});
    while (!deadline.Passed()) {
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

// Whether text (whole lines) holds the line; a line that ends in '*' stands for every line that
// begins with the rest.
bool HoldsLine(const std::string& text, const std::string& line) {
    if (line.empty() || line.back() != '*')
        return text.find("\n" + line + "\n") != std::string::npos;
    const std::string start = "\n" + line.substr(0, line.size() - 1);
    for (size_t at = 0; (at = text.find(start, at)) != std::string::npos; ++at)
        if (text.find('\n', at + 1) != std::string::npos) return true;
    return false;
}

// Reads what the game says into pending, where WaitFor finds it still, until the game has said
// the line (see HoldsLine) after what pending held at the call; false when it fell silent for
// the given seconds first.
bool WaitToHear(int fd, const std::string& line, int seconds, std::string* pending) {
    const testsupport::Deadline deadline(seconds, {speaker});
    // From the start of the line that was coming in, if any.
    const size_t lastEnd = pending->rfind('\n');
    const size_t from = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    while (!HoldsLine("\n" + pending->substr(from), line)) {
        if (deadline.Passed()) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        pending->append(buf, size_t(n));
    }
    return true;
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
        speaker = pid;
        return true;
    }
    testsupport::TempDir dir;
    int fds[2] = {-1, -1};
    pid_t pid = -1;
    std::string pending;
};

// Reads what the game says until its last word on a prefix is the value (said before the call
// or after it); false when it fell silent for the given seconds first.
bool SaysNow(GameInWindow& game, const std::string& prefix, const std::string& value, int seconds) {
    const testsupport::Deadline deadline(seconds, {speaker});
    for (;;) {
        const std::string said = "\n" + transcript + game.pending;
        // The last whole line of the prefix.
        std::string last;
        for (size_t at = 0; (at = said.find("\n" + prefix, at)) != std::string::npos; ++at) {
            const size_t end = said.find('\n', at + 1);
            if (end == std::string::npos) break;
            last = said.substr(at + 1 + prefix.size(), end - at - 1 - prefix.size());
        }
        if (last == value) return true;
        if (deadline.Passed()) return false;
        pollfd p{game.fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = read(game.fds[0], buf, sizeof buf);
        if (n <= 0) return false;
        game.pending.append(buf, size_t(n));
    }
}

// The game's window, found by its process, with the pointer resting where no control is (once
// the game has seen it there) and the keyboard focus given by the test (there is no window
// manager). Null, with the test failed, when it does not show.
std::unique_ptr<testsupport::GameWindow> FocusWindow(GameInWindow& game) {
    auto window = std::make_unique<testsupport::GameWindow>(game.pid);
    if (!window->Find(20)) {
        ADD_FAILURE() << window->problem();
        return nullptr;
    }
    // Two points, each once the game has seen the one before: a pointer that an earlier game on
    // this display left resting at the second (which this game may have parked since) moves.
    for (const char* point : {"699,579", "700,580"}) {
        const int x = std::atoi(point), y = std::atoi(std::strchr(point, ',') + 1);
        bool seen = false;
        for (int i = 0; i < 3 && !seen; ++i) {
            window->MoveTo(x, y);
            seen = WaitToHear(game.fds[0], std::string("pointer:") + point, 5, &game.pending);
        }
        if (!seen) {
            ADD_FAILURE() << "the game never saw the pointer at " << point << ": " << transcript
                          << game.pending;
            return nullptr;
        }
    }
    return window;
}

TEST(DesktopTyping, AnAsciiNameTypedWithXKeyPressesReachesTheDate) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    GameInWindow game;
    ASSERT_TRUE(game.Start());
    int* fds = game.fds;
    std::string& pending = game.pending;
    const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game);
    ASSERT_TRUE(window);
    // Once the hero's field takes keys, select everything and type over it.
    std::string typing;
    for (int i = 0; i < 4 && typing != "1"; ++i) typing = WaitFor(fds[0], "typing:", 10, &pending);
    ASSERT_EQ(typing, "1") << transcript;
    window->PressKey("ctrl+a");
    window->Type("Taro");
    std::string field;
    for (int i = 0; i < 8 && field != "Taro"; ++i) {
        const std::string now = WaitFor(fds[0], "field:", 10, &pending);
        if (now.empty()) break;
        field = now;
    }
    EXPECT_EQ(field, "Taro") << transcript;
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
    // はい, again while the date stays (a click that came too early for the question).
    std::string back;
    for (int i = 0; i < 3 && back.empty(); ++i) {
        window->Click(testsupport::aim::kYes.x, testsupport::aim::kYes.y);
        back = WaitFor(fds[0], "title:", 10, &pending);
    }
    ASSERT_EQ(back, "back") << transcript;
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
    const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game);
    ASSERT_TRUE(window);
    // Once the field takes keys, select everything and type over it.
    std::string typing;
    for (int i = 0; i < 4 && typing != "1"; ++i)
        typing = WaitFor(game.fds[0], "typing:", 10, &game.pending);
    ASSERT_EQ(typing, "1") << transcript;
    window->PressKey("ctrl+a");
    window->Type("tarou");
    std::string composing;
    for (int i = 0; i < 8 && composing != "たろう"; ++i)
        composing = WaitFor(game.fds[0], "composing:", 10, &game.pending);
    EXPECT_EQ(composing, "たろう") << transcript;
    // Space converts, a second Space opens the list; Down moves its selection one row and
    // Return commits the selected candidate into the field, replacing the selected name. Each
    // key once the game has shown what the one before did. The conversion shows as a selected
    // clause: its text may be the reading itself once Anthy has learned that choice.
    window->PressKey("space");
    ASSERT_EQ(WaitFor(game.fds[0], "clause:", 10, &game.pending), "0") << transcript;
    window->PressKey("space");
    const std::string listed = WaitFor(game.fds[0], "candidate:", 10, &game.pending);
    ASSERT_NE(listed, "") << transcript;
    window->PressKey("Down");
    std::string candidate = listed;
    for (int i = 0; i < 4 && candidate == listed; ++i)
        candidate = WaitFor(game.fds[0], "candidate:", 10, &game.pending);
    ASSERT_NE(candidate, "") << transcript;
    ASSERT_NE(candidate, listed) << transcript;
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

// The game started with Anthy, at the hero's field with its proposed name, its window focused
// and the field taking keys; null, with the test failed, when it never gets there.
std::unique_ptr<testsupport::GameWindow> TypingWithAnthy(GameInWindow& game) {
    if (!game.Start(UseAnthy)) {
        ADD_FAILURE() << "the game did not start";
        return nullptr;
    }
    EXPECT_EQ(WaitFor(game.fds[0], "field:", 30, &game.pending), "きりと") << transcript;
    std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game);
    if (!window) return nullptr;
    // Once the field takes keys (the screen may still be fading in).
    if (!SaysNow(game, "typing:", "1", 10)) {
        ADD_FAILURE() << "the field never took keys: " << transcript << game.pending;
        return nullptr;
    }
    return window;
}

// The girlfriend's screen types as soon as it is shown, also while the pointer still rests on
// the hero's ＯＫ that brought it: the name typed there is the one the date starts with.
TEST(DesktopTypingSeams, TheGirlfriendsScreenTypesUnderThePointerLeftOnOk) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    transcript.clear();
    GameInWindow game;
    ASSERT_TRUE(game.Start());
    const std::unique_ptr<testsupport::GameWindow> window = FocusWindow(game);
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
    // The pointer stays where ＯＫ is, and her field takes keys all the same.
    ASSERT_TRUE(reach("her-typing:", "1")) << transcript;
    window->PressKey("ctrl+a");
    window->Type("Amy");
    ASSERT_TRUE(reach("her-field:", "Amy")) << transcript;
    window->Click(testsupport::aim::kNameOk.x, testsupport::aim::kNameOk.y);
    ASSERT_TRUE(reach("state:", "5")) << transcript;
    // はい, again while the question stays (a click that came before it took clicks).
    std::string girlfriend;
    for (int i = 0; i < 3 && girlfriend.empty(); ++i) {
        window->Click(testsupport::aim::kYes.x, testsupport::aim::kYes.y);
        girlfriend = WaitFor(game.fds[0], "girlfriend:", 10, &game.pending);
    }
    EXPECT_EQ(girlfriend, "Amy") << transcript;
}

// Keys the input method takes while a composition is open belong to it alone, held or tapped so
// quickly that the release comes with the press: Escape that cancels the composition does not
// press 戻る, Space that converts and the arrows in the list do not move the highlight, Return
// that commits does not press ＯＫ. The screen stays, the highlight on the field.
TEST(DesktopTypingSeams, KeysTheInputMethodTakesPressNoButton) {
    // A key, and what the game says once the input method has answered it (see HoldsLine).
    struct Press {
        const char* key;
        const char* heard;
    };
    // The input method's answers to the keys: Escape closes the composition, the first Space
    // converts (a clause is selected), the second opens the list, the arrows move its selection
    // and Return commits into the field.
    const Press escape = {"Escape", "composing:"}, convert = {"space", "clause:0"},
                list = {"space", "candidate:*"}, down = {"Down", "candidate:*"},
                up = {"Up", "candidate:*"}, commit = {"Return", "field:*"};
    struct Case {
        const char* name;
        bool quick;
        std::vector<Press> keys;
        const char* composingAfter;  // the composition once the keys are taken
        const char* fieldAfter;
    };
    const Case cases[] = {
        {"Escape held", false, {escape}, "", "きりと"},
        {"Escape tapped", true, {escape}, "", "きりと"},
        {"convert, move down, commit, held", false, {convert, list, down, commit}, "", ""},
        {"convert, move down, commit, tapped", true, {convert, list, down, commit}, "", ""},
        {"convert, move up and back, tapped", true, {convert, list, up, down}, nullptr, "きりと"},
    };
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::PrivateIBus ibus;
    ASSERT_TRUE(ibus.started()) << ibus.problem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transcript.clear();
        GameInWindow game;
        const std::unique_ptr<testsupport::GameWindow> window = TypingWithAnthy(game);
        ASSERT_TRUE(window);
        window->Type("tarou");
        std::string composing;
        for (int i = 0; i < 8 && composing != "たろう"; ++i)
            composing = WaitFor(game.fds[0], "composing:", 10, &game.pending);
        ASSERT_EQ(composing, "たろう") << transcript;
        // Each key once the game has shown the input method's answer to the one before (it
        // answers from another process).
        for (const Press& press : c.keys) {
            if (c.quick)
                window->TapKey(press.key);
            else
                window->PressKey(press.key);
            ASSERT_TRUE(WaitToHear(game.fds[0], press.heard, 10, &game.pending))
                << press.key << ": " << transcript << game.pending;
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

// Anthy's kana for a long run of romaji, typed after the proposed name, reach far past the
// field's right border: they are cut at the border, and nothing of them shows beside the field.
TEST(DesktopTypingSeams, ALongCompositionStaysInsideTheField) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::PrivateIBus ibus;
    ASSERT_TRUE(ibus.started()) << ibus.problem();
    transcript.clear();
    GameInWindow game;
    const std::unique_ptr<testsupport::GameWindow> window = TypingWithAnthy(game);
    ASSERT_TRUE(window);
    window->Type("aiueokakikukekosasisuseso");
    ASSERT_TRUE(
        WaitToHear(game.fds[0], "composing:あいうえおかきくけこさしすせそ", 10, &game.pending))
        << transcript << game.pending;
    // The composition's black letters: up to the inside of the border, none past it.
    constexpr int kX = Obj名前入力ボタン::kX, kY = Obj名前入力ボタン::kY;
    const auto inked = [](const testsupport::WindowShot& shot, int x1, int x2) {
        for (int y = kY + 50; y < kY + 95; ++y)
            for (int x = x1; x < x2; ++x) {
                const gamelib::Pixel p = shot.AtWork(x, y);
                if (p.r + p.g + p.b < 120) return true;
            }
        return false;
    };
    const testsupport::WindowShot shot =
        window->WaitForShot(5, [&](const testsupport::WindowShot& s) {
            return !s.empty() && inked(s, kX + 400, kX + 435);
        });
    ASSERT_TRUE(inked(shot, kX + 400, kX + 435))
        << "no composition at the border: " << testsupport::KeepShot(shot, "long-composition");
    EXPECT_FALSE(inked(shot, kX + 438, kX + 600))
        << "the composition shows past the border: "
        << testsupport::KeepShot(shot, "long-composition");
}

}  // namespace
}  // namespace halvenne
