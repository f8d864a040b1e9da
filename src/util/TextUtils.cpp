/*
 * Works byte by byte with fixed ranges and one table, so the results do not depend on a locale.
 * The in-place routines do the work: the string versions loop over the one-byte maps, and the
 * copying versions make a string and run the in-place one on it. Text must already be
 * windows-1251; in UTF-8 the maps would alter parts of characters.
 */
#include "util/TextUtils.h"

#include <array>

namespace kalv {
namespace {

// KOI8-R bytes of the windows-1251 capitals А..Я (0xC0..0xDF); a small letter's byte is its
// capital's minus 0x20.
constexpr std::array<unsigned char, 32> kKoi8RCapitals = {
    0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
};

// These two letters lie outside the ranges and 0x10 apart, not 0x20, so both case maps treat them
// separately.
constexpr unsigned char kCapitalYo = 0xA8;
constexpr unsigned char kSmallYo = 0xB8;

}  // namespace

void TrimRightBlanks(std::string& text) {
    const auto last = text.find_last_not_of(' ');
    // Without any non-blank the whole text is erased.
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void TrimLeftBlanks(std::string& text) {
    const auto first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void TrimBlanks(std::string& text) {
    TrimRightBlanks(text);
    TrimLeftBlanks(text);
}

char CharToKoi8R(char c) {
    // The unsigned copy matters where char is signed: Russian letters would be negative there and
    // fail the range tests.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0xC0) return c;
    if (b < 0xE0) return static_cast<char>(kKoi8RCapitals[b - 0xC0]);
    // For example 0xE0 takes entry 0, 0xE1, and gives 0xC1.
    return static_cast<char>(kKoi8RCapitals[b - 0xE0] - 0x20);
}

// Not to be applied twice: the results lie in 0xC0..0xFF themselves and would be mapped again.
void StrToKoi8R(std::string& text) {
    for (char& c : text) c = CharToKoi8R(c);
}

void UpCaseChar1251(char& c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || b >= 0xE0)
        c = static_cast<char>(b - 0x20);
    else if (b == kSmallYo)
        c = static_cast<char>(kCapitalYo);
}

void LoCaseChar1251(char& c) {
    const auto b = static_cast<unsigned char>(c);
    // The upper bound is needed here, since 0xE0 and above are small letters already and adding
    // 0x20 would wrap round.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
        c = static_cast<char>(b + 0x20);
    else if (b == kCapitalYo)
        c = static_cast<char>(kSmallYo);
}

void UpCase1251(std::string& text) {
    for (char& c : text) UpCaseChar1251(c);
}

void LoCase1251(std::string& text) {
    for (char& c : text) LoCaseChar1251(c);
}

std::string Trimmed(std::string_view text) {
    std::string s(text);
    TrimBlanks(s);
    return s;
}

std::string UpCased1251(std::string_view text) {
    std::string s(text);
    UpCase1251(s);
    return s;
}

std::string LoCased1251(std::string_view text) {
    std::string s(text);
    LoCase1251(s);
    return s;
}

bool EqualsIgnoringCase1251(std::string_view a, std::string_view b) {
    // Besides being a quick answer, this keeps b[i] within bounds in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        UpCaseChar1251(x);
        UpCaseChar1251(y);
        if (x != y) return false;
    }
    return true;
}

}  // namespace kalv
