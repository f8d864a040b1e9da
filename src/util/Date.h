// A calendar date and the Clock port that says what day it is today.
#pragma once

namespace kalv {

struct Date {
    int year = 0;  // 0 for "no date"
    int month = 0;
    int day = 0;

    bool IsEmpty() const { return year == 0; }
    friend bool operator==(const Date&, const Date&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Today() const = 0;
};

}  // namespace kalv
