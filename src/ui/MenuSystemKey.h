// The system menu's key panel: the keyboard keys bound to the game's eight actions, each with
// a "変更" button that starts a key capture.
#pragma once

#include <array>
#include <memory>

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ConfigCaptionBox.h"
#include "ui/KeyConfigRow.h"

namespace halvenne {

class MenuSystemKey : public AbsMenu {
  public:
    static constexpr int kRows = 8;

    // The rows' buttons take ids firstId..firstId + 7 and post events 36..43 to owner.
    MenuSystemKey(AbsControlWindow* owner, int firstId);

    // The rows read the bindings again (after a capture).
    void Initialize() override;
    // The eight "変更" buttons.
    void Update() override;
    void Draw() override;

    // The panel's box, opaque: the menu's dimming leaves it out.
    static constexpr ScreenRect kBox = {30, 178, 569, 522};

    gamelib::SharedScreen frame;
    ConfigCaptionBox caption;
    std::array<std::unique_ptr<KeyConfigRow>, kRows> rows;
};

}  // namespace halvenne
