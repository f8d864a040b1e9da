// The Clock of the programs: today's date in the local time zone.
#pragma once

#include "util/Date.h"

namespace kalv {

class SystemClock : public Clock {
public:
    Date Today() const override;
};

}  // namespace kalv
