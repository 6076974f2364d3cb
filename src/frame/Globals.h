// The process-wide state of the game: the global objects, the catch-up counter and the
// graphics-reset flag.
//
// Every global object is one owning pointer, null while absent. CreateGameGlobals and
// CreateInputStates make them at start-up in a fixed order; SaveGameGlobals writes the
// player's files at shutdown and ReleaseGameGlobals then frees the objects, which write
// nothing as they go.
#pragma once

#include <functional>
#include <memory>

namespace halvenne {

class SystemData;
class TextInputState;
class CoupleData;
class KeyConfig;
class BgmPlayer;
class MouseState;
class KeyHoldTable;
class PadState;

extern std::unique_ptr<SystemData> g_systemData;
extern std::unique_ptr<TextInputState> g_textInputState;
extern std::unique_ptr<CoupleData> g_coupleData;
extern std::unique_ptr<KeyConfig> g_keyConfig;
extern std::unique_ptr<BgmPlayer> g_bgmPlayer;
extern std::unique_ptr<MouseState> g_mouseState;
extern std::unique_ptr<KeyHoldTable> g_keyHoldTable;
extern std::unique_ptr<PadState> g_padState;

// Off-screen contents may have been lost (an old renderer dropped them). Set on deactivation
// and before a window-size change, only when the renderer generation is below 3; cleared at
// the end of the next active frame start, after every scene had its RestoreGraphics call.
extern bool GraphicsResetPending;

// 0..3. A scene sets it to 1 right after a long piece of work inside one update; that update
// and the next two then each end their iteration's batch and drop the time backlog.
extern int NoCatchUpCounter;

// The script engine is a global object of the layer above the frame. That layer installs
// these steps once, before the game starts, so the engine takes its place in the start-up
// and shutdown order. An unset create or release step does nothing; an unset load fails.
struct ScriptEngineSteps {
    std::function<void()> create;
    std::function<bool()> loadScript;
    std::function<void()> release;
};
ScriptEngineSteps& InstalledScriptEngine();

// Creates, in this order, SystemData (loads user/system.dat), TextInputState, CoupleData, the
// script engine, KeyConfig (loads user/keypad.ini) and BgmPlayer. Each new object replaces the
// previous one of its kind.
void CreateGameGlobals();
// Creates MouseState, KeyHoldTable and PadState (after CreateGameGlobals: the pad state
// reads the chosen pad from SystemData).
void CreateInputStates();
// Has the script engine load the whole script; false when it cannot (or none is installed).
bool LoadScriptAtStart();
// Delete one global each and null its pointer; no-ops when absent. DestroyBgmPlayer releases
// the music's sound first.
void DestroyCoupleData();
void DestroyBgmPlayer();
// The shutdown's writes, in this order: KeyConfig writes user/keypad.ini, then SystemData
// writes user/system.dat when it changed. A failure is reported on stderr; a record that
// could not be written stays marked as changed.
void SaveGameGlobals();
// Deletes every global object in shutdown order: KeyConfig, the script engine, CoupleData,
// TextInputState, SystemData, BgmPlayer, MouseState, KeyHoldTable, PadState. Each pointer is
// nulled; nothing is written.
void ReleaseGameGlobals();

}  // namespace halvenne
