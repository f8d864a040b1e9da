// Fixed ports for tests: a clock that says 5 March 2024 (or what the test sets) and the
// regional settings the tests are written for (decimal comma, dd.MM.yyyy).
#pragma once

#include "util/Date.h"
#include "util/RegionalSettings.h"

namespace kalv::test {

class FixedClock : public Clock {
  public:
    Date Today() const override { return today; }
    Date today{2024, 3, 5};
};

inline RegionalSettings FixedRegionalSettings() {
    RegionalSettings settings;
    settings.decimal_separator = ',';
    settings.short_date_format = "dd.MM.yyyy";
    settings.date_separator = '.';
    return settings;
}

}  // namespace kalv::test
