// The looks scene's dream buttons and the couple-data cards: cost hearts, silent costed presses,
// the faded disabled look, the glow and the squash, the "データがありません" rule and the mirrored
// pink card.
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "frame/AbsControlWindow.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "ui/MenuEvent.h"
#include "ui/ObjCoupleDataButton.h"
#include "ui/ObjDreamButton.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectMouseMove;

class LooksButtonsTest : public ButtonLayerFixture {
  protected:
    void SetUp() override {
        ButtonLayerFixture::SetUp();
        InjectMouseMove(5, 595);  // away from every button
        Poll();
        screen = gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    }
    void TearDown() override {
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::ReleasePicture(screen);
        ButtonLayerFixture::TearDown();
    }
    // The pixels of a button's rectangle drawn alone over a cleared (or opaque black) screen.
    std::vector<Pixel> Drawn(AbsObjButton& button, bool overBlack = false) {
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        if (overBlack)
            gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                             gamelib::MakeColor(0, 0, 0), true);
        button.Draw();
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        std::vector<Pixel> px, out;
        int w = 0, h = 0;
        gamelib::ReadPixels(screen, &px, &w, &h);
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x) out.push_back(px[size_t(y * w + x)]);
        return out;
    }

    int screen = -1;
};

// Each of the five hearts as full (F), half (H) or empty (E), read from the inside of its left
// and right lobes: the filled lobes are the cost picture's opaque pink.
std::string Hearts(const std::vector<Pixel>& px) {
    const auto pink = [&](int x, int y) {
        const Pixel p = px[size_t(y * ObjDreamButton::kWidth + x)];
        return p.a == 255 && p.r > 220 && p.g < 160;
    };
    std::string out;
    for (int k = 0; k < 5; ++k) {
        const int x = 245 + 16 * k, y = 40 + 7;
        const bool left = pink(x + 4, y), right = pink(x + 10, y);
        out += left && right ? 'F' : left ? 'H' : right ? '?' : 'E';
    }
    return out;
}

TEST_F(LooksButtonsTest, DreamButtonShowsItsCostInHalfHearts) {
    ObjDreamButton plain(0, 100, 100, u"違うっ！！", kEventLooksRetry, &layer);
    const std::vector<Pixel> withoutCost = Drawn(plain);
    struct Case {
        int cost;
        const char* hearts;  // nullptr: no cost shown at all
    };
    const Case cases[] = {{1, "HEEEE"}, {2, "FEEEE"},  {3, "FHEEE"}, {10, "FFFFF"},
                          {0, nullptr}, {11, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        ObjDreamButton costed(1, 100, 100, c.cost, u"違うっ！！", kEventLooksRetry, &layer);
        const std::vector<Pixel> px = Drawn(costed);
        if (c.hearts)
            EXPECT_EQ(Hearts(px), c.hearts);
        else
            EXPECT_EQ(px, withoutCost);
    }
}

TEST_F(LooksButtonsTest, DreamButtonWithACostPressesSilentlyButStillHovers) {
    for (int cost : {0, 2}) {
        SCOPED_TRACE(cost);
        StopAllEffects();
        ObjDreamButton button(0, 100, 100, cost, u"目が違うっ！！", 50, &layer);
        InjectMouseMove(200, 120);
        Step(button);
        EXPECT_EQ(button.state, kButtonSelected);
        EXPECT_TRUE(Playing("data/se/move.wav"));
        gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 200, 120);
        Step(button);
        EXPECT_EQ(button.state, kButtonPushed);
        EXPECT_EQ(TakeEvents(), std::vector<int>{50});
        EXPECT_EQ(Playing("data/se/ok.wav"), cost == 0);
        EXPECT_EQ(LockedButtonId, 0);
        // The glow fades over seven updates; the eighth ends it.
        for (int a : {76, 62, 48, 34, 20, 6, -8}) {
            Step(button);
            EXPECT_EQ(button.alphaAngle, a);
        }
        EXPECT_FALSE(button.finished);
        Step(button);
        EXPECT_TRUE(button.finished);
        EXPECT_EQ(LockedButtonId, -1);
        EXPECT_EQ(button.sizeAngle, 30);
        // A re-armed button glows from its first size again.
        button.Rearm();
        EXPECT_FALSE(button.finished);
        EXPECT_EQ(button.sizeAngle, 0);
        EXPECT_NE(button.state, kButtonPushed);
        InjectMouseMove(5, 595);
        Step(button);
    }
}

TEST_F(LooksButtonsTest, DisabledDreamButtonIsGreyAndFadedWithItsHeartsAndLabel) {
    ObjDreamButton greyed(0, 100, 100, 10, u"写真の中の彼女と♥", 53, &layer, false);
    EXPECT_EQ(greyed.state, kButtonDisabled);
    // The shared greyed picture has no colour left and keeps the picture's clear corners.
    const gamelib::SharedScreen invalid = FindNamedScreen(u"OBJDREAMBUTTON_INVALID");
    std::vector<Pixel> g;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(invalid, &g, &w, &h));
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](Pixel p) { return p.r == p.g && p.g == p.b; }));
    EXPECT_EQ(g[0].a, PixelAt(greyed.picture, 0, 0).a);
    // Over black, nothing of it (picture, hearts, label) comes near full strength, though
    // the hearts are there.
    const std::vector<Pixel> faded = Drawn(greyed, true);
    const auto brightest = [](const std::vector<Pixel>& px) {
        int m = 0;
        for (Pixel p : px) m = std::max({m, int(p.r), int(p.g), int(p.b)});
        return m;
    };
    EXPECT_LE(brightest(faded), 165);
    EXPECT_GT(brightest(faded), 60);
    ObjDreamButton greyedWithoutCost(1, 100, 100, u"写真の中の彼女と♥", 53, &layer, false);
    EXPECT_NE(Drawn(greyedWithoutCost, true), faded);
    ObjDreamButton enabled(2, 100, 100, 10, u"写真の中の彼女と♥", 53, &layer);
    EXPECT_GT(brightest(Drawn(enabled, true)), 200);
}

// A dream button drawn into a screen of its own that stands at an origin of the work screen (as
// the photo button fades in) gives every pixel it gives on the work screen, moved by the origin,
// its glow too at every size, though the glow stands at fractional positions; nothing it draws
// lies beyond its reach.
TEST_F(LooksButtonsTest, DreamButtonDrawnAtAnOriginGivesItsWorkScreenPixelsMoved) {
    const auto read = [](int s) {
        std::vector<Pixel> px;
        int w = 0, h = 0;
        gamelib::ReadPixels(s, &px, &w, &h);
        return px;
    };
    struct Case {
        int x, y;  // the button
        int cost;
    };
    // Where the photo button stands, and one whose glow reaches past the work screen's left.
    const Case cases[] = {{429, 455, 10}, {220, 251, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ObjDreamButton button(0, c.x, c.y, c.cost, u"写真の中の彼女と♥", 53, &layer);
        const ScreenRect reach = button.Reach();
        const ScreenPoint origin{std::max(reach.left, 0), std::max(reach.top, 0)};
        const int w = std::min(reach.right, gamelib::kWorkScreenWidth) - origin.x;
        const int h = std::min(reach.bottom, gamelib::kWorkScreenHeight) - origin.y;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        const int own = gamelib::CreateScreen(w, h, true);
        button.animating = true;
        for (const int alphaAngle : {90, 48, 6}) {
            for (int sizeAngle = 0; sizeAngle <= 90; ++sizeAngle) {
                SCOPED_TRACE(testing::Message() << sizeAngle << " " << alphaAngle);
                button.sizeAngle = sizeAngle;
                button.alphaAngle = alphaAngle;
                gamelib::SetDrawTarget(screen);
                gamelib::ClearDrawTarget();
                button.Draw();
                gamelib::SetDrawTarget(own);
                gamelib::ClearDrawTarget();
                button.DrawWithOrigin(origin);
                gamelib::SetDrawTarget(gamelib::kBackBuffer);
                const std::vector<Pixel> whole = read(screen), part = read(own);
                int moved = 0, outside = 0;
                for (int y = 0; y < gamelib::kWorkScreenHeight; ++y) {
                    for (int x = 0; x < gamelib::kWorkScreenWidth; ++x) {
                        const Pixel p = whole[size_t(y * gamelib::kWorkScreenWidth + x)];
                        const int px = x - origin.x, py = y - origin.y;
                        if (px < 0 || py < 0 || px >= w || py >= h)
                            outside += p.a != 0;
                        else
                            moved += !(part[size_t(py * w + px)] == p);
                    }
                }
                EXPECT_EQ(moved, 0);
                EXPECT_EQ(outside, 0);
                if (moved || outside) break;
            }
        }
        gamelib::ReleasePicture(own);
    }
}

CoupleSlotRecord Slot(const std::u16string& savedAt, const std::u16string& hero,
                      const std::u16string& girlfriend) {
    CoupleSlotRecord r;
    r.savedAt = savedAt;
    r.heroName = hero;
    r.girlfriendName = girlfriend;
    return r;
}

TEST_F(LooksButtonsTest, CoupleCardReadsNoDataWithoutBothNamesOrWhenDisabled) {
    const CoupleSlotRecord full = Slot(u"2026/12/12 10:00:00", u"きりと", u"ひよこ");
    const CoupleSlotRecord none;
    struct Case {
        const char* name;
        CoupleSlotRecord record;
        bool enabled;
        bool readsNoData;
    };
    const Case cases[] = {
        {"a stored couple", full, true, false},
        {"no hero name", Slot(u"2026/12/12 10:00:00", u"", u"ひよこ"), true, true},
        {"no girlfriend name", Slot(u"2026/12/12 10:00:00", u"きりと", u""), true, true},
        {"no date", Slot(u"", u"きりと", u"ひよこ"), true, true},
        {"disabled with a couple", full, false, true},
    };
    // The same looks as an empty slot of the same enabled state.
    ObjCoupleDataButton emptyEnabled(0, 100, 100, none, kEventCoupleSlot, &layer);
    ObjCoupleDataButton emptyDisabled(1, 100, 100, none, kEventCoupleSlot, &layer, false);
    const std::vector<Pixel> noData[2] = {Drawn(emptyDisabled), Drawn(emptyEnabled)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjCoupleDataButton card(2, 100, 100, c.record, kEventCoupleSlot, &layer, c.enabled);
        EXPECT_EQ(card.HasData(), c.record.heroName.size() && c.record.girlfriendName.size() &&
                                      c.record.savedAt.size());
        EXPECT_EQ(Drawn(card) == noData[c.enabled], c.readsNoData);
    }
    EXPECT_EQ(ObjCoupleDataButton(3, 0, 0, full, kEventCoupleSlot, &layer).NamesLine(),
              u"きりと♥ひよこ");
}

TEST_F(LooksButtonsTest, CoupleCardSquashesHoldingTheLockAndNewDataReArmsIt) {
    ObjCoupleDataButton card(4, 100, 100, CoupleSlotRecord(), kEventCoupleSlot, &layer);
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 200, 140);
    Step(card);
    EXPECT_EQ(card.state, kButtonPushed);
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventCoupleSlot});
    EXPECT_TRUE(Playing("data/se/ok.wav"));
    for (float v : {6.4f, 12.8f, -19.2f, -6.4f, 6.4f}) {
        Step(card);
        EXPECT_NEAR(card.animationValue, v, 1e-4);
        EXPECT_EQ(LockedButtonId, 4);
    }
    Step(card);
    EXPECT_TRUE(card.finished);
    EXPECT_EQ(LockedButtonId, -1);

    // New data: the card shows it and the button is ready again.
    std::vector<Pixel> before, after;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(card.cardScreen, &before, &w, &h));
    LockedButtonId = 4;
    card.SetData(Slot(u"2026/12/12 10:00:00", u"きりと", u"ひよこ"));
    ASSERT_TRUE(gamelib::ReadPixels(card.cardScreen, &after, &w, &h));
    EXPECT_NE(after, before);
    EXPECT_FALSE(card.finished);
    EXPECT_FALSE(card.animating);
    EXPECT_EQ(card.state, kButtonIdle);
    EXPECT_EQ(LockedButtonId, -1);
    // A disabled card stays disabled.
    ObjCoupleDataButton disabled(5, 100, 300, CoupleSlotRecord(), kEventCoupleSlot, &layer, false);
    disabled.SetData(Slot(u"2026/12/12 10:00:00", u"きりと", u"ひよこ"));
    EXPECT_EQ(disabled.state, kButtonDisabled);
    EXPECT_FALSE(disabled.enabled);
}

TEST_F(LooksButtonsTest, CoupleCardFrameIsMirroredFromTheSystemButtonsCorner) {
    ObjCoupleDataButton card(0, 100, 100, CoupleSlotRecord(), kEventCoupleSlot, &layer);
    const gamelib::SharedScreen pink = FindNamedScreen(u"OBJCOUPLEDATABUTTON_PINK");
    std::vector<Pixel> px;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(pink, &px, &w, &h));
    ASSERT_EQ(w, 396);
    ASSERT_EQ(h, 160);
    const auto at = [&](int x, int y) { return px[size_t(y * w + x)]; };
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const int top = 80 * row;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 198; ++x)
                ASSERT_EQ(at(x, top + y), at(395 - x, top + y)) << x << "," << y;
        // The corners and the top edge come back upside down at the bottom.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 396; ++x)
                ASSERT_EQ(at(x, top + y), at(x, top + 79 - y)) << x << "," << y;
        // The middle is filled.
        EXPECT_EQ(at(198, top + 40).a, 255);
    }
    // The frame's clear corner is the system button's.
    EXPECT_EQ(at(0, 0).a, PixelAt(GetCachedImage("data/img/systembutton.png"), 0, 0).a);
}

}  // namespace
}  // namespace halvenne::uitest
