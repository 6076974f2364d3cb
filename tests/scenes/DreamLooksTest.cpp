// The looks scene's work on her parts and the records: the random first look, the parts booked as
// seen, a change of one part, what the part menu draws beside its buttons, and which of its
// pictures it keeps as it goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "DreamSceneHarness.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "ui/MenuEvent.h"

namespace halvenne::scenetest {
namespace {

std::vector<int> Parts(const CoupleData& c) {
    return {c.hair, c.body, c.nose, c.mouth, c.frontHair, c.eye};
}

TEST(DreamLooks, UnsetPartsGetARandomFirstLookAndChosenOnesStay) {
    // Parts in the order hair, body, nose, mouth, front hair, eye; -1 is unset.
    struct Case {
        const char* name;
        std::vector<int> before;
    };
    const Case cases[] = {
        {"all unset", {-1, -1, -1, -1, -1, -1}},
        // The photo's parts, out-of-range ones and the bodies 5 to 8 are kept as they are.
        {"some chosen", {0, 7, -1, 12, -1, 0}},
        {"all chosen", {2, 8, 0, 6, 5, 9}},
    };
    // The first look: 1 up to these; never the photo's 0, never the bodies 5 to 8.
    const int lastDrawn[6] = {7, 4, 7, 6, 5, 9};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            DreamRun run;
            run.Start([&] {
                gamelib::SeedRandom(seed);
                CoupleData& couple = *g_coupleData;
                int* parts[6] = {&couple.hair,  &couple.body,      &couple.nose,
                                 &couple.mouth, &couple.frontHair, &couple.eye};
                for (int k = 0; k < 6; ++k) *parts[k] = c.before[k];
            });
            const std::vector<int> after = Parts(*g_coupleData);
            for (int k = 0; k < 6; ++k) {
                if (c.before[k] != -1) {
                    EXPECT_EQ(after[k], c.before[k]) << "part " << k;
                } else {
                    EXPECT_GE(after[k], 1) << "part " << k;
                    EXPECT_LE(after[k], lastDrawn[k]) << "part " << k;
                }
            }
        }
    }
}

TEST(DreamLooks, EnteringBooksHerPartsAsSeenWhenTheyAreInRange) {
    DreamRun run;
    run.Start([] {
        CoupleData& c = *g_coupleData;
        // Front hair and eye out of range (an edited slot file): nothing is booked for them.
        c.hair = 7, c.body = 8, c.nose = 0, c.mouth = 6, c.frontHair = 6, c.eye = 12;
        g_systemData->Modify().seenPartBits[0] = 1 << 1;
        ASSERT_TRUE(g_systemData->Save());
    });
    run.dream()->OnEnter();
    const int expected[6] = {(1 << 1) | (1 << 7), 1 << 8, 1 << 0, 1 << 6, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(g_systemData->values().seenPartBits[k], expected[k]) << k;
    EXPECT_FALSE(g_systemData->clean());
}

TEST(DreamLooks, AChangeGivesThePartAnotherLookAndBooksIt) {
    struct Case {
        int event;
        int part;  // in the order hair, body, nose, mouth, front hair, eye
        int last;
        int differenceBit;
    };
    const Case cases[] = {
        {47, 1, 8, 0x02}, {48, 0, 7, 0x01}, {49, 4, 5, 0x10},
        {50, 5, 9, 0x20}, {51, 2, 7, 0x04}, {52, 3, 6, 0x08},
    };
    for (bool unlocked : {false, true}) {
        bool photoPartCame = false, miniEventCame = false;
        DreamRun run;
        run.Start([&] {
            gamelib::SeedRandom(7);
            g_systemData->Modify().photoLooksUnlocked = unlocked;
            CoupleData& c = *g_coupleData;
            c.hair = 1, c.body = 1, c.nose = 1, c.mouth = 1, c.frontHair = 1, c.eye = 1;
        });
        SceneDream& d = *run.dream();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(unlocked ? "unlocked, " : "locked, ") + "event " +
                         std::to_string(c.event));
            g_systemData->Modify().dreamDifferenceBits = 0;
            for (int draw = 0; draw < 4; ++draw) {
                StopAllEffects();
                ASSERT_TRUE(g_systemData->Save());
                const std::vector<int> before = Parts(*g_coupleData);
                d.ApplyDifference(c.event);
                std::vector<int> after = Parts(*g_coupleData);
                const int now = after[c.part];
                EXPECT_NE(now, before[c.part]);
                EXPECT_GE(now, unlocked ? 0 : 1);
                EXPECT_LE(now, c.last);
                after[c.part] = before[c.part];
                EXPECT_EQ(after, before);  // the other parts stay
                EXPECT_NE(g_systemData->values().seenPartBits[c.part] & (1 << now), 0);
                EXPECT_EQ(g_systemData->values().dreamDifferenceBits, c.differenceBit);
                EXPECT_FALSE(g_systemData->clean());
                // The photo's part, a body of the mini events, or the plain decide sound.
                const bool photo = now == 0, mini = c.part == 1 && now >= 5;
                photoPartCame = photoPartCame || photo;
                miniEventCame = miniEventCame || mini;
                EXPECT_EQ(Playing("data/se/ok_event_photo.wav"), photo);
                EXPECT_EQ(Playing("data/se/ok_event_mini.wav"), mini);
                EXPECT_EQ(Playing("data/se/ok.wav"), !photo && !mini);
            }
        }
        // These draws (a fixed seed) do come to both kinds.
        EXPECT_EQ(photoPartCame, unlocked);
        EXPECT_TRUE(miniEventCame);
    }
}

// The part of the work screen left of the part buttons, where the tags appear.
std::vector<gamelib::Pixel> TagColumn(int screen, int top) {
    std::vector<gamelib::Pixel> px, out;
    int w = 0, h = 0;
    if (!gamelib::ReadPixels(screen, &px, &w, &h)) return out;
    for (int y = top; y < top + 45; ++y)
        for (int x = 397; x < 429; ++x) out.push_back(px[size_t(y) * size_t(w) + size_t(x)]);
    return out;
}

TEST(DreamLooks, TheMenuTagsThePhotosPartsAndTheMiniEventBodies) {
    DreamRun run;
    run.Start([] {
        CoupleData& c = *g_coupleData;
        c.hair = 1, c.body = 1, c.nose = 1, c.mouth = 1, c.frontHair = 1, c.eye = 1;
    });
    SceneDream& d = *run.dream();
    d.state = SceneDream::kPartMenu;
    d.menuFade = 255;
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    const auto draw = [&](int top) {
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        d.Draw();
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        return TagColumn(screen, top);
    };
    // Beside each part's button, by the part's icon row: hair, body, nose, mouth, front hair,
    // eye.
    int CoupleData::*const fields[6] = {&CoupleData::hair,      &CoupleData::body,
                                        &CoupleData::nose,      &CoupleData::mouth,
                                        &CoupleData::frontHair, &CoupleData::eye};
    const int iconTop[6] = {308, 376, 104, 172, 240, 36};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const std::vector<gamelib::Pixel> plain = draw(iconTop[k]);
        (*g_coupleData).*fields[k] = 0;
        EXPECT_NE(draw(iconTop[k]), plain);
        (*g_coupleData).*fields[k] = 1;
        EXPECT_EQ(draw(iconTop[k]), plain);
    }
    // The body's row holds the photo tag for body 0 and the mini-event plate for 5 to 8.
    const std::vector<gamelib::Pixel> plain = draw(376);
    g_coupleData->body = 0;
    const std::vector<gamelib::Pixel> photoTag = draw(376);
    for (int body : {5, 8}) {
        g_coupleData->body = body;
        const std::vector<gamelib::Pixel> plate = draw(376);
        EXPECT_NE(plate, plain) << body;
        EXPECT_NE(plate, photoTag) << body;
    }
    g_coupleData->body = 4;
    EXPECT_EQ(draw(376), plain);
    gamelib::ReleasePicture(screen);
}

TEST(DreamLooks, AGraphicsResetRendersHerPicturesAgain) {
    DreamRun run;
    run.Start();
    SceneDream& d = *run.dream();
    // The screens as the scene holds them now: a render may replace a cropped layer's screen.
    const auto screens = [&d] {
        return std::vector<gamelib::PictureRef>{d.bodyPicture, d.dreamBody.screen,
                                                d.dreamPhotoFace.screen, d.dreamCombined.screen};
    };
    const auto now = [](gamelib::PictureRef s) {
        std::vector<gamelib::Pixel> px;
        int w = 0, h = 0;
        gamelib::ReadPixels(s, &px, &w, &h);
        return px;
    };
    std::vector<std::vector<gamelib::Pixel>> before;
    for (gamelib::PictureRef s : screens()) {
        const std::vector<gamelib::Pixel> px = now(s);
        // Each holds a picture, not an empty screen.
        EXPECT_GT(std::count_if(px.begin(), px.end(), [](gamelib::Pixel p) { return p.a; }),
                  int(px.size()) / 50);
        before.push_back(px);
        ASSERT_TRUE(gamelib::WritePixels(s, std::vector<gamelib::Pixel>(px.size())));
    }
    d.RestoreGraphics();  // no reset pending: nothing is drawn
    EXPECT_EQ(now(screens()[0]), std::vector<gamelib::Pixel>(before[0].size()));
    GraphicsResetPending = true;
    d.RestoreGraphics();
    GraphicsResetPending = false;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(now(screens()[i]), before[i]) << i;
}

// What the scene holds as it goes on: the flare only while it shows, the photo's dream layers
// until her own have faded in over them, her body, face and the blend of the layers until the
// combined picture has faded in over them in the menu; her faces cropped to what they hold; no
// photo button's screen while the photo's look is not offered, and once it is, a screen only as
// large as the button and its glow, not the work screen.
TEST(DreamLooks, TheSceneKeepsOnlyThePicturesItCanStillShow) {
    // The names of what the scene holds.
    using Held = std::vector<std::string>;
    const auto held = [](const SceneDream& d) {
        const std::pair<const char*, bool> all[] = {{"flare", bool(d.flarePicture)},
                                                    {"photo body", bool(d.dreamPhotoBody.screen)},
                                                    {"photo face", bool(d.dreamPhotoFace.screen)},
                                                    {"body", bool(d.dreamBody.screen)},
                                                    {"face", bool(d.dreamFace.screen)},
                                                    {"combined", bool(d.dreamCombined.screen)},
                                                    {"frame", bool(d.dreamFrame)},
                                                    {"photo button", bool(d.photoButtonScreen)}};
        Held names;
        for (const auto& [name, kept] : all)
            if (kept) names.push_back(name);
        return names;
    };
    // The moments, in order, and what is held at each; the last only where the photo's look
    // is offered (every route cleared), some time after the menu has faded in.
    struct Moment {
        const char* name;
        bool (*at)(const SceneDream&);
        Held held;
    };
    const Moment moments[] = {
        {"the flare",
         [](const SceneDream& d) { return d.state == SceneDream::kFlare; },
         {"flare", "photo body", "photo face", "body", "face", "combined", "frame"}},
        {"the first button",
         [](const SceneDream& d) { return d.state == SceneDream::kFirstButton; },
         {"photo body", "photo face", "body", "face", "combined", "frame"}},
        {"her body faded in",
         [](const SceneDream& d) {
             return d.state == SceneDream::kBodyReveal && d.bodyFade == 255;
         },
         {"photo face", "body", "face", "combined", "frame"}},
        {"her face faded in",
         [](const SceneDream& d) {
             return d.state == SceneDream::kFaceReveal && d.faceFade == 255;
         },
         {"body", "face", "combined", "frame"}},
        {"the menu faded in",
         [](const SceneDream& d) { return d.state == SceneDream::kPartMenu && d.menuFade == 255; },
         {"combined"}},
        {"the photo button fading in",
         [](const SceneDream& d) { return d.state == SceneDream::kPartMenu && d.photoFade > 0; },
         {"combined", "photo button"}},
    };
    // Updates from the menu's fade to the photo button's, with time to spare.
    constexpr int kPhotoButtonComes = 200;
    for (const bool photoOffered : {false, true}) {
        SCOPED_TRACE(photoOffered ? "the photo's look offered" : "no photo's look");
        DreamRun run;
        run.Start([photoOffered] {
            g_systemData->Modify().heartPoints = 20;
            // "違うっ！！", and the photo's look only once every route is cleared.
            g_systemData->Modify().routeClearBits = photoOffered ? 0xF : 1;
        });
        const size_t count = std::size(moments) - (photoOffered ? 0 : 1);
        size_t next = 0;
        int faceHeight = 0, photoFaceHeight = 0, photoButtonW = 0, photoButtonH = 0;
        int lastAt = 0;
        std::vector<int> released;  // handles let go of
        run.Run(2000, [&](int u) {
            SceneDream* d = run.dream();
            if (!d) return false;
            if (u == 1) {
                int w = 0;
                gamelib::GetPictureSize(d->dreamFace.screen, &w, &faceHeight);
                gamelib::GetPictureSize(d->dreamPhotoFace.screen, &w, &photoFaceHeight);
                released = {d->flarePicture.get(),          d->dreamPhotoBody.screen.get(),
                            d->dreamPhotoFace.screen.get(), d->dreamBody.screen.get(),
                            d->dreamFace.screen.get(),      d->dreamFrame.get()};
            }
            if (next < count && moments[next].at(*d)) {
                EXPECT_EQ(held(*d), moments[next].held) << moments[next].name;
                if (d->photoButtonScreen)
                    gamelib::GetPictureSize(d->photoButtonScreen, &photoButtonW, &photoButtonH);
                ++next;
            }
            // Without the photo's look, the menu is watched for longer than its button would
            // take to come.
            if (next == count && lastAt == 0) lastAt = u;
            if (next == count && (photoOffered || u > lastAt + kPhotoButtonComes)) {
                EXPECT_EQ(held(*d), moments[count - 1].held) << "at the end";
                // What was let go of is gone from the library, not kept elsewhere.
                for (int handle : released) EXPECT_FALSE(gamelib::IsPicture(handle)) << handle;
                return false;
            }
            if (u % 3 == 0) {
                if (d->state == SceneDream::kFaceReveal)
                    Click(kNotHerX, kNotHerY);
                else if (d->state != SceneDream::kPartMenu)
                    Click(kAcceptX, kAcceptY);
            }
            return true;
        });
        EXPECT_EQ(next, count);
        // Her faces fill less than the top half of a 650-row dream screen.
        EXPECT_GT(faceHeight, 0);
        EXPECT_LT(faceHeight, 650 / 2);
        EXPECT_GT(photoFaceHeight, 0);
        EXPECT_LT(photoFaceHeight, 650 / 2);
        // The photo button's screen: the button's row and its glow's reach above and below,
        // a small part of the work screen.
        if (photoOffered) {
            EXPECT_GT(photoButtonW * photoButtonH, 0);
            EXPECT_LT(photoButtonH, gamelib::kWorkScreenHeight / 4);
        }
    }
}

}  // namespace
}  // namespace halvenne::scenetest
