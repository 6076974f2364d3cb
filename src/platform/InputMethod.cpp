// Linux stand-ins for the input-method services: the game's own conversion display does the work.
#include "platform/InputMethod.h"

#include "gamelib/System.h"

namespace halvenne::platform {

InputContext GetInputContext() {
    return kNoInputContext;
}
void ReleaseInputContext(InputContext) {}
bool IsInputMethodOpen(InputContext) {
    return false;
}
int GetConversionMode(InputContext) {
    return 0;
}
int GetSentenceMode(InputContext) {
    return 0;
}
void SetConversionMode(InputContext, int, int) {}

void SendKeyPresses(const int* virtualKeys, int count) {
    for (int i = 0; i < count; ++i) gamelib::PostKeyPress(virtualKeys[i]);
}

}  // namespace halvenne::platform
