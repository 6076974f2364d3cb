// Drawing of the stand-in heart gauge: only its place in the draw order.
#include "adv/StandInHeartGauge.h"

#include "adv/ADVDrawRecorder.h"

namespace halvenne {

void StandInHeartGauge::Draw() const {
    ADVDrawRecorder::Note("gauge");
}

}  // namespace halvenne
