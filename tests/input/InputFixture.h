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
#include "gamelib/HeadlessControl.h"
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
        g_systemData = std::make_unique<SystemData>(dir.path() + "/");
        g_keyConfig = std::make_unique<KeyConfig>(dir.path() + "/");
        MakeInputStates();
    }
    void TearDown() override {
        DropInputStates();
        g_keyConfig.reset();
        g_systemData.reset();
        gamelib::detail::ResetInput();
    }
    // The pad state decides its XInput flag when made, as at start-up.
    void MakeInputStates() {
        DropInputStates();
        g_mouseState = std::make_unique<MouseState>();
        g_keyHoldTable = std::make_unique<KeyHoldTable>();
        g_padState = std::make_unique<PadState>();
    }
    void DropInputStates() {
        g_mouseState.reset();
        g_keyHoldTable.reset();
        g_padState.reset();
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
