// What a scene hands to the scene it switches to: the arguments the main loop carries from the
// one to the scene factory.
#pragma once

#include <memory>

#include "adv/MenuADVバックログ.h"
#include "ui/ADVModes.h"

namespace halvenne {

class ParticleBackdrop;
class PartsHeartGauge;

// Each kind of scene reads only its own fields.
struct SceneArgs {
    // The date's backlog, carried through the girlfriend's looks and the opening and handed
    // back to the date. A date made with one continues the running play.
    std::unique_ptr<MenuADVバックログ> backlog;
    // The date's modes, carried likewise.
    ADVModes modes;
    // A new date: continue from the suspend save instead of starting a new play.
    bool resume = false;
    // The copyright notice: go on to the title (else to the end menu).
    bool toTitle = false;
    // The end menu: award the date's heart points.
    bool awardPoints = false;
    // The end menu and the couple-data slots in save mode: whether the couple has been saved
    // in a slot since the date ended.
    bool coupleSaved = false;
    // The title, the name entry, the tutorial, the couple-data slots and the end menu: the
    // backdrop of the scene that hands over, whose particles carry on (a new backdrop when
    // null). The new scene copies it; the scene that hands over still lives then.
    const ParticleBackdrop* backdrop = nullptr;
    // The title after the end menu: the end menu's heart gauge, which carries on where it
    // stood (with a backdrop only). Copied likewise.
    const PartsHeartGauge* heartGauge = nullptr;
};

}  // namespace halvenne
