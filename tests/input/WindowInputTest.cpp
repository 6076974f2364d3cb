// The input layer with the real window backend (SDL's dummy video driver, no display needed).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gamelib/EventHooks.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"

namespace {

class WindowInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        gamelib::SetBackend(gamelib::Backend::Window);
        gamelib::SetWindowSize(800, 600);
        gamelib::SetWindowed(true);
        ASSERT_EQ(gamelib::Start(), 0);
        gamelib::detail::ResetInput();
    }
    void TearDown() override {
        gamelib::SetKeyInputActive(false);
        gamelib::End();
        gamelib::SetBackend(gamelib::Backend::Headless);
        gamelib::detail::ResetInput();
    }
};

TEST_F(WindowInputTest, TextInputRunsOnlyWhileAKeyInputFieldIsActive) {
    // SDL turns text input on with its video; an input method would then take A, S, D, Z, X.
    gamelib::ProcessMessages();
    EXPECT_FALSE(SDL_IsTextInputActive());
    gamelib::SetKeyInputActive(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    gamelib::SetKeyInputActive(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Even when something turned it on behind the layer's back, the next event turns it off.
    SDL_StartTextInput();
    gamelib::headless::InjectKeyTap(gamelib::kKeyReturn);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInputTest, KeysOfTheWindowReachTheKeyState) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
    SDL_PushEvent(&e);
    ASSERT_EQ(gamelib::ProcessMessages(), 0);
    EXPECT_TRUE(gamelib::IsKeyDown(gamelib::kKeyNumpadEnter));
}

}  // namespace
