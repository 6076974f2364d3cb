// Drawing of the stand-in heart burst: only its place in the draw order.
#include "adv/StandInHeartParticles.h"

#include "adv/ADVDrawRecorder.h"

namespace halvenne {

void StandInHeartParticles::Draw() const {
    ADVDrawRecorder::Note("particles");
}

}  // namespace halvenne
