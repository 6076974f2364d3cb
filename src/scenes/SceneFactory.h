// The one place where scenes are built: a scene asks here for the scene it hands over to, by
// kind and arguments, and so does the program's start-up for the first scene.
#pragma once

#include <memory>

#include "frame/AbsScene.h"

namespace halvenne {

class StandInBacklog;

// What a new scene may be handed; each kind reads only its own fields.
struct SceneArgs {
    // The date's backlog, carried through the girlfriend's looks and the opening and handed
    // back to the date. A date made with one continues the running play.
    std::shared_ptr<StandInBacklog> backlog;
    // A new date: continue from the suspend save instead of starting a new play.
    bool resume = false;
    // The copyright notice: go on to the title (else to the end menu).
    bool toTitle = false;
    // The end menu: award the date's heart points.
    bool awardPoints = false;
};

// The new scene of a kind. Kinds without a scene of their own get a stand-in: the title
// stand-in for the title and for the copyright notice that leads to it, and the end-menu
// stand-in for the endings, the end menu and a copyright notice that leads there; the
// opening hands the play straight back to the date. Null for a kind the game has no scene for.
std::unique_ptr<AbsScene> MakeScene(SceneKind kind, SceneArgs args = SceneArgs());

}  // namespace halvenne
