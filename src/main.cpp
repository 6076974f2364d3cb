// The program entry: hands over to the game's start-up.
#include "frame/GameMain.h"

int main(int argc, char** argv) {
    return halvenne::GameMain(argc, argv);
}
