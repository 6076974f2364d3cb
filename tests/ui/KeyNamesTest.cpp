// The names the key and pad panels and the command buttons' hints show for a binding.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/KeyAssignSet.h"
#include "frame/KeyConfig.h"
#include "support/TestSupport.h"
#include "ui/KeyNames.h"

namespace halvenne {
namespace {

const std::u16string kOwnKey = u"独自キー";

TEST(KeyNames, EveryCodeHasANameAndNamedKeysNeverShareOne) {
    std::set<std::u16string> names;
    int named = 0;
    for (int code = -1; code <= 256; ++code) {
        SCOPED_TRACE(code);
        const std::u16string name = GetKeyName(code);
        EXPECT_FALSE(name.empty());
        if (name == kOwnKey) continue;
        ++named;
        // Two keys under one name would make two bindings look alike in the panels.
        EXPECT_TRUE(names.insert(name).second);
    }
    EXPECT_EQ(named, 109);

    const std::pair<int, std::u16string> samples[] = {
        {0x1C, u"Enter↵"},   {0x9C, u"(テンキー)Enter"},
        {0x2B, u"＼"},       {0x7D, u"\\"},
        {0x0C, u"-"},        {0x4A, u"(テンキー)-"},
        {0x0B, u"0"},        {0x44, u"F10"},
        {0x57, u"F11"},      {0xCB, u"←"},
        {0xDD, u"メニュー"}, {0x73, kOwnKey},
        {0x00, kOwnKey},     {0x100, kOwnKey},
        {-1, kOwnKey},
    };
    for (const auto& [code, name] : samples) EXPECT_EQ(GetKeyName(code), name) << code;
}

TEST(KeyNames, EveryDefaultKeyboardBindingHasItsOwnName) {
    testsupport::TempDir dir;
    KeyConfig config(dir.path() + "/");
    for (int a = 0; a < kKeyActionCount; ++a) {
        const int code = config.keyboard.Get(static_cast<KeyAction>(a));
        if (code == 0) continue;  // an action without a default key
        EXPECT_NE(GetKeyName(code), kOwnKey) << "action " << a;
    }
}

TEST(PadButtonNames, OneNamePerButtonAndNoneForAnythingElse) {
    for (int n = 1; n <= 28; ++n) {
        const std::string digits = std::to_string(n);
        EXPECT_EQ(GetPadButtonName(PadButtonMask(n)),
                  u"ボタン" + std::u16string(digits.begin(), digits.end()));
    }
    // No button, the four direction bits, two buttons at once, every bit at once.
    for (const int mask : {0, 1, 2, 4, 8, 0x30, -1}) EXPECT_EQ(GetPadButtonName(mask), u"") << mask;
}

}  // namespace
}  // namespace halvenne
