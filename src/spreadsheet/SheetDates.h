// Dates as the zip spreadsheets keep them: XLSX as a serial number of days (the 1900 system,
// with its day 60 that never was, or the 1904 system), ODS as an ISO text "2024-03-05" (a time
// may follow). Both give nothing for a value that names no day between the years 1 and 9999.
#pragma once

#include <optional>
#include <string_view>

#include "util/Date.h"

namespace kalv::sheet {

std::optional<Date> DateOfSerial(double serial, bool system_1904 = false);
std::optional<Date> DateOfIso(std::string_view text);

}  // namespace kalv::sheet
