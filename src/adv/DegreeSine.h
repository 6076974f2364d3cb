// The sine of whole degrees, read from one table of 360 floats.
#pragma once

namespace halvenne {

// sin(d degrees) for d in 0..359; d outside is wrapped into that range. The table's peak at 90
// sits just under 1, so an alpha eased up to 90 degrees ends at 254, not 255.
float DegreeSine(int degrees);

}  // namespace halvenne
