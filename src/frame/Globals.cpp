// The process-wide game state and the creation, saving and release of the global objects.
#include "frame/Globals.h"

#include <cstdio>

#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "frame/TextInputState.h"

namespace halvenne {

// Each pointer is null until CreateGameGlobals or CreateInputStates makes its object, and null
// again after ReleaseGameGlobals.
std::unique_ptr<SystemData> g_systemData;
std::unique_ptr<TextInputState> g_textInputState;
std::unique_ptr<CoupleData> g_coupleData;
std::unique_ptr<KeyConfig> g_keyConfig;
std::unique_ptr<BgmPlayer> g_bgmPlayer;
std::unique_ptr<MouseState> g_mouseState;
std::unique_ptr<KeyHoldTable> g_keyHoldTable;
std::unique_ptr<PadState> g_padState;

bool GraphicsResetPending = false;
int NoCatchUpCounter = 0;

// This is a function-local static, so the upper layer can install its steps at any point before
// CreateGameGlobals runs.
ScriptEngineSteps& InstalledScriptEngine() {
    static ScriptEngineSteps steps;
    return steps;
}

void CreateGameGlobals() {
    // The settings and the key table ask the input layer for the pads' count and names.
    InstallLibraryPadQueries();
    g_systemData = std::make_unique<SystemData>();
    g_textInputState = std::make_unique<TextInputState>();
    g_coupleData = std::make_unique<CoupleData>();
    // The script engine is made after CoupleData and before KeyConfig; a create step left unset is
    // skipped.
    if (const auto& create = InstalledScriptEngine().create) create();
    g_keyConfig = std::make_unique<KeyConfig>();
    // A player's file the game could not take has been set aside (or could not be): say so.
    for (const std::string* report : {&g_systemData->loadReport(), &g_keyConfig->loadReport()}) {
        if (!report->empty()) std::fprintf(stderr, "halvenne: %s\n", report->c_str());
    }
    // The player takes its starting volume from the SystemData loaded above, so it must be made
    // after it.
    g_bgmPlayer = std::make_unique<BgmPlayer>(g_systemData->values().bgmVolume);
}

void CreateInputStates() {
    g_mouseState = std::make_unique<MouseState>();
    g_keyHoldTable = std::make_unique<KeyHoldTable>();
    g_padState = std::make_unique<PadState>();
}

bool LoadScriptAtStart() {
    const auto& load = InstalledScriptEngine().loadScript;
    // An empty load step gives false rather than throwing.
    return load && load();
}

void DestroyCoupleData() {
    g_coupleData.reset();
}

void DestroyBgmPlayer() {
    // The sound is released before the player is deleted.
    if (g_bgmPlayer) g_bgmPlayer->ReleaseSound();
    g_bgmPlayer.reset();
}

// Each failure is only reported, so a failed key file still lets the settings be written.
void SaveGameGlobals() {
    if (g_keyConfig && !g_keyConfig->Save()) {
        std::fprintf(stderr, "halvenne: the key assignments could not be saved (%s)\n",
                     g_keyConfig->lastSaveError().c_str());
    }
    if (g_systemData && !g_systemData->Save()) {
        std::fprintf(stderr, "halvenne: the settings could not be saved (%s)\n",
                     g_systemData->lastSaveError().c_str());
    }
}

// KeyConfig is deleted before the script engine, and the input states go last.
void ReleaseGameGlobals() {
    g_keyConfig.reset();
    if (const auto& release = InstalledScriptEngine().release) release();
    g_coupleData.reset();
    g_textInputState.reset();
    g_systemData.reset();
    DestroyBgmPlayer();
    g_mouseState.reset();
    g_keyHoldTable.reset();
    g_padState.reset();
}

}  // namespace halvenne
