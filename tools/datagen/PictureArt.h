// The painting functions of every picture, grouped by where the game shows them.
#pragma once

namespace datagen {

// Frame, ADV screen and controls.
void PaintSystemBg(int w, int h);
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
