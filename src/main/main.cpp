// The program entry: hands over to the game's start-up.
#include "main/GameMain.h"

int main(int argc, char** argv) {
    return halvenne::GameMain(argc, argv);
}
