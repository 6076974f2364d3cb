// A stand-in for the end menu and the ending films until they are built: it names the ending the
// date reached, records the route as cleared, and a click or the decide key goes to the title.
#pragma once

#include <string>

#include "frame/AbsScene.h"

namespace halvenne {

class StandInEndMenu : public AbsScene {
  public:
    // Takes the ending's kind and title from the engine as they are now.
    StandInEndMenu();
    // Records the route in DA as cleared, as the end menu's award does, so the next date
    // offers the route it opens.
    void OnEnter() override;
    AbsScene* Update() override;
    void Draw() override;

    const std::u16string& kindText() const { return kind_; }
    const std::u16string& titleText() const { return title_; }

  private:
    int picture_;
    std::u16string kind_;
    std::u16string title_;
};

}  // namespace halvenne
