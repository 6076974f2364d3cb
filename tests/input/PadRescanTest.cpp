// Setting the pads up again with SDL's own virtual pads, whose arrivals and departures nobody
// pumps: a re-scan opens what is there and lets go of what is gone, and the pads it keeps keep
// their numbers.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"

namespace {

class PadRescan : public ::testing::Test {
  protected:
    void SetUp() override {
        gamelib::SetBackend(gamelib::Backend::Headless);
        gamelib::detail::ResetInput();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The library lets go of its pads at its end, then the devices go.
        gamelib::End();
        gamelib::detail::ResetInput();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    static int Attach(const char* name, SDL_JoystickType type) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.nhats = 1;
        desc.name = name;
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    static std::u16string Product(int pad) {
        std::u16string instance, product;
        gamelib::GetPadNames(pad, &instance, &product);
        return product;
    }
};

TEST_F(PadRescan, OpensWhatIsThereAndLetsGoOfWhatIsGone) {
    // An injected pad is the layer's own: a re-scan keeps it as pad 1.
    gamelib::headless::InjectPadConnect(true, "Injected", "guid-0");
    const int first = Attach("First Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(Attach("Second\tPad", SDL_JOYSTICK_TYPE_FLIGHT_STICK), 0) << SDL_GetError();
    EXPECT_EQ(gamelib::GetPadCount(), 1);

    gamelib::RescanPads();
    ASSERT_EQ(gamelib::GetPadCount(), 3);
    EXPECT_EQ(Product(1), u"Injected");
    EXPECT_EQ(Product(2), u"First Pad");
    EXPECT_EQ(Product(3), u"Second Pad");  // no control characters in a name

    // Nothing new: nothing changes.
    gamelib::RescanPads();
    EXPECT_EQ(gamelib::GetPadCount(), 3);

    // The first virtual pad leaves: the others keep their order.
    ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
    gamelib::RescanPads();
    ASSERT_EQ(gamelib::GetPadCount(), 2);
    EXPECT_EQ(Product(1), u"Injected");
    EXPECT_EQ(Product(2), u"Second Pad");
}

}  // namespace
