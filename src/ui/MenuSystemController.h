// The system menu's controller panel: the chosen pad with the button that chooses another,
// and the pad buttons bound to the game's seven actions, each with a "変更" button that starts
// a pad capture.
#pragma once

#include <array>
#include <memory>

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ConfigCaptionBox.h"
#include "ui/PadConfigRow.h"
#include "ui/PadDeviceRow.h"

namespace halvenne {

class MenuSystemController : public AbsMenu {
  public:
    static constexpr int kRows = 7;

    // The device row's button takes firstId (event 27), the rows firstId + 1.. (29..35).
    MenuSystemController(AbsControlWindow* owner, int firstId);

    // The pad's name and the rows read again (after a choice or a capture).
    void Initialize() override;
    // The device row's and the seven rows' "変更".
    void Update() override;
    void Draw() override;

    // The panel's box, opaque: the menu's dimming leaves it out.
    static constexpr ScreenRect kBox = {100, 100, 569, 522};

    gamelib::SharedScreen frame;
    ConfigCaptionBox deviceCaption;
    PadDeviceRow deviceRow;
    ConfigCaptionBox buttonCaption;
    std::array<std::unique_ptr<PadConfigRow>, kRows> rows;
};

}  // namespace halvenne
