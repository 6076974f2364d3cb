// The process-wide game state and the creation and release of the global objects.
#include "frame/Globals.h"

#include "adv/ADVEngine.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "frame/TextInputState.h"

namespace halvenne {

SystemData* g_systemData = nullptr;
TextInputState* g_textInputState = nullptr;
CoupleData* g_coupleData = nullptr;
ADVEngine* g_advEngine = nullptr;
KeyConfig* g_keyConfig = nullptr;
BgmPlayer* g_bgmPlayer = nullptr;
MouseState* g_mouseState = nullptr;
KeyHoldTable* g_keyHoldTable = nullptr;
PadState* g_padState = nullptr;

bool GraphicsResetPending = false;
int NoCatchUpCounter = 0;

namespace {

// The new object is made before the old one goes, so an old SystemData or KeyConfig saves
// from its destructor while its replacement already exists.
template <typename T, typename... Args>
void Replace(T*& slot, Args&&... args) {
    T* made = new T(static_cast<Args&&>(args)...);
    T* old = slot;
    slot = made;
    delete old;
}

template <typename T>
void Destroy(T*& slot) {
    T* old = slot;
    slot = nullptr;
    delete old;
}

}  // namespace

void CreateGameGlobals() {
    // The settings come first: the music player takes its volume from them. The settings and
    // the key table ask the input layer for the pads' count and names.
    InstallLibraryPadQueries();
    Replace(g_systemData);
    Replace(g_textInputState);
    Replace(g_coupleData);
    Replace(g_advEngine);
    Replace(g_keyConfig);
    Replace(g_bgmPlayer, g_systemData->bgmVolume);
}

void CreateInputStates() {
    Replace(g_mouseState);
    Replace(g_keyHoldTable);
    Replace(g_padState);
}

void DestroyCoupleData() {
    Destroy(g_coupleData);
}

void DestroyADVEngine() {
    Destroy(g_advEngine);
}

void DestroyBgmPlayer() {
    if (g_bgmPlayer) g_bgmPlayer->ReleaseSound();
    Destroy(g_bgmPlayer);
}

void ReleaseGameGlobals() {
    // KeyConfig, ADVEngine, CoupleData, TextInputState, SystemData, BgmPlayer, MouseState,
    // KeyHoldTable, PadState.
    Destroy(g_keyConfig);
    Destroy(g_advEngine);
    Destroy(g_coupleData);
    Destroy(g_textInputState);
    Destroy(g_systemData);
    DestroyBgmPlayer();
    Destroy(g_mouseState);
    Destroy(g_keyHoldTable);
    Destroy(g_padState);
}

}  // namespace halvenne
