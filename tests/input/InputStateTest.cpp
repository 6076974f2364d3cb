// Keyboard, mouse and pad state as the game reads it each update.
#include <SDL2/SDL_scancode.h>

#include <functional>
#include <vector>

#include "InputFixture.h"
#include "gamelib/HeadlessControl.h"

namespace halvenne {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectKeyTap;

// Each SDL scancode maps to the game's stored key code, and SDL_SCANCODE_UNKNOWN gives 0, the code
// for no key.
TEST(KeyCodeTable, PhysicalKeysGiveTheStoredCodes) {
    const struct {
        int scancode;
        int code;
    } rows[] = {
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_INTERNATIONAL1, 0x73},
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
        {SDL_SCANCODE_INTERNATIONAL4, 0x79},
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(gamelib::KeyCodeFromScancode(r.scancode), r.code) << "scancode " << r.scancode;
    }
    // Out-of-range input never indexes past the table.
    EXPECT_EQ(gamelib::KeyCodeFromScancode(-1), 0);
    EXPECT_EQ(gamelib::KeyCodeFromScancode(100000), 0);
}

TEST(KeyCodeTable, EveryCodeGoesBackToAKeyWithThatCode) {
    // For each of the 256 codes that has a scancode, that scancode must map back to the same code.
    // Codes whose lookup gives 0 count as unmapped and are skipped.
    int mapped = 0;
    for (int code = 0; code < 256; ++code) {
        int sc = gamelib::ScancodeFromKeyCode(code);
        if (sc == 0) continue;
        ++mapped;
        EXPECT_EQ(gamelib::KeyCodeFromScancode(sc), code) << "code " << code;
    }
    EXPECT_GT(mapped, 100);  // the whole keyboard, not a handful of keys
}

using KeyHoldTest = InputFixture;

TEST_F(KeyHoldTest, CountsUpWhileHeldAndDownAfterRelease) {
    // Held counts the updates a key is held as 1, 2, and after release counts down as -1, -2; a
    // new press restarts at 1. A key never pressed reads 0.
    const bool downAtPoll[] = {true, true, false, false, true};
    const int expected[] = {1, 2, -1, -2, 1};
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyReturn), 0);
    for (int i = 0; i < 5; ++i) {
        InjectKey(gamelib::kKeyReturn, downAtPoll[i]);
        Poll();
        EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyReturn), expected[i]) << "poll " << i;
    }
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyEscape), 0);
}

TEST_F(KeyHoldTest, TapBetweenTwoPollsIsSeenOnce) {
    // A press and a release both before one poll count as held for that update (1), then -1 at the
    // next poll.
    InjectKeyTap(gamelib::kKeyDown);
    Poll();
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyDown), 1);
    Poll();
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyDown), -1);
}

TEST_F(KeyHoldTest, EveryNewPressStartsAtOne) {
    // Tapped in two updates running, and released and pressed again within one update.
    InjectKeyTap(gamelib::kKeyReturn);
    Poll();
    InjectKeyTap(gamelib::kKeyReturn);
    Poll();
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyReturn), 1);
    InjectKey(gamelib::kKeyReturn, true);
    Poll();
    Poll();
    // Released and pressed again before a single poll, the key still restarts at 1 instead of
    // going from 2 to 3.
    InjectKey(gamelib::kKeyReturn, false);
    InjectKey(gamelib::kKeyReturn, true);
    Poll();
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyReturn), 1);
    Poll();
    EXPECT_EQ(g_keyHoldTable->Held(gamelib::kKeyReturn), 2);
}

TEST_F(KeyHoldTest, CodesOutsideTheTableAreClamped) {
    InjectKey(0xDD, true);  // the last mapped row of the table, near the top end
    Poll();
    EXPECT_EQ(g_keyHoldTable->Held(0xDD), 1);
    // Codes below 0 read as code 0, and codes above 255 read as 255.
    EXPECT_EQ(g_keyHoldTable->Held(-5), g_keyHoldTable->Held(0));
    EXPECT_EQ(g_keyHoldTable->Held(999), g_keyHoldTable->Held(255));
}

using MouseStateTest = InputFixture;

TEST_F(MouseStateTest, TwoClicksInOneUpdateGiveTwoPositions) {
    // Two left clicks and one right click arrive before a single poll.
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 10, 20);
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 30, 40);
    gamelib::headless::InjectMouseClick(gamelib::kMouseRight, 50, 60);
    Poll();
    auto left = g_mouseState->GetClicks(gamelib::kMouseLeft);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].x, 10);
    EXPECT_EQ(left[0].y, 20);
    EXPECT_EQ(left[1].x, 30);
    EXPECT_EQ(left[1].y, 40);
    EXPECT_EQ(g_mouseState->GetClicks(gamelib::kMouseRight).size(), 1u);
    EXPECT_TRUE(g_mouseState->GetClicks(gamelib::kMouseMiddle).empty());
    EXPECT_TRUE(g_mouseState->GetClicks(3).empty());
    // Both clicks were released before the poll, yet the button reads as pressed once.
    EXPECT_EQ(g_mouseState->Held(gamelib::kMouseLeft), 1);
    // The next poll, with no new press, clears both the held count and the click list.
    Poll();
    EXPECT_EQ(g_mouseState->Held(gamelib::kMouseLeft), 0);
    EXPECT_TRUE(g_mouseState->GetClicks(gamelib::kMouseLeft).empty());
}

TEST_F(MouseStateTest, ClicksInTwoUpdatesRunningAreTwoPresses) {
    // A click in each of two updates gives a fresh press each time: held reads 1 with one click,
    // never 2.
    for (int update = 0; update < 2; ++update) {
        gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 10, 20);
        Poll();
        EXPECT_EQ(g_mouseState->Held(gamelib::kMouseLeft), 1) << update;
        EXPECT_EQ(g_mouseState->GetClicks(gamelib::kMouseLeft).size(), 1u);
    }
}

TEST_F(MouseStateTest, HeldCountsUpdatesAndReleasesOnlyRecordNothing) {
    // Holding without a release counts 2 after two polls but records no click. The release alone
    // records none either and resets held to 0.
    gamelib::headless::InjectMouseButton(gamelib::kMouseMiddle, 5, 5, true);
    Poll();
    Poll();
    EXPECT_EQ(g_mouseState->Held(gamelib::kMouseMiddle), 2);
    EXPECT_TRUE(g_mouseState->GetClicks(gamelib::kMouseMiddle).empty());
    gamelib::headless::InjectMouseButton(gamelib::kMouseMiddle, 5, 5, false);
    Poll();
    EXPECT_EQ(g_mouseState->Held(gamelib::kMouseMiddle), 0);
    EXPECT_TRUE(g_mouseState->GetClicks(gamelib::kMouseMiddle).empty());
}

TEST_F(MouseStateTest, PressPositionsAreInWorkScreenPixels) {
    // Window mode 0 scales by 5/4, so (400,300) is stored as (500,375).
    g_systemData->Modify().windowMode = 0;
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 400, 300);
    Poll();
    auto clicks = g_mouseState->GetClicks(gamelib::kMouseLeft);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].x, 500);
    EXPECT_EQ(clicks[0].y, 375);
}

TEST_F(MouseStateTest, WheelNotchesSinceTheLastUpdate) {
    // wheel is the sum of notches since the last poll: 1 + 2 = 3, then -1, then 0 when none
    // arrive.
    gamelib::headless::InjectMouseWheel(1);
    gamelib::headless::InjectMouseWheel(2);
    Poll();
    EXPECT_EQ(g_mouseState->wheel, 3);
    gamelib::headless::InjectMouseWheel(-1);
    Poll();
    EXPECT_EQ(g_mouseState->wheel, -1);
    Poll();
    EXPECT_EQ(g_mouseState->wheel, 0);
}

TEST(ToLogicalPoint, ConvertsWindowPixelsPerWindowMode) {
    // Mode 0 multiplies by 5/4 and truncates, so 639 gives 798.75, read as 798. Modes 1 and 2
    // leave points unchanged. Mode 3 multiplies by 2/3, so 1199 gives 799 and 3 gives 2.
    const struct {
        int mode, x, y, wantX, wantY;
    } rows[] = {
        {0, 400, 300, 500, 375}, {0, 639, 479, 798, 598},  {1, 799, 599, 799, 599},
        {2, 123, 456, 123, 456}, {3, 1199, 899, 799, 599}, {3, 600, 450, 400, 300},
        {3, 3, 3, 2, 2},
    };
    for (const auto& r : rows) {
        ScreenPoint p = ToLogicalPoint({r.x, r.y}, r.mode);
        EXPECT_EQ(p.x, r.wantX) << "mode " << r.mode << " x " << r.x;
        EXPECT_EQ(p.y, r.wantY) << "mode " << r.mode << " y " << r.y;
    }
}

TEST(ToWindowPoint, ConvertsWorkScreenPixelsPerWindowModeAndBack) {
    // This is the reverse mapping: mode 0 multiplies by 4/5, so 799 gives 639, and mode 3 by 3/2,
    // so 799 gives 1198. Taking 1198 back gives 798, one pixel short, which the bounds below
    // allow.
    const struct {
        int mode, x, y, wantX, wantY;
    } rows[] = {
        {0, 500, 375, 400, 300}, {0, 799, 599, 639, 479}, {1, 799, 599, 799, 599},
        {2, 123, 456, 123, 456}, {3, 400, 300, 600, 450}, {3, 799, 599, 1198, 898},
    };
    for (const auto& r : rows) {
        const ScreenPoint p = ToWindowPoint({r.x, r.y}, r.mode);
        EXPECT_EQ(p.x, r.wantX) << "mode " << r.mode << " x " << r.x;
        EXPECT_EQ(p.y, r.wantY) << "mode " << r.mode << " y " << r.y;
        // Back to the work screen within the pixel the truncations lose.
        const ScreenPoint back = ToLogicalPoint(p, r.mode);
        EXPECT_LE(r.x - back.x, 1) << "mode " << r.mode;
        EXPECT_GE(r.x - back.x, 0) << "mode " << r.mode;
    }
}

TEST(PadHat, DirectionsOfHatPositions) {
    // Up covers 31500 to 36000 and 0 to 4499, right covers 4500 to 13499, down 13500 to 22499 and
    // left 22500 to 31499. The values 36001 and kPovCentred give no direction.
    const struct {
        uint32_t pov;
        uint32_t want;
    } rows[] = {
        {0, gamelib::kPadUp},
        {4499, gamelib::kPadUp},
        {4500, gamelib::kPadRight},
        {13499, gamelib::kPadRight},
        {13500, gamelib::kPadDown},
        {22499, gamelib::kPadDown},
        {22500, gamelib::kPadLeft},
        {31499, gamelib::kPadLeft},
        {31500, gamelib::kPadUp},
        {36000, gamelib::kPadUp},
        {36001, 0},
        {gamelib::kPovCentred, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(PadState::HatDirections(r.pov), r.want) << r.pov;
}

class PadStateTest : public InputFixture {
  protected:
    // Connects a pad, chooses it and remakes the input states so the XInput flag is taken.
    int Connect(bool controller) {
        // The name carries a tab and a newline so NamesReachTheKeyTableWithoutControlCharacters
        // can check that they are replaced.
        int pad = gamelib::headless::InjectPadConnect(controller, "Test\tPad\n", "03000000");
        g_systemData->Modify().padNumber = pad;
        MakeInputStates();
        return pad;
    }
};

TEST_F(PadStateTest, XInputStickAgainstItsThreshold) {
    // An SDL y of -2001 reads as up and 2001 as down, while ±2000 and -1500 read as neither, so
    // the stick counts only beyond 2000 either way.
    const int pad = Connect(true);
    ASSERT_TRUE(g_padState->xinput);
    // SDL's vertical axis grows downwards; the game's stick value upwards.
    const struct {
        int sdlY;
        int up, down;
    } rows[] = {{-20000, 1, 0}, {-1500, 0, 0}, {2001, 0, 1}, {-2001, 1, 0}, {2000, 0, 0}};
    for (const auto& r : rows) {
        // The states are remade for each row, so every value is counted from a fresh state and
        // reads 1 or 0.
        MakeInputStates();
        gamelib::headless::InjectPadAxis(pad, 1, r.sdlY);
        Poll();
        EXPECT_EQ(g_padState->Held(gamelib::kPadUp), r.up) << r.sdlY;
        EXPECT_EQ(g_padState->Held(gamelib::kPadDown), r.down) << r.sdlY;
    }
}

TEST_F(PadStateTest, DirectionTakesTheLargestOfButtonStickAndHat) {
    const int pad = Connect(false);
    ASSERT_FALSE(g_padState->xinput);
    // Hat up is held over five polls and the stick only over the last two; Held(kPadUp) reports
    // the larger count, 5.
    gamelib::headless::InjectPadDirection(pad, gamelib::kPadUp, true);  // the hat
    for (int i = 0; i < 3; ++i) Poll();
    gamelib::headless::InjectPadAxis(pad, 1, -20000);  // the stick, up
    for (int i = 0; i < 2; ++i) Poll();
    EXPECT_EQ(g_padState->hatUp, 5);
    EXPECT_EQ(g_padState->stickUp, 2);
    EXPECT_EQ(g_padState->Held(gamelib::kPadUp), 5);
    // The hat also sets the up bit of the pad's input, so the button counter runs too.
    EXPECT_EQ(g_padState->buttons[gamelib::kPadUp], 5);
    gamelib::headless::InjectPadDirection(pad, gamelib::kPadUp, false);
    // Hat up-right reports position 4500, which the hat ranges read as right alone, so hatUp drops
    // to 0.
    gamelib::headless::InjectPadDirection(pad, gamelib::kPadRight | gamelib::kPadUp, true);
    Poll();
    // Up-right (4500) counts as right only.
    EXPECT_EQ(g_padState->hatRight, 1);
    EXPECT_EQ(g_padState->hatUp, 0);
}

TEST_F(PadStateTest, DirectInputStickScaledAgainstItsThreshold) {
    const int pad = Connect(false);
    const struct {
        int sdlX;
        int left, right;
    } rows[] = {{-32768, 1, 0}, {3310, 0, 1}, {3300, 0, 0}, {-3310, 1, 0}, {0, 0, 0}};
    for (const auto& r : rows) {
        MakeInputStates();
        gamelib::headless::InjectPadAxis(pad, 0, r.sdlX);
        Poll();
        EXPECT_EQ(g_padState->stickLeft, r.left) << r.sdlX;
        EXPECT_EQ(g_padState->stickRight, r.right) << r.sdlX;
    }
}

TEST_F(PadStateTest, ButtonsCountAsMasksAndQuickPressesAreSeen) {
    const int pad = Connect(true);
    // Button 2, held over two polls, counts 2 under its mask, which is 32.
    gamelib::headless::InjectPadButton(pad, 2, true);
    Poll();
    Poll();
    EXPECT_EQ(g_padState->Held(gamelib::PadButtonMask(2)), 2);
    EXPECT_EQ(g_padState->Held(32), 2);  // button 2 is the default decide mask
    gamelib::headless::InjectPadButton(pad, 2, false);
    // Button 8, pressed and released before a poll, still counts 1. Held(3) reads 0 because 3 sets
    // two bits and names no single button.
    gamelib::headless::InjectPadButton(pad, 8, true);
    gamelib::headless::InjectPadButton(pad, 8, false);
    Poll();
    EXPECT_EQ(g_padState->Held(32), 0);
    EXPECT_EQ(g_padState->Held(gamelib::PadButtonMask(8)), 1);
    EXPECT_EQ(g_padState->Held(3), 0);  // not a single bit
}

TEST_F(PadStateTest, NoPadChosenMeansNothingIsCounted) {
    const int pad = Connect(true);
    gamelib::headless::InjectPadButton(pad, 1, true);
    // With padNumber at -1, 0 or 2, none of the connected pad's input is counted. With no settings
    // object at all, Held still returns 0.
    for (int number : {-1, 0, 2}) {
        g_systemData->Modify().padNumber = number;
        MakeInputStates();
        Poll();
        EXPECT_EQ(g_padState->buttons[gamelib::PadButtonMask(1)], 0) << number;
        EXPECT_EQ(g_padState->Held(gamelib::PadButtonMask(1)), 0) << number;
    }
    g_systemData.reset();
    EXPECT_EQ(g_padState->Held(gamelib::PadButtonMask(1)), 0);
    g_systemData = std::make_unique<SystemData>(dir.path() + "/");
}

TEST_F(PadStateTest, DisconnectedPadStopsCounting) {
    const int pad = Connect(false);
    gamelib::headless::InjectPadButton(pad, 3, true);
    Poll();
    EXPECT_EQ(g_padState->Held(gamelib::PadButtonMask(3)), 1);
    // Once disconnected, the pad count drops to 0 and the next poll stops counting the pad's
    // button.
    gamelib::headless::InjectPadDisconnect(pad);
    EXPECT_EQ(gamelib::GetPadCount(), 0);
    Poll();
    EXPECT_EQ(g_padState->Held(gamelib::PadButtonMask(3)), 0);
}

TEST_F(PadStateTest, NamesReachTheKeyTableWithoutControlCharacters) {
    const int pad = Connect(true);
    std::u16string instance, product;
    ASSERT_TRUE(gamelib::GetPadNames(pad, &instance, &product));
    // The tab and newline come back as spaces, and the key table stores the pad under that cleaned
    // product name. An index past the connected pad returns false.
    EXPECT_EQ(product, u"Test Pad ");
    EXPECT_EQ(instance, u"03000000");
    EXPECT_FALSE(gamelib::GetPadNames(pad + 1, &instance, &product));
    // The key table registers the pad under those names.
    KeyConfig keys(dir.path() + "/");
    keys.GetPadSet(pad);
    ASSERT_EQ(keys.pads.size(), 1u);
    EXPECT_EQ(keys.pads[0].productName, u"Test Pad ");
}

TEST_F(PadStateTest, DirectInputStateOfAJoystick) {
    const int pad = Connect(false);
    // Full-range SDL axes read as ±1000 in the DirectInput state. Hat down-left reports 22500
    // while the second hat stays centred, and GetPadInput combines the direction bits with button
    // 1's mask. A pad connected as a non-controller has no XInput state.
    gamelib::headless::InjectPadAxis(pad, 0, 32767);
    gamelib::headless::InjectPadAxis(pad, 1, -32768);
    gamelib::headless::InjectPadDirection(pad, gamelib::kPadDown | gamelib::kPadLeft, true);
    gamelib::headless::InjectPadButton(pad, 1, true);
    gamelib::DirectInputPadState s;
    ASSERT_TRUE(gamelib::GetDirectInputPadState(pad, &s));
    EXPECT_EQ(s.x, 1000);
    EXPECT_EQ(s.y, -1000);
    EXPECT_EQ(s.pov[0], 22500u);
    EXPECT_EQ(s.pov[1], gamelib::kPovCentred);
    EXPECT_EQ(s.buttons[0], 128);
    EXPECT_EQ(gamelib::GetPadInput(pad),
              gamelib::kPadDown | gamelib::kPadLeft | gamelib::PadButtonMask(1));
    gamelib::XInputPadState x;
    EXPECT_FALSE(gamelib::GetXInputPadState(pad, &x));
}

// The "any input" query that stops auto, brings the hidden text box back and drives the
// captures, update by update, for a press of each kind: held over two polls, or down and up
// between two polls (a quick tap), which counts in the polling update alone; the release of a
// press already counted is not a second press. The other kinds stay silent meanwhile.
TEST_F(PadStateTest, AnyInputCountsAQuickPressOfEachKindInOneUpdate) {
    const int pad = Connect(true);
    struct Kind {
        const char* name;
        int kind;
        std::function<void(bool)> press;
    };
    const Kind kinds[] = {
        {"mouse", gamelib::kInputMouse,
         [](bool down) {
             gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 300, down);
         }},
        {"key", gamelib::kInputKeyboard, [](bool down) { InjectKey(gamelib::kKeyReturn, down); }},
        {"pad", gamelib::kInputPad,
         [pad](bool down) { gamelib::headless::InjectPadButton(pad, 2, down); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // others holds every input kind except k.kind, to check that a press of one kind is never
        // reported as another.
        const int others = gamelib::kInputAll & ~k.kind;
        std::vector<bool> seen, othersSeen;
        auto poll = [&] {
            Poll();
            seen.push_back(InputThisUpdate(k.kind) != 0);
            othersSeen.push_back(InputThisUpdate(others) != 0);
        };
        // A quick tap is counted in its own poll only. A press held over two polls is counted in
        // both, and its release in the last poll is not counted.
        k.press(true);  // a quick tap
        k.press(false);
        poll();
        poll();
        k.press(true);  // held over two polls
        poll();
        poll();
        k.press(false);
        poll();
        EXPECT_EQ(seen, (std::vector<bool>{true, false, true, true, false}));
        EXPECT_EQ(othersSeen, std::vector<bool>(5, false));
    }
}

}  // namespace
}  // namespace halvenne
