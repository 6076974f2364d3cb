// What the notice of a failed save says.
#pragma once

#include <array>
#include <string>

namespace halvenne {

// The three lines for a save that failed with the system's error number: that the disk is full
// when it says so, since the player can mend that; otherwise the usual lines on the user
// folder's access rights, another program or an unknown error.
std::array<std::u16string, 3> SaveFailureLines(int errorNumber);

}  // namespace halvenne
