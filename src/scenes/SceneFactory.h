// The one place where scenes are built: the main loop asks here for the scene that the current
// one switches to, by kind and arguments, and so does the program's start-up for the first one.
// No scene includes this: a scene only says what comes next.
#pragma once

#include <memory>

#include "frame/AbsScene.h"
#include "scenes/SceneArgs.h"

namespace halvenne {

// The new scene of a kind. Null for a kind the game has no scene for.
std::unique_ptr<AbsScene> MakeScene(SceneKind kind, SceneArgs args = SceneArgs());

// The main loop's scene builder: MakeScene with the arguments a scene handed over (taken over
// from them), or with none.
std::unique_ptr<AbsScene> BuildScene(SceneKind kind, SceneArgs* args);

}  // namespace halvenne
