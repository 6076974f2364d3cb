// The stand-in end menu, which also stands for the ending films: it names the ending the date
// reached, records it and the route as the end menu does (no heart points are awarded),
// and a click or the decide key goes to the title.
#pragma once

#include <string>

#include "frame/AbsScene.h"

namespace halvenne {

class StandInEndMenu : public AbsScene {
  public:
    // Takes the ending's kind and title from the engine as they are now.
    StandInEndMenu();
    // Records the ending in the settings as the end menu does, then the route in DA as
    // cleared, so the next date offers the route it opens. A first TRUE END unlocks the
    // photo's looks, which the card then announces.
    void OnEnter() override;
    NextScene Update() override;
    void Draw() override;

    const std::u16string& kindText() const { return kind_; }
    const std::u16string& titleText() const { return title_; }
    bool announcesPhotoLooks() const { return photoLooksNotice_; }

  private:
    int picture_;
    std::u16string kind_;
    std::u16string title_;
    bool photoLooksNotice_ = false;
};

}  // namespace halvenne
