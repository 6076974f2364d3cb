// Feeds arbitrary bytes to the suspend-save reader against a small loaded script.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/CoupleData.h"
#include "script/ADVEngine.h"
#include "script/TempData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kScript = "#\n[Text]a\n[Click]\n#\n[BG]b.png\n[Text]b\n[Click]\n";
    halvenne::ADVEngine engine;
    engine.LoadScriptBytes(kScript);
    engine.ResetForNewPlay();
    halvenne::CoupleData couple;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (halvenne::TempData::Parse(bytes, couple, engine)) {
        // What was taken must write back and read again.
        const std::string again = halvenne::TempData::Serialize(couple, engine);
        halvenne::ADVEngine second;
        second.LoadScriptBytes(kScript);
        second.ResetForNewPlay();
        halvenne::CoupleData other;
        if (!halvenne::TempData::Parse(again, other, second)) __builtin_trap();
    }
    return 0;
}
