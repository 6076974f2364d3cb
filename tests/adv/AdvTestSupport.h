// Shared set-up of the script engine tests: a settings record and a couple as the globals.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "adv/ADVEngine.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "support/TestSupport.h"

namespace advtest {

// Each test gets a fresh SystemData (in its own folder, so nothing touches a real
// user/system.dat) and a default couple, installed as the globals the engine reads.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        system = std::make_unique<halvenne::SystemData>(dir.path() + "/");
        couple = std::make_unique<halvenne::CoupleData>();
        halvenne::g_systemData = system.get();
        halvenne::g_coupleData = couple.get();
    }
    void TearDown() override {
        halvenne::g_systemData = nullptr;
        halvenne::g_coupleData = nullptr;
    }

    // Loads a script given as text (lines joined by "\n") and starts a new play.
    void Load(const std::string& script) {
        engine.LoadScriptBytes(script);
        engine.ResetForNewPlay();
    }

    testsupport::TempDir dir;
    std::unique_ptr<halvenne::SystemData> system;
    std::unique_ptr<halvenne::CoupleData> couple;
    halvenne::ADVEngine engine;
};

}  // namespace advtest
