// Filled boxes that leave out what will be covered anyway: the overlays draw large boxes under
// opaque panels, and each pixel blended only once keeps their frames as cheap as the date's.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/MouseCursorState.h"

namespace halvenne {

// Fills box in the current blend except where any of the holes lies. The result is the same as
// filling the whole box wherever the holes are later covered by opaque pixels.
void FillBoxExcept(ScreenRect box, uint32_t colour, const std::vector<ScreenRect>& holes);

// The ring between outer and inner (inner inside outer): a filled outer box that a later
// opaque fill of inner covers, drawn without the covered middle.
void FillRing(ScreenRect outer, ScreenRect inner, uint32_t colour);

}  // namespace halvenne
