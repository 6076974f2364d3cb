// Closing and drawing of the stand-in backlog.
#include "adv/StandInBacklog.h"

#include "adv/StandInSystemMenu.h"
#include "frame/Globals.h"
#include "frame/MouseState.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "script/ADVEngine.h"

namespace halvenne {

// Closes on a cancel press, or on a left button whose hold count is 1, which is its first update
// down.
void StandInBacklog::Update() {
    if (!g_advEngine || !g_advEngine->backlogOpen) return;
    if (CancelPressed() || (g_mouseState && g_mouseState->Held(gamelib::kMouseLeft) == 1)) {
        g_advEngine->backlogOpen = false;
        ClearEvents();
    }
}

// While open, the screen is only dimmed.
void StandInBacklog::Draw() {
    if (!g_advEngine || !g_advEngine->backlogOpen) return;
    DimScreen();
}

}  // namespace halvenne
