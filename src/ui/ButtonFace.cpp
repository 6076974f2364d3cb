// Drawing shared by the buttons cut from the system-button picture.
#include "ui/ButtonFace.h"

#include "frame/AbsObjButton.h"
#include "gamelib/Graphics.h"

namespace halvenne {

uint32_t DrawButtonFace(int left, int top, int w, int h, int state, int twoRowPicture,
                        int greyedPicture) {
    if (state == kButtonSelected || state == kButtonPushed) {
        gamelib::DrawPicturePart(left, top, 0, h, w, h, twoRowPicture, true);
        return gamelib::MakeColor(0, 0, 0);
    }
    if (state == kButtonDisabled) {
        gamelib::DrawPicture(left, top, greyedPicture, true);
        return gamelib::MakeColor(220, 220, 220);
    }
    gamelib::DrawPicturePart(left, top, 0, 0, w, h, twoRowPicture, true);
    return gamelib::MakeColor(255, 255, 255);
}

void DrawPressAnimation(int left, int top, int right, int bottom, float v, bool springing,
                        int labelScreen) {
    if (!springing)
        gamelib::DrawPictureStretchF(left + v, top + v / 2, right - v, bottom - v / 2, labelScreen,
                                     true);
    else
        gamelib::DrawPictureStretchF(left - v, top - v / 2, right + v, bottom + v / 2, labelScreen,
                                     true);
}

}  // namespace halvenne
