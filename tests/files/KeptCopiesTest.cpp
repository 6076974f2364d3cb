// Damaged player files set aside one after another: each earlier kept copy survives the next,
// up to three of each file, and the one that makes room past them is named on stderr.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/FilesTestSupport.h"
#include "frame/CoupleData.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "script/ADVEngine.h"
#include "script/TempData.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each kind of player file, damaged the n-th time in a way of its own, and what the game does
// that sets such a file aside: the settings and the key table as they are read at start, the
// suspend save as the start checks it, a slot as a couple is saved into it.
TEST(KeptCopies, EachDamagedPlayerFileKeepsTheCopiesSetAsideBeforeIt) {
    struct Case {
        const char* file;
        std::function<std::string(int n)> damaged;
        std::function<void(const std::string& base)> setAside;
    };
    const Case cases[] = {
        {"system.dat",
         [](int n) { return "\xEF\xBB\xBFSystem Version 9" + std::to_string(n) + "\r\n"; },
         [](const std::string& base) { SystemData data(base); }},
        {"keypad.ini", [](int n) { return "[Settings]\r\nround=" + std::to_string(n) + "\r\n"; },
         [](const std::string& base) { KeyConfig keys(base); }},
        {"temp.dat",
         [](int n) { return "\xEF\xBB\xBFTempData Version 9" + std::to_string(n) + "\r\n"; },
         [](const std::string& base) {
             ADVEngine engine;
             TempData::SetAsideIfUnresumable(engine, base);
         }},
        {"slot3.dat",
         [](int n) { return "\xEF\xBB\xBFPlayData Version 9" + std::to_string(n) + "\r\n"; },
         [](const std::string& base) {
             std::string error;
             EXPECT_TRUE(CoupleData().SaveToSlotAt(3, std::nullopt, base, &error)) << error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string base = dir.path() + "/";
        const std::string path = dir.file(std::string("user/") + c.file);
        const std::string kept[] = {path + ".bad", path + ".bad.1", path + ".bad.2"};
        // Three in a row keep all three; the fourth drops the first, and says so.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            WriteFile(path, c.damaged(round));
            testing::internal::CaptureStderr();
            c.setAside(base);
            const std::string said = testing::internal::GetCapturedStderr();
            for (int n = 0; n < 3; ++n) {
                if (n <= round)
                    EXPECT_EQ(ReadFile(kept[n]), c.damaged(round - n)) << kept[n];
                else
                    EXPECT_FALSE(testsupport::FileExists(kept[n])) << kept[n];
            }
            EXPECT_FALSE(testsupport::FileExists(path + ".bad.3"));
            if (round < 3) {
                EXPECT_EQ(said.find("was removed"), std::string::npos) << said;
            } else {
                EXPECT_NE(said.find(kept[2] + ", the oldest of 3 kept copies, was removed"),
                          std::string::npos)
                    << said;
            }
        }
    }
}

}  // namespace
}  // namespace halvenne
