// Feeds arbitrary bytes to the script loader, then walks the loaded script for a while.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/ADVEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    halvenne::ADVEngine engine;
    engine.LoadScriptBytes(std::string(reinterpret_cast<const char*>(data), size));
    engine.ResetForNewPlay();
    // Play the way the presentation parts do: use every record at hand, then move on;
    // choose the first choice of any chunk that offers one.
    for (int step = 0; step < 200; ++step) {
        halvenne::ADVBGArgs bg;
        halvenne::ADVCharaShowArgs chara;
        halvenne::ADVSelectionAddArgs choice;
        engine.TakeBackground(bg);
        engine.TakeCharaShow(chara);
        engine.TakeGirlfriendFace();
        (void)engine.GetCurrentText();
        if (engine.GetSelection(choice))
            engine.SelectChoice(choice.label, choice.conditions, choice.effects);
        for (int k = 0; k < halvenne::kCursorCount; ++k)
            engine.ConsumeRecord(static_cast<halvenne::ADVCursorKind>(k));
        engine.HandleClick();
        engine.Advance();
    }
    (void)engine.SerializeState();
    return 0;
}
