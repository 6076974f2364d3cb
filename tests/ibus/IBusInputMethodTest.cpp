// The IBus input method against a real ibus-daemon with the Anthy engine, in a private D-Bus
// session and private configuration folders: composition, candidates, moving the selection with
// the field's key presses, and the commit into a line editor.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "frame/LineEditor.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "platform/IBusInputMethod.h"
#include "support/TestSupport.h"

namespace halvenne::platform {
namespace {

// ibus-daemon and its engines in a D-Bus session of their own, with configuration and cache
// folders under a temporary folder; the whole process group ends with the object.
class PrivateIBus {
  public:
    PrivateIBus() {
        for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/bin/ibus-daemon",
                                 "/usr/libexec/ibus-engine-anthy"}) {
            if (!testsupport::FileExists(tool)) {
                problem_ = std::string(tool) + " is missing (tools/install-deps.sh installs it)";
                return;
            }
        }
        // Everything IBus reads or writes stays in the temporary folder; set before GLib first
        // asks for these folders, which it remembers.
        setenv("HOME", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        unsetenv("IBUS_ADDRESS");
        // The Anthy engine is a Python program started as "python3": Debian's own must run it.
        setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
        // Only the settings kept in memory: no dconf service in this session.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            execl("/usr/bin/dbus-run-session", "dbus-run-session", "--", "/usr/bin/ibus-daemon",
                  "--panel=disable", "--replace", "--cache=refresh", "--config=disable",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid_, pid_);
    }
    ~PrivateIBus() {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            kill(-pid_, SIGKILL);
        }
    }
    const std::string& problem() const { return problem_; }
    bool started() const { return problem_.empty() && pid_ > 0; }

  private:
    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    std::string problem_;
};

// Connects once the daemon has written its address (ten seconds at most).
std::unique_ptr<IBusInputMethod> Connect() {
    for (int i = 0; i < 200; ++i) {
        auto source = std::make_unique<IBusInputMethod>();
        if (source->connected()) return source;
        source.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

void Key(uint32_t keysym, uint32_t keycode) {
    gamelib::TextKeyEvent key;
    key.keysym = keysym;
    key.keycode = keycode;
    gamelib::headless::InjectTextKeyEvent(key);
    key.released = true;
    gamelib::headless::InjectTextKeyEvent(key);
}

// Runs updates until the condition holds (ten seconds at most: the engine answers from
// another process).
template <typename Condition>
bool UpdateUntil(IBusInputMethod& source, Condition condition) {
    for (int i = 0; i < 200; ++i) {
        source.Update();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(IBusInputMethod, RomajiComposesConvertsMovesTheSelectionAndCommitsIntoTheEditor) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    PrivateIBus ibus;
    ASSERT_TRUE(ibus.started()) << ibus.problem();
    std::unique_ptr<IBusInputMethod> source = Connect();
    ASSERT_TRUE(source) << "ibus-daemon did not answer";
    source->SetActive(true);
    ASSERT_TRUE(source->SetEngine("anthy")) << "the Anthy engine is not available";
    // Anthy starts in Latin mode.
    source->ActivateProperty("InputMode.Hiragana");

    const struct {
        uint32_t keysym, keycode;
    } romaji[] = {{'t', 20}, {'a', 30}, {'r', 19}, {'o', 24}, {'u', 22}};
    for (const auto& k : romaji) Key(k.keysym, k.keycode);
    ASSERT_TRUE(UpdateUntil(*source, [&] { return source->GetComposition().text == u"たろう"; }))
        << "no composition of the romaji";
    EXPECT_EQ(source->GetComposition().cursor, 3);
    EXPECT_TRUE(source->TakeCommitted().empty());

    // Space converts; a second Space opens the candidate list.
    Key(' ', 57);
    source->Update();
    Key(' ', 57);
    ASSERT_TRUE(UpdateUntil(*source, [&] {
        return source->GetComposition().candidates.size() > 1;
    })) << "no candidates after converting";
    const Composition& c = source->GetComposition();
    ASSERT_FALSE(c.clauses.empty());
    EXPECT_GE(c.selectedClause, 0);
    const int n = int(c.candidates.size());
    int target = -1;
    for (int i = 0; i < n; ++i)
        if (c.candidates[i] == u"太郎") target = i;
    ASSERT_GE(target, 0) << "太郎 is not among the candidates";
    const int first = c.selectedCandidate;
    ASSERT_GE(first, 0);

    // The field's Down press moves the selection one row.
    source->Navigate(NavigateKey::Down, 1);
    ASSERT_TRUE(UpdateUntil(
        *source, [&] { return source->GetComposition().selectedCandidate == (first + 1) % n; }));

    // Walk to 太郎 and press Enter: it is committed into the active editor.
    const int now = source->GetComposition().selectedCandidate;
    if (target > now) source->Navigate(NavigateKey::Down, target - now);
    if (target < now) source->Navigate(NavigateKey::Up, now - target);
    ASSERT_TRUE(
        UpdateUntil(*source, [&] { return source->GetComposition().selectedCandidate == target; }));
    source->Navigate(NavigateKey::Enter, 1);
    std::u16string committed;
    ASSERT_TRUE(UpdateUntil(*source, [&] {
        committed += source->TakeCommitted();
        return !committed.empty();
    }));
    EXPECT_EQ(committed, u"太郎");
    EXPECT_FALSE(source->IsComposing());
    LineEditor editor(10);
    editor.Insert(committed);
    EXPECT_EQ(editor.Text(), u"太郎");

    // Keys the engine leaves alone reach the editor as editing keys or typed text.
    source->ActivateProperty("InputMode.Latin");
    Key(0xFF08, 14);  // BackSpace
    Key('k', 37);
    std::vector<EditKeyPress> keys;
    std::u16string typed;
    ASSERT_TRUE(UpdateUntil(*source, [&] {
        for (const EditKeyPress& key : source->TakeEditKeys()) keys.push_back(key);
        typed += source->TakeCommitted();
        return !keys.empty() && !typed.empty();
    }));
    EXPECT_EQ(keys.front().key, EditKey::Backspace);
    EXPECT_EQ(typed, u"k");

    source->SetActive(false);
    source.reset();
    gamelib::End();
}

}  // namespace
}  // namespace halvenne::platform
