// The one place where scenes are built: a scene asks here for the scene it hands over to, by
// kind and arguments, and so does the program's start-up for the first scene.
#pragma once

#include <memory>

#include "frame/AbsScene.h"

namespace halvenne {

class ParticleBackdrop;
class MenuADVバックログ;
class PartsHeartGauge;

// What a new scene may be handed; each kind reads only its own fields.
struct SceneArgs {
    // The date's backlog, carried through the girlfriend's looks and the opening and handed
    // back to the date. A date made with one continues the running play.
    std::shared_ptr<MenuADVバックログ> backlog;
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
    // null). It need only live while the new scene is made.
    const ParticleBackdrop* backdrop = nullptr;
    // The title after the end menu: the end menu's heart gauge, which carries on where it
    // stood (with a backdrop only).
    const PartsHeartGauge* heartGauge = nullptr;
};

// The new scene of a kind. Null for a kind the game has no scene for.
std::unique_ptr<AbsScene> MakeScene(SceneKind kind, SceneArgs args = SceneArgs());

}  // namespace halvenne
