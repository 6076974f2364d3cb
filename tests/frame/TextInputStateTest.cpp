// Synthetic key presses for the name field: what is sent, in which order, and when pending presses
// are dropped.
#include <gtest/gtest.h>

#include <string>

#include "LoopHarness.h"
#include "frame/Globals.h"
#include "frame/TextInputState.h"
#include "gamelib/EventHooks.h"
#include "gamelib/System.h"

namespace halvenne::testing {
namespace {

// Records key events as "v<key>" for a press and "^<key>" for a release, with the arrows,
// Enter and Space named.
class KeyRecorder {
  public:
    KeyRecorder() {
        id_ = gamelib::detail::AddSdlEventHook([this](const SDL_Event& e) {
            if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
            keys += (e.type == SDL_KEYDOWN ? "v" : "^") + Name(e.key.keysym.scancode) + " ";
        });
    }
    ~KeyRecorder() { gamelib::detail::RemoveSdlEventHook(id_); }
    std::string keys;

  private:
    static std::string Name(SDL_Scancode sc) {
        switch (sc) {
            case SDL_SCANCODE_RETURN:
                return "Enter";
            case SDL_SCANCODE_LEFT:
                return "Left";
            case SDL_SCANCODE_RIGHT:
                return "Right";
            case SDL_SCANCODE_SPACE:
                return "Space";
            case SDL_SCANCODE_UP:
                return "Up";
            case SDL_SCANCODE_DOWN:
                return "Down";
            default:
                return "?";
        }
    }
    int id_;
};

TEST(TextInputState, SendsEveryPendingPressInKeyOrderAndClearsTheCounters) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    KeyRecorder recorder;
    TextInputState state;
    state.pendingKeys[kPendingDown] = 3;
    state.pendingKeys[kPendingEnter] = 1;
    state.pendingKeys[kPendingRight] = 1;
    EXPECT_EQ(state.PendingTotal(), 5);
    state.SendPendingKeys();
    EXPECT_EQ(state.PendingTotal(), 0);
    // The presses arrive through the next message processing, like typed keys.
    EXPECT_EQ(recorder.keys, "");
    gamelib::ProcessMessages();
    EXPECT_EQ(recorder.keys, "vEnter ^Enter vRight ^Right vDown ^Down vDown ^Down vDown ^Down ");
    gamelib::End();
}

TEST(TextInputState, PressesBeyondTheSendBufferAreDropped) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    KeyRecorder recorder;
    TextInputState state;
    state.pendingKeys[kPendingUp] = 499;
    state.pendingKeys[kPendingDown] = 999;
    state.SendPendingKeys();
    gamelib::ProcessMessages();
    // 1000 records hold 500 press-and-release pairs.
    size_t ups = 0, downs = 0;
    for (size_t at = 0; (at = recorder.keys.find("vUp ", at)) != std::string::npos; ++at) ++ups;
    for (size_t at = 0; (at = recorder.keys.find("vDown ", at)) != std::string::npos; ++at) ++downs;
    EXPECT_EQ(ups, 499u);
    EXPECT_EQ(downs, 1u);
    EXPECT_EQ(state.PendingTotal(), 0);
    gamelib::End();
}

TEST(TextInputState, TheLoopSendsRequestsAtTheNextActiveFrameAndDropsThemOnFocusLoss) {
    HeadlessGame h;
    ProbeLog log;
    KeyRecorder recorder;
    std::vector<std::string> keysSeenAtUpdate;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene* self) -> NextScene {
        keysSeenAtUpdate.push_back(recorder.keys);
        recorder.keys.clear();
        // Update 1 asks for Enter; update 2 asks for Left just before the window loses focus.
        if (self->updates == 1) g_textInputState->pendingKeys[kPendingEnter] = 1;
        if (self->updates == 2) g_textInputState->pendingKeys[kPendingLeft] = 1;
        return NextScene::Stay();
    }));
    ASSERT_TRUE(h.game().Init());
    const bool inactiveAt[] = {false, false, false, true, false, false};
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS, kT + 5 * kS}, &log,
                      [&](int i) { gamelib::headless::SetActive(!inactiveAt[i]); });
    // Enter goes out at the frame start of update 2 and arrives through the next message
    // pump, ahead of update 3; the Left asked for before the focus went is never sent.
    EXPECT_EQ(keysSeenAtUpdate, (std::vector<std::string>{"", "", "vEnter ^Enter ", ""}));
    EXPECT_EQ(recorder.keys, "");
}

}  // namespace
}  // namespace halvenne::testing
