// The inventory of pictures with their sizes, and how each one is painted and written.
#include "Pictures.h"

#include <unistd.h>

#include "OutputFile.h"
#include "PictureArt.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace datagen {

// A picture that fills the screen has the work screen's size.
constexpr int kFullW = gamelib::kWorkScreenWidth, kFullH = gamelib::kWorkScreenHeight;

// Built on the first call. Each entry gives the output path, the width, the height and the
// function that paints it. Sheet heights are written as frame height times frame count, for
// example hair at 401*8 = 3208.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> kPictures = {
        // Start-up picture and pointer first: the frame loads them before anything else.
        {"data/img/system_bg.png", kFullW, kFullH, PaintSystemBg},
        {"data/img/mousecursor.png", 32, 32, PaintMouseCursor},
        // ADV screen.
        {"data/img/textbox.png", 669, 124, PaintTextBox},
        {"data/img/namebox.png", 215, 64, PaintNameBox},
        {"data/img/commandbox.png", 564, 56, PaintCommandBox},
        {"data/img/commandbutton.png", 672, 44, PaintCommandButton},
        {"data/img/lognamebox.png", 193, 26, PaintLogNameBox},
        {"data/img/prof.png", 100, 100, PaintProf},
        {"data/img/prof2.png", 100, 100, PaintProf2},
        {"data/img/lock.png", 12, 14, PaintLock},
        {"data/img/costbox.png", 130, 32, PaintCostBox},
        {"data/img/particle_heart.png", 32, 28, PaintParticleHeart},
        {"data/img/systembutton.png", 172, 86, PaintSystemButton},
        {"data/img/heart.png", 136, 70, PaintHeart},
        {"data/img/heartflare.png", 102, 55, PaintHeartFlare},
        {"data/img/bigheartflare.png", 63, 55, PaintBigHeartFlare},
        // Menus and settings.
        {"data/img/dialogbox.png", 594, 203, PaintDialogBox},
        {"data/img/titlebutton.png", 281, 58, PaintTitleButton},
        {"data/img/configbutton.png", 108, 54, PaintConfigButton},
        {"data/img/dreambutton.png", 361, 116, PaintDreamButton},
        {"data/img/dreamcost.png", 92, 28, PaintDreamCost},
        {"data/img/inputnamebox.png", 438, 138, PaintInputNameBox},
        {"data/img/inputnameboxshadow.png", 658, 288, PaintInputNameBoxShadow},
        {"data/img/configbarline_ver.png", 6, 14, PaintConfigBarLineVer},
        {"data/img/configbarline_hor.png", 14, 6, PaintConfigBarLineHor},
        {"data/img/configbarpoint.png", 12, 12, PaintConfigBarPoint},
        {"data/img/configbarcursor.png", 30, 60, PaintConfigBarCursor},
        {"data/img/configbarvaluebox.png", 23, 20, PaintConfigBarValueBox},
        {"data/img/configcheckbox.png", 42, 84, PaintConfigCheckBox},
        {"data/img/configcaptionbox.png", 37, 25, PaintConfigCaptionBox},
        // The girlfriend's part sheets: one column of frames each.
        {"data/img/hair.png", 290, 401 * 8, PaintHairSheet},
        {"data/img/body.png", 480, 595 * 9, PaintBodySheet},
        {"data/img/nose.png", 32, 72 * 8, PaintNoseSheet},
        {"data/img/mouse.png", 56, 33 * 7, PaintMouthSheet},
        {"data/img/fronthair.png", 281, 310 * 6, PaintFrontHairSheet},
        {"data/img/eye.png", 167, 102 * 10, PaintEyeSheet},
        // Her end stills, composed over the park picture.
        {"data/img/endstill_backback.png", 513, 543 * 8, PaintEndStillBackBack},
        {"data/img/endstill_frontback.png", 156, 433 * 5, PaintEndStillFrontBack},
        {"data/img/endstill_body.png", 437, 527 * 9, PaintEndStillBody},
        {"data/img/endstill_backfront.png", 405, 431 * 4, PaintEndStillBackFront},
        {"data/img/endstill_nose.png", 83, 125 * 8, PaintEndStillNose},
        {"data/img/endstill_mouse.png", 126, 79 * 7, PaintEndStillMouth},
        {"data/img/endstill_frontfront.png", 556, 544 * 6, PaintEndStillFrontFront},
        {"data/img/endstill_eye.png", 315, 251 * 10, PaintEndStillEye},
        {"data/img/endstill_me.png", kFullW, kFullH, PaintEndStillMe},
        {"data/img/titlecharacter.png", 360, 540, PaintTitleCharacter},
        // Title, tutorials and the dream.
        {"data/img/copyright.png", 300, 282, PaintCopyright},
        {"data/img/logo.png", 480, 160, PaintLogo},
        {"data/img/exp_none.png", 560, 252, PaintExpNone},
        {"data/img/exp_tempo.png", 560, 252, PaintExpTempo},
        {"data/img/exp_tempo2.png", 560, 252, PaintExpTempo2},
        {"data/img/exp_cp.png", 560, 252, PaintExpCp},
        {"data/img/exp_cp2.png", 560, 252, PaintExpCp2},
        {"data/img/exp_cp3.png", 560, 252, PaintExpCp3},
        {"data/img/exp_hp.png", 560, 252, PaintExpHp},
        {"data/img/exp_hp2.png", 560, 252, PaintExpHp2},
        {"data/img/exp_hp3.png", 560, 252, PaintExpHp3},
        {"data/img/flare.png", 512, 512, PaintFlare},
        {"data/img/eventicon.png", 119, 90, PaintEventIcon},
        // The ending film.
        {"data/img/ending_keychain.png", 800, 1150, PaintEndingKeychain},
        {"data/img/ending_keychain_light.png", 64, 64, PaintEndingKeychainLight},
        {"data/img/ending_phone.png", 800, 1150, PaintEndingPhone},
        {"data/img/ending_righthand.png", 400, 600, PaintEndingRightHand},
        {"data/img/ending_copylight.png", 400, 300, PaintEndingCopylight},
        {"data/img/ending_screen.png", 600, 1013, PaintEndingScreen},
        {"data/img/ending_screen2.png", 600, 1013, PaintEndingScreen2},
        // The extra ending.
        {"data/img/ending_lv6_cinema.png", kFullW, kFullH, PaintLv6Cinema},
        {"data/img/ending_lv6_aquarium.png", kFullW, kFullH, PaintLv6Aquarium},
        {"data/img/ending_lv6_aquarium_2.png", kFullW, kFullH, PaintLv6Aquarium2},
        {"data/img/ending_lv6_cafe.png", kFullW, kFullH, PaintLv6Cafe},
        {"data/img/ending_lv6_park.png", kFullW, kFullH, PaintLv6Park},
        {"data/img/ending_lv6_photos.png", kFullW, kFullH, PaintLv6Photos},
        {"data/img/ending_lv6_ribbon.png", 800, 122, PaintLv6Ribbon},
        // The script's backgrounds and people (our own names).
        {"data/img/bg_room.png", kFullW, kFullH, PaintBgRoom},
        {"data/img/bg_street.png", kFullW, kFullH, PaintBgStreet},
        {"data/img/bg_cinema.png", kFullW, kFullH, PaintBgCinema},
        {"data/img/bg_aquarium.png", kFullW, kFullH, PaintBgAquarium},
        {"data/img/bg_cafe_tall.png", 800, 1200, PaintBgCafeTall},
        {"data/img/park_entrance.png", 1600, 1200, PaintParkEntrance},
        {"data/img/chara_friend.png", 360, 560, PaintCharaFriend},
        {"data/img/chara_clerk.png", 320, 520, PaintCharaClerk},
        {"data/img/chara_tall.png", 400, 800, PaintCharaTall},
    };
    return kPictures;
}

bool WritePicture(const Picture& picture, const std::string& fullPath) {
    // The picture is painted into one screen and converted into a second screen of the same size.
    int canvas = gamelib::CreateScreen(picture.width, picture.height, true);
    int straight = gamelib::CreateScreen(picture.width, picture.height, true);
    // If either screen cannot be created, nothing is painted and false is returned. Whichever
    // screen was created is still released below.
    bool ok = canvas != gamelib::kNoHandle && straight != gamelib::kNoHandle;
    if (ok) {
        gamelib::SetDrawTarget(canvas);
        // The canvas is cleared and the blend, brightness and sampling are set, so every picture
        // starts from the same drawing state. The painter's transform and clip are not reset here.
        gamelib::ClearDrawTarget();
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetBrightness(255, 255, 255);
        gamelib::SetSampling(gamelib::kSampleBilinear);
        picture.paint(picture.width, picture.height);
        // PNG files hold straight alpha; the game premultiplies on loading.
        ok = gamelib::FilterToStraight(canvas, straight) && MakeParentFolders(fullPath) &&
             gamelib::SavePng(straight, fullPath);
        // The back buffer becomes the target again whether the conversion and save succeeded or
        // not. The chain above stops at the first failure.
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
    }
    // Each screen is released only if it was created.
    if (canvas != gamelib::kNoHandle) gamelib::ReleasePicture(canvas);
    if (straight != gamelib::kNoHandle) gamelib::ReleasePicture(straight);
    return ok;
}

}  // namespace datagen
