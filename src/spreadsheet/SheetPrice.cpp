/*
 * Strips a price text down in fixed steps: blanks and apostrophes, one currency suffix, digit
 * group separators, then the decimal comma turned into a point. ParseDecimalNumber judges what is
 * left.
 */
#include "spreadsheet/SheetPrice.h"

#include <string>

#include "import/NumberForms.h"

namespace kalv::sheet {

namespace {

constexpr std::string_view kBlanks[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89", "'", "\xE2\x80\x99"};
constexpr std::string_view kCurrencies[] = {"руб.", "руб", "р.", "р", "₽", "RUB", "rub"};

}  // namespace

std::optional<double> ParseSheetPrice(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        bool blank = false;
        for (const std::string_view b : kBlanks)
            if (utf8.substr(i, b.size()) == b) {
                i += b.size();
                blank = true;
                break;
            }
        if (!blank) text += utf8[i++];
    }
    // Blanks are gone by now, so "100 руб." arrives as "100руб."; a text that is nothing but a
    // currency keeps it.
    for (const std::string_view c : kCurrencies)
        if (text.size() > c.size() && text.ends_with(c)) {
            text.resize(text.size() - c.size());
            break;
        }
    const std::size_t comma = text.rfind(','), point = text.rfind('.');
    if (comma != std::string::npos && point != std::string::npos) {
        // In "1.250,50" the comma comes last, so the points go and "1250,50" remains.
        const char group = comma > point ? '.' : ',';
        std::erase(text, group);
    }
    // A lone comma counts as the decimal separator: "1,250" is 1.25, not 1250.
    if (const std::size_t c = text.find(','); c != std::string::npos) {
        if (text.find(',', c + 1) != std::string::npos) return std::nullopt;
        text[c] = '.';
    }
    return ParseDecimalNumber(text);
}

}  // namespace kalv::sheet
