// Girlfriend commands of the stand-in layer.
#include "adv/StandInGirlfriendLayer.h"

#include "adv/ADVDrawRecorder.h"
#include "adv/ADVEngine.h"

namespace halvenne {

// Each girlfriend code is taken by its engine call, its draw record consumed and the script
// advanced by one; any other code is left untouched, so at most one command is handled per call.
void StandInGirlfriendLayer::Update(ADVEngine& engine) {
    switch (engine.CurrentCode()) {
        case kAdvGirlfriendShow: {
            // The arguments are read into a local and dropped, since nothing of her is drawn from
            // them.
            ADVGirlfriendShowArgs args;
            engine.TakeGirlfriendShow(args);
            engine.ConsumeRecord(kCursorGirlfriendShow);
            engine.Advance();
            break;
        }
        case kAdvGirlfriendFace:
            engine.TakeGirlfriendFace();
            engine.ConsumeRecord(kCursorGirlfriendFace);
            engine.Advance();
            break;
        case kAdvGirlfriendDel: {
            ADVGirlfriendDelArgs args;
            engine.TakeGirlfriendDel(args);
            engine.ConsumeRecord(kCursorGirlfriendDel);
            engine.Advance();
            break;
        }
        default:
            break;
    }
}

void StandInGirlfriendLayer::Draw() const {
    ADVDrawRecorder::Note("girlfriend");
}

}  // namespace halvenne
