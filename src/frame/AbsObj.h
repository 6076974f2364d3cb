// The base of every on-screen object.
#pragma once

namespace halvenne {

class AbsObj {
  public:
    virtual ~AbsObj() = default;
};

}  // namespace halvenne
