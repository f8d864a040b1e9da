#include "catalogue/Identifiers.h"

namespace kalv {

namespace {

std::string PadLeftWithZeros(std::int32_t value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::int32_t MakeSubgroupId(std::int32_t subgroup_code, std::int32_t group_code) {
    // Unsigned arithmetic wraps like the 32-bit signed arithmetic the identifiers are made in.
    const std::uint32_t id =
        static_cast<std::uint32_t>(group_code) * 10000u + static_cast<std::uint32_t>(subgroup_code);
    return static_cast<std::int32_t>(id);
}

std::string MakeItemId(std::int32_t item_code, std::int32_t subgroup_id) {
    return PadLeftWithZeros(subgroup_id, 9) + PadLeftWithZeros(item_code, 6);
}

}  // namespace kalv
