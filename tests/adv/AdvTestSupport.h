// Shared set-up of the script engine tests: a settings record and a couple as the globals.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "script/ADVEngine.h"
#include "support/TestSupport.h"

namespace advtest {

// Each test gets a fresh SystemData (in its own folder, so nothing touches a real
// user/system.dat) and a default couple, installed as the globals the engine reads.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        halvenne::g_systemData = std::make_unique<halvenne::SystemData>(dir.path() + "/");
        halvenne::g_coupleData = std::make_unique<halvenne::CoupleData>();
        system = halvenne::g_systemData.get();
        couple = halvenne::g_coupleData.get();
    }
    void TearDown() override {
        halvenne::g_systemData.reset();
        halvenne::g_coupleData.reset();
    }

    // Loads a script given as text (lines joined by "\n") and starts a new play.
    void Load(const std::string& script) {
        engine.LoadScriptBytes(script);
        engine.ResetForNewPlay();
    }

    testsupport::TempDir dir;
    // The globals, owned by their pointers.
    halvenne::SystemData* system = nullptr;
    halvenne::CoupleData* couple = nullptr;
    halvenne::ADVEngine engine;
};

}  // namespace advtest
