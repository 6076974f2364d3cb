// The key-name table and the pad-button names.
#include "ui/KeyNames.h"

#include <cstdint>

namespace halvenne {

namespace {

// The code is one byte, so an int key code outside 0..255 never equals any entry and falls through
// to the fallback name.
struct KeyName {
    uint8_t code;
    const char16_t* name;
};

// Keys of a Japanese 106/109 keyboard. The yen key (0x7D) is the ASCII backslash while the
// backslash key of the OEM row (0x2B) is written full-width, so the two read apart.
constexpr KeyName kKeyNames[] = {
    {0x01, u"Esc"},
    {0x02, u"1"},
    {0x03, u"2"},
    {0x04, u"3"},
    {0x05, u"4"},
    {0x06, u"5"},
    {0x07, u"6"},
    {0x08, u"7"},
    {0x09, u"8"},
    {0x0A, u"9"},
    {0x0B, u"0"},
    {0x0C, u"-"},
    {0x0E, u"BackSpace"},
    {0x0F, u"Tab"},
    {0x10, u"Q"},
    {0x11, u"W"},
    {0x12, u"E"},
    {0x13, u"R"},
    {0x14, u"T"},
    {0x15, u"Y"},
    {0x16, u"U"},
    {0x17, u"I"},
    {0x18, u"O"},
    {0x19, u"P"},
    {0x1A, u"["},
    {0x1B, u"]"},
    {0x1C, u"Enter↵"},
    {0x1D, u"左Ctrl"},
    {0x1E, u"A"},
    {0x1F, u"S"},
    {0x20, u"D"},
    {0x21, u"F"},
    {0x22, u"G"},
    {0x23, u"H"},
    {0x24, u"J"},
    {0x25, u"K"},
    {0x26, u"L"},
    {0x27, u";"},
    {0x2A, u"左Shift"},
    {0x2B, u"＼"},
    {0x2C, u"Z"},
    {0x2D, u"X"},
    {0x2E, u"C"},
    {0x2F, u"V"},
    {0x30, u"B"},
    {0x31, u"N"},
    {0x32, u"M"},
    {0x33, u","},
    {0x34, u"."},
    {0x35, u"/"},
    {0x36, u"右Shift"},
    {0x37, u"(テンキー)*"},
    {0x38, u"左Alt"},
    {0x39, u"Space"},
    {0x3A, u"CapsLock"},
    {0x3B, u"F1"},
    {0x3C, u"F2"},
    {0x3D, u"F3"},
    {0x3E, u"F4"},
    {0x3F, u"F5"},
    {0x40, u"F6"},
    {0x41, u"F7"},
    {0x42, u"F8"},
    {0x43, u"F9"},
    {0x44, u"F10"},
    {0x45, u"NumLock"},
    {0x46, u"ScrollLock"},
    {0x47, u"(テンキー)7"},
    {0x48, u"(テンキー)8"},
    {0x49, u"(テンキー)9"},
    {0x4A, u"(テンキー)-"},
    {0x4B, u"(テンキー)4"},
    {0x4C, u"(テンキー)5"},
    {0x4D, u"(テンキー)6"},
    {0x4E, u"(テンキー)+"},
    {0x4F, u"(テンキー)1"},
    {0x50, u"(テンキー)2"},
    {0x51, u"(テンキー)3"},
    {0x52, u"(テンキー)0"},
    {0x53, u"(テンキー)."},
    {0x57, u"F11"},
    {0x58, u"F12"},
    {0x70, u"カナ"},
    {0x79, u"変換"},
    {0x7B, u"無変換"},
    {0x7D, u"\\"},
    {0x90, u"^"},
    {0x91, u"@"},
    {0x92, u":"},
    {0x94, u"漢字"},
    {0x9C, u"(テンキー)Enter"},
    {0x9D, u"右Ctrl"},
    {0xB5, u"(テンキー)/"},
    {0xB7, u"PrintScreen"},
    {0xB8, u"右Alt"},
    {0xC5, u"PauseBreak"},
    {0xC7, u"Home"},
    {0xC8, u"↑"},
    {0xC9, u"PageUp"},
    {0xCB, u"←"},
    {0xCD, u"→"},
    {0xCF, u"End"},
    {0xD0, u"↓"},
    {0xD1, u"PageDown"},
    {0xD2, u"Insert"},
    {0xD3, u"Delete"},
    {0xDB, u"左Win"},
    {0xDC, u"右Win"},
    {0xDD, u"メニュー"},
};

}  // namespace

// A linear scan where the first equal code wins. For example, 0x1E gives "A", and 300 or -1 gives
// "独自キー".
std::u16string GetKeyName(int keyCode) {
    for (const KeyName& k : kKeyNames) {
        if (k.code == keyCode) return k.name;
    }
    return u"独自キー";
}

// The mask is taken as unsigned bits, so a negative mask only matches when its bit pattern is one
// button bit.
std::u16string GetPadButtonName(int mask) {
    const uint32_t bits = static_cast<uint32_t>(mask);
    // Buttons start above the four direction bits.
    for (int n = 1; n <= 28; ++n) {
        // Button n is bit n+3: button 1 is 1<<4 (16) and button 28 is 1<<31. Only an exact
        // single-bit match passes. Zero, a direction bit (below 16), or two buttons together such
        // as 48 match no n.
        if (bits != (1u << (n + 3))) continue;
        std::u16string name = u"ボタン";
        // Two digits are built by hand. n = 12 appends '1' and then '2', giving "ボタン12", while n =
        // 5 gives "ボタン5".
        if (n >= 10) name += static_cast<char16_t>(u'0' + n / 10);
        name += static_cast<char16_t>(u'0' + n % 10);
        return name;
    }
    // No n in 1..28 matched the mask.
    return u"";
}

}  // namespace halvenne
