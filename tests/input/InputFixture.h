// A fixture with the settings, key table and the three input objects in place, fed by
// injected events; Poll() reads input the way the main loop does once per update.
#pragma once

#include <gtest/gtest.h>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"
#include "support/TestSupport.h"

namespace halvenne {

class InputFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        gamelib::detail::ResetInput();
        g_mouseCursor = MouseCursorState();
        LockedButtonId = -1;
        HoveredButtonId = -1;
        LastDecideByKeys = false;
        MouseOverButton = false;
        InstallLibraryPadQueries();
        g_systemData = new SystemData(dir.path() + "/");
        g_keyConfig = new KeyConfig(dir.path() + "/");
        MakeInputStates();
    }
    void TearDown() override {
        DropInputStates();
        delete g_keyConfig;
        g_keyConfig = nullptr;
        delete g_systemData;
        g_systemData = nullptr;
        gamelib::detail::ResetInput();
    }
    // The pad state decides its XInput flag when made, as at start-up.
    void MakeInputStates() {
        DropInputStates();
        g_mouseState = new MouseState();
        g_keyHoldTable = new KeyHoldTable();
        g_padState = new PadState();
    }
    void DropInputStates() {
        delete g_mouseState;
        delete g_keyHoldTable;
        delete g_padState;
        g_mouseState = nullptr;
        g_keyHoldTable = nullptr;
        g_padState = nullptr;
    }
    static void Poll() {
        g_mouseState->Update();
        g_keyHoldTable->Update();
        g_padState->Update();
    }

    testsupport::TempDir dir;
};

}  // namespace halvenne
