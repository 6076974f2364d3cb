// The controls inside the real frame loop: a question over a dimmed date, pixel for pixel, and
// the shared pictures rendered again after a graphics reset.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "adv/HeartParticleBurst.h"
#include "adv/ObjADVSelectionButton.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuEvent.h"
#include "ui/Objメニューボタン.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;

// A still of the date behind the question: its backdrop and its text box.
void DrawDateStill() {
    // The backdrop goes at the origin and the text box at (65, 466), so the dialog drawn after
    // them sits over a complete date screen.
    gamelib::DrawPicture(0, 0, GetCachedImage("data/img/system_bg.png"), false);
    gamelib::DrawPicture(65, 466, GetCachedImage("data/img/textbox.png"), true);
}

// Compares the whole draw target against a reference picture after one update and one draw; two
// loop iterations give exactly one of each.
TEST(UiLoop, QuestionOverADimmedDateMatchesItsPicture) {
    bool compared = false;
    RunLoop(
        "#\n[Click]\n",
        [&] {
            auto scene = std::make_unique<CallbackScene>();
            // The dialog sits behind a shared pointer so the update and draw callbacks see the
            // same object. It is made on the first update, once the loop has created the global
            // objects.
            auto dialog = std::make_shared<std::unique_ptr<MenuDialogYesNo>>();
            scene->update = [dialog] {
                if (!*dialog)
                    *dialog = std::make_unique<MenuDialogYesNo>(
                        u"タイトル画面に戻りますか？", u"", u"進行状況は保存されません。", false);
                (*dialog)->Update();
            };
            scene->draw = [dialog, &compared] {
                // A draw that comes before any update finds no dialog and compares nothing.
                if (!*dialog) return;
                DrawDateStill();
                (*dialog)->Draw();
                EXPECT_TRUE(testsupport::ScreenMatchesPng(
                    gamelib::GetDrawTarget(),
                    testsupport::SourceDir() + "/tests/ui/reference/yesno_over_date.png"));
                compared = true;
            };
            return scene;
        },
        2,
        [](int i) {
            // The pointer is moved to (790, 590) at the first message pump, before the only
            // update, so the dialog's update reads that position.
            if (i == 0) gamelib::headless::InjectMouseMove(790, 590);
        });
    // Proves the comparison in the draw callback really ran; without it, a run that never drew
    // would pass unnoticed.
    EXPECT_TRUE(compared);
}

TEST(UiLoop, SharedPicturesComeBackAfterAGraphicsReset) {
    const std::vector<const char16_t*> keys = {u"OBJSYSTEMBUTTON_PINK",
                                               u"OBJSYSTEMBUTTON_INVALID",
                                               u"OBJMENUBUTTON_INVALID",
                                               u"OBJMENUBUTTON_PUSHEFFECT",
                                               u"OBJADVSELECTIONBUTTON_NORMAL",
                                               u"OBJADVSELECTIONBUTTON_INVALID",
                                               u"OBJADVSELECTIONBUTTON_INVALIDCOSTBOX"};
    std::vector<std::vector<Pixel>> before(keys.size()), after(keys.size());
    int restores = 0;
    // An ASSERT inside this lambda returns only from the lambda, so a failed read leaves later
    // keys unread but does not stop the update.
    auto read = [&](std::vector<std::vector<Pixel>>* out) {
        for (size_t i = 0; i < keys.size(); ++i) {
            int w, h;
            ASSERT_TRUE(gamelib::ReadPixels(FindNamedScreen(keys[i]), &(*out)[i], &w, &h));
        }
    };
    int updates = 0;
    RunLoop(
        "#\n[Click]\n",
        [&] {
            auto scene = std::make_unique<CallbackScene>();
            // The controls live in one shared object that both callbacks hold, so they outlive the
            // factory call. The burst is declared before the choice, so it is destroyed after the
            // choice that holds its address.
            struct Owned {
                std::unique_ptr<MenuDialogYesNo> dialog;
                std::unique_ptr<Objメニューボタン> menuButton;
                HeartParticleBurst burst;
                std::unique_ptr<ObjADVSelectionButton> choice;
            };
            auto owned = std::make_shared<Owned>();
            owned->dialog = std::make_unique<MenuDialogYesNo>(u"", u"", u"", false);
            owned->menuButton = std::make_unique<Objメニューボタン>(0, 10, 10, u"はじめから",
                                                                    kEventNewGame, scene.get());
            owned->choice =
                std::make_unique<ObjADVSelectionButton>(0, 175, 96, scene.get(), &owned->burst);
            // Six iterations give five updates. Update 1 copies and blanks the pictures, the
            // deactivation at pump 2 and reactivation at pump 3 fall between them, and update 4
            // copies them again.
            scene->update = [&, owned] {
                // The pictures are read before the game ends, which releases them.
                if (++updates == 4) read(&after);
                if (updates == 1) {
                    // The copy is taken before the blanking, so `before` holds what the controls
                    // drew.
                    read(&before);
                    // What an old renderer loses on deactivation.
                    for (const char16_t* key : keys) {
                        int w, h;
                        // Each picture is overwritten with w × h default pixels of alpha 0. The
                        // copies taken later can then match `before` only if the restore draws the
                        // pictures again.
                        gamelib::GetPictureSize(FindNamedScreen(key), &w, &h);
                        gamelib::WritePixels(FindNamedScreen(key),
                                             std::vector<Pixel>(size_t(w * h)));
                    }
                }
            };
            scene->restore = [&, owned] {
                // The loop may call restore without a reset; only calls made while a reset is
                // pending are counted and redrawn.
                if (!GraphicsResetPending) return;
                ++restores;
                owned->dialog->RestoreGraphics();
                owned->menuButton->RestoreGraphics();
                owned->choice->RestoreGraphics();
            };
            return scene;
        },
        6,
        [](int i) {
            if (i == 2) {
                gamelib::headless::SetGraphicsApiLevel(2);
                gamelib::headless::SetActive(false);
            }
            if (i == 3) gamelib::headless::SetActive(true);
        });
    // The API level is a headless setting that outlives the run, so it is put back to 3 for the
    // tests that follow.
    gamelib::headless::SetGraphicsApiLevel(3);
    EXPECT_EQ(restores, 1);
    // Without a fourth update `after` stays empty, and the comparisons below would check nothing
    // useful.
    ASSERT_GE(updates, 4);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(before[i] == after[i]);
        bool any = false;
        // A picture that is still blank fails here even if `before` were blank as well.
        for (const Pixel& p : after[i]) any = any || p.a != 0;
        EXPECT_TRUE(any);
    }
}

TEST(UiLoop, AGameRunForgetsWhatTheRunBeforeItCached) {
    // A picture and a sound missing in one run are loaded by the next once they exist, and
    // a named screen of the first run is gone: the caches belong to one run of the game.
    const std::string folder = EnterDataFolder("#\n[Click]\n");
    gamelib::SharedPicture picture;
    gamelib::SharedSound sound;
    gamelib::SharedScreen named;
    const auto runOnce = [&] {
        RunLoop(
            "#\n[Click]\n",
            [&] {
                auto scene = std::make_unique<CallbackScene>();
                scene->update = [&] {
                    picture = GetCachedImage("data/late.png");
                    sound = GetCachedSound("data/late.wav");
                    named = FindNamedScreen(u"LATE_SCREEN");
                    // With two iterations there is only one update, so `named` is read before the
                    // registration in either run. Only the second run's null shows the registry
                    // was emptied between runs.
                    if (!named)
                        RegisterNamedScreen(u"LATE_SCREEN",
                                            gamelib::Share(gamelib::ScreenHandle(
                                                gamelib::CreateScreen(4, 4, true))));
                };
                return scene;
            },
            2, nullptr);
    };
    runOnce();
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(named, nullptr);
    // A 2×2 opaque picture saved where the first run found nothing. The handle is released once
    // the file is written.
    const int pic = gamelib::CreatePictureFromPixels(2, 2, std::vector<Pixel>(4, {1, 2, 3, 255}));
    ASSERT_TRUE(gamelib::SavePng(pic, folder + "/data/late.png"));
    gamelib::ReleasePicture(pic);
    std::filesystem::copy_file(testsupport::DemoDataPath("data/se/ok.wav"),
                               folder + "/data/late.wav",
                               std::filesystem::copy_options::overwrite_existing);
    runOnce();
    EXPECT_NE(picture, nullptr);
    EXPECT_NE(sound, nullptr);
    EXPECT_EQ(named, nullptr);
    // The scratch folder is kept for the whole process, so these files are removed to keep them
    // out of later tests.
    std::filesystem::remove(folder + "/data/late.png");
    std::filesystem::remove(folder + "/data/late.wav");
}

}  // namespace
}  // namespace halvenne::uitest
