// The painting functions of every picture, grouped by where the game shows them.
#pragma once

namespace datagen {

// Frame, ADV screen and controls.
void PaintSystemBg(int w, int h);
// WritePicture calls each of these with its entry's width and height from Pictures(), while a
// cleared canvas of that size is the draw target. PaintMouseCursor, for example, gets 32 by 32.
void PaintMouseCursor(int w, int h);
void PaintTextBox(int w, int h);
void PaintNameBox(int w, int h);
void PaintCommandBox(int w, int h);
void PaintCommandButton(int w, int h);
void PaintLogNameBox(int w, int h);
void PaintProf(int w, int h);
void PaintProf2(int w, int h);
void PaintLock(int w, int h);
void PaintCostBox(int w, int h);
void PaintParticleHeart(int w, int h);
void PaintSystemButton(int w, int h);
void PaintHeart(int w, int h);
void PaintHeartFlare(int w, int h);
void PaintBigHeartFlare(int w, int h);
void PaintDialogBox(int w, int h);
void PaintTitleButton(int w, int h);
void PaintConfigButton(int w, int h);
void PaintDreamButton(int w, int h);
void PaintDreamCost(int w, int h);
void PaintInputNameBox(int w, int h);
void PaintInputNameBoxShadow(int w, int h);
void PaintConfigBarLineVer(int w, int h);
void PaintConfigBarLineHor(int w, int h);
void PaintConfigBarPoint(int w, int h);
void PaintConfigBarCursor(int w, int h);
void PaintConfigBarValueBox(int w, int h);
void PaintConfigCheckBox(int w, int h);
void PaintConfigCaptionBox(int w, int h);

}  // namespace datagen

namespace datagen {

// Backgrounds and the script's character pictures.
void PaintBgRoom(int w, int h);
// The room, street, cinema and aquarium backgrounds get the work screen's full size. The tall cafe
// gets 800 by 1200 and the park entrance 1600 by 1200.
void PaintBgStreet(int w, int h);
void PaintBgCinema(int w, int h);
void PaintBgAquarium(int w, int h);
void PaintBgCafeTall(int w, int h);
void PaintParkEntrance(int w, int h);
void PaintCharaFriend(int w, int h);
void PaintCharaClerk(int w, int h);
void PaintCharaTall(int w, int h);

}  // namespace datagen

namespace datagen {

// The girlfriend's part sheets and her end-still sheets.
void PaintHairSheet(int w, int h);
// Each sheet's height is the frame height times the frame count. For example, the body sheet gets
// 480 by 595*9 = 5355.
void PaintBodySheet(int w, int h);
void PaintNoseSheet(int w, int h);
void PaintMouthSheet(int w, int h);
void PaintFrontHairSheet(int w, int h);
void PaintEyeSheet(int w, int h);
void PaintEndStillBackBack(int w, int h);
void PaintEndStillFrontBack(int w, int h);
void PaintEndStillBody(int w, int h);
void PaintEndStillBackFront(int w, int h);
void PaintEndStillNose(int w, int h);
void PaintEndStillMouth(int w, int h);
void PaintEndStillFrontFront(int w, int h);
void PaintEndStillEye(int w, int h);
// Unlike the sheets above it, this one gets a single full work-screen picture.
void PaintEndStillMe(int w, int h);
// The title screen's girl, drawn whole.
void PaintTitleCharacter(int w, int h);

}  // namespace datagen

namespace datagen {

// Title, tutorials, the dream's flare and the films.
void PaintCopyright(int w, int h);
void PaintLogo(int w, int h);
// All nine tutorial pictures, from ExpNone to ExpHp3, get 560 by 252.
void PaintExpNone(int w, int h);
void PaintExpTempo(int w, int h);
void PaintExpTempo2(int w, int h);
void PaintExpCp(int w, int h);
void PaintExpCp2(int w, int h);
void PaintExpCp3(int w, int h);
void PaintExpHp(int w, int h);
void PaintExpHp2(int w, int h);
void PaintExpHp3(int w, int h);
void PaintFlare(int w, int h);
void PaintEventIcon(int w, int h);
void PaintEndingKeychain(int w, int h);
void PaintEndingKeychainLight(int w, int h);
void PaintEndingPhone(int w, int h);
void PaintEndingRightHand(int w, int h);
void PaintEndingCopylight(int w, int h);
void PaintEndingScreen(int w, int h);
void PaintEndingScreen2(int w, int h);
// These Lv6 pictures get the full work screen, except the ribbon, which gets 800 by 122.
void PaintLv6Cinema(int w, int h);
void PaintLv6Aquarium(int w, int h);
void PaintLv6Aquarium2(int w, int h);
void PaintLv6Cafe(int w, int h);
void PaintLv6Park(int w, int h);
void PaintLv6Photos(int w, int h);
void PaintLv6Ribbon(int w, int h);

}  // namespace datagen
