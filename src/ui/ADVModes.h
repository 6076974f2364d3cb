// The player's modes in the date: auto and skip running, and the overlay that is open.
#pragma once

namespace halvenne {

// The date's scene owns them and hands them on, with its backlog, through the scenes that
// return to it; its command buttons, system menu, backlog and wait timer read them. They are
// the player's, not the script's: the suspend save keeps none of them.
struct ADVModes {
    bool autoMode = false;        // the text advances by itself
    bool skipMode = false;        // chunks already read run past
    bool backlogOpen = false;     // the backlog window is open
    bool systemMenuOpen = false;  // the system menu is open
};

}  // namespace halvenne
