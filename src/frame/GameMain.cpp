// The game's start-up: everything main() does.
#include "frame/GameMain.h"

namespace halvenne {

int GameMain(int, char**) {
    return 0;
}

}  // namespace halvenne
