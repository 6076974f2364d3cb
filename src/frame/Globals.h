// The process-wide state of the game: the global objects, the catch-up counter and the
// graphics-reset flag.
//
// Every global object is one owning pointer, null while absent. CreateGameGlobals and
// CreateInputStates make them at start-up in a fixed order; ReleaseGameGlobals deletes them
// at shutdown in the order that lets KeyConfig and SystemData write their files last-minute
// with everything they read still alive.
#pragma once

namespace halvenne {

class SystemData;
class TextInputState;
class CoupleData;
class ADVEngine;
class KeyConfig;
class BgmPlayer;
class MouseState;
class KeyHoldTable;
class PadState;

extern SystemData* g_systemData;
extern TextInputState* g_textInputState;
extern CoupleData* g_coupleData;
extern ADVEngine* g_advEngine;
extern KeyConfig* g_keyConfig;
extern BgmPlayer* g_bgmPlayer;
extern MouseState* g_mouseState;
extern KeyHoldTable* g_keyHoldTable;
extern PadState* g_padState;

// Off-screen contents may have been lost (an old renderer dropped them). Set on deactivation
// and before a window-size change, only when the renderer generation is below 3; cleared at
// the end of the next active frame start, after every scene had its RestoreGraphics call.
extern bool GraphicsResetPending;

// 0..3. A scene sets it to 1 right after a long piece of work inside one update; that update
// and the next two then each end their iteration's batch and drop the time backlog.
extern int NoCatchUpCounter;

// Creates, in this order, SystemData (loads user/system.dat), TextInputState, CoupleData,
// ADVEngine, KeyConfig (loads user/keypad.ini) and BgmPlayer. Each new object replaces the
// previous one of its kind, which is deleted (and so saves, where it saves).
void CreateGameGlobals();
// Creates MouseState, KeyHoldTable and PadState (after CreateGameGlobals: the pad state
// reads the chosen pad from SystemData).
void CreateInputStates();
// Delete one global each and null its pointer; no-ops when absent. DestroyBgmPlayer releases
// the music's sound first.
void DestroyCoupleData();
void DestroyADVEngine();
void DestroyBgmPlayer();
// Deletes every global object in shutdown order: KeyConfig (writes user/keypad.ini),
// ADVEngine, CoupleData, TextInputState, SystemData (writes user/system.dat when changed),
// BgmPlayer, MouseState, KeyHoldTable, PadState. Each pointer is nulled.
void ReleaseGameGlobals();

}  // namespace halvenne
