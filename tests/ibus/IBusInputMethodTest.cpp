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
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "platform/IBusInputMethod.h"
#include "support/PrivateIBus.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"

namespace halvenne::platform {
namespace {

void Key(uint32_t keysym, uint32_t keycode) {
    gamelib::TextKeyEvent key;
    key.keysym = keysym;
    key.keycode = keycode;
    gamelib::headless::InjectTextKeyEvent(key);
    key.released = true;
    gamelib::headless::InjectTextKeyEvent(key);
}

// The text of what the source handed over, its editing keys left out.
std::u16string TextOf(const std::vector<Typed>& typed) {
    std::u16string text;
    for (const Typed& t : typed) text += t.text;
    return text;
}

// Runs updates until the condition holds (ten seconds of a quiet machine at most: the engine
// answers from another process).
template <typename Condition>
bool UpdateUntil(IBusInputMethod& source, Condition condition) {
    const testsupport::Deadline deadline(10);
    do {
        source.Update();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (!deadline.Passed());
    return false;
}

// The private daemon's Anthy engine in its hiragana mode, on a context of the game's own that
// takes the keys; the test fails when any of that does not work.
void StartHiragana(const testsupport::PrivateIBus& ibus, std::unique_ptr<IBusInputMethod>* source) {
    ASSERT_TRUE(ibus.started()) << ibus.problem();
    *source = testsupport::ConnectIBus();
    ASSERT_TRUE(*source) << "ibus-daemon did not answer";
    (*source)->SetActive(true);
    ASSERT_TRUE((*source)->SetEngine("anthy")) << "the Anthy engine is not available";
    // Anthy starts in Latin mode.
    (*source)->ActivateProperty("InputMode.Hiragana");
}

TEST(IBusInputMethod, RomajiComposesConvertsMovesTheSelectionAndCommitsIntoTheEditor) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    testsupport::PrivateIBus ibus;
    std::unique_ptr<IBusInputMethod> source;
    ASSERT_NO_FATAL_FAILURE(StartHiragana(ibus, &source));

    const struct {
        uint32_t keysym, keycode;
    } romaji[] = {{'t', 20}, {'a', 30}, {'r', 19}, {'o', 24}, {'u', 22}};
    for (const auto& k : romaji) Key(k.keysym, k.keycode);
    ASSERT_TRUE(UpdateUntil(*source, [&] { return source->GetComposition().text == u"たろう"; }))
        << "no composition of the romaji";
    EXPECT_EQ(source->GetComposition().cursor, 3);
    EXPECT_TRUE(source->TakeTyped().empty());

    // Space converts; a second Space opens the candidate list.
    Key(' ', 57);
    source->Update();
    Key(' ', 57);
    ASSERT_TRUE(UpdateUntil(*source, [&] {
        const Composition& now = source->GetComposition();
        return now.candidates.size() > 1 && now.selectedClause >= 0;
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
    // The commit and the end of the composition are two signals, which may come apart.
    ASSERT_TRUE(UpdateUntil(*source, [&] {
        committed += TextOf(source->TakeTyped());
        return !committed.empty() && !source->IsComposing();
    }));
    EXPECT_EQ(committed, u"太郎");
    LineEditor editor(10);
    editor.Insert(committed);
    EXPECT_EQ(editor.Text(), u"太郎");

    // Keys the engine leaves alone reach the editor as editing keys or typed text, in the
    // order they were typed.
    source->ActivateProperty("InputMode.Latin");
    Key(0xFF08, 14);  // BackSpace
    Key('k', 37);
    std::vector<Typed> typed;
    ASSERT_TRUE(UpdateUntil(*source, [&] {
        for (const Typed& t : source->TakeTyped()) typed.push_back(t);
        return typed.size() >= 2;
    }));
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_TRUE(typed[0].IsKey());
    EXPECT_EQ(typed[0].key.key, EditKey::Backspace);
    EXPECT_EQ(typed[1].text, u"k");

    source->SetActive(false);
    source.reset();
    gamelib::End();
}

// A service that stops answering costs the game one key's wait, not one for each of the list's
// presses; once a field types again, the service is asked again.
TEST(IBusInputMethod, AServiceThatStopsAnsweringDoesNotFreezeTheGame) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    testsupport::PrivateIBus ibus;
    std::unique_ptr<IBusInputMethod> source;
    ASSERT_NO_FATAL_FAILURE(StartHiragana(ibus, &source));

    ASSERT_TRUE(ibus.Freeze()) << "the daemon could not be stopped";
    const auto started = std::chrono::steady_clock::now();
    source->Navigate(NavigateKey::Down, 999);
    Key('k', 37);
    source->Update();
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // One key's wait is half a second; a wait on each of the presses would be a quarter of an
    // hour. The bound leaves room for a loaded machine.
    EXPECT_LT(waited, testsupport::Scaled(30));
    // The key the service did not take is typed as it is.
    EXPECT_EQ(TextOf(source->TakeTyped()), u"k");
    ibus.Thaw();

    source->SetActive(false);
    source->SetActive(true);
    Key('k', 37);
    Key('a', 30);
    EXPECT_TRUE(UpdateUntil(*source, [&] { return source->GetComposition().text == u"か"; }))
        << "the service was not asked again";
    source->SetActive(false);
    source.reset();
    gamelib::End();
}

}  // namespace
}  // namespace halvenne::platform
