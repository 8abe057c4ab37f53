// The pseudo-random numbers of one interpreter: 0 to 32767, a sequence of its
// own, seeded when the interpreter is built.
#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace vorn {

class ScriptRandom {
  public:
    ScriptRandom() : state_(randomSeed()) {}
    int32_t next() {
        // A linear congruential step; the high bits are the well-mixed ones.
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
    }

  private:
    uint32_t state_;
};

} // namespace vorn
