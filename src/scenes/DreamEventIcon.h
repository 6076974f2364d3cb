// The "写真と同じ" tag shown beside a part button of the looks scene while that part is the one
// of the girl in the photo.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

class DreamEventIcon {
  public:
    // The icon's top-left on the work screen.
    DreamEventIcon(int x, int y);

    // The icon cell and its text, at full level whatever the caller's; the caller's blend
    // mode and level are restored.
    void Draw() const;

    gamelib::SharedPicture picture;  // "data/img/eventicon.png": cells of 119x45, the icon in row 1
    gamelib::SharedFont font;
    std::u16string text = u"写真と同じ";
    int textWidth = 0;
    int x;
    int y;
};

}  // namespace halvenne
