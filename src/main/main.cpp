// The program entry: hands over to the game's start-up, or shows the start-up error box where
// the game started this process for it.
#include "gamelib/System.h"
#include "main/GameMain.h"

int main(int argc, char** argv) {
    gamelib::RunAsErrorBoxIfAsked(argc, argv);
    return halvenne::GameMain(argc, argv);
}
