// The base of the controllers embedded in on-screen objects.
#pragma once

namespace halvenne {

class AbsPartsController {
  public:
    virtual ~AbsPartsController() = default;
    // One update step; the result is the controller's own.
    virtual int Update(int* hoverOut, int* sourceOut) = 0;
};

}  // namespace halvenne
