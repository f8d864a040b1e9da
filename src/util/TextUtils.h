// Text utilities on single-byte windows-1251 text: trimming of blanks, upper and lower case that
// know the Russian letters, and the windows-1251 to koi8-r letter map of koi8-r documents.
//
// A blank is the space byte 0x20 and nothing else (tab, CR, LF and no-break space 0xA0 are not).
// The case maps know exactly Latin A..Z / a..z, Russian А..Я / а..я (0xC0..0xDF / 0xE0..0xFF)
// and Ё / ё (0xA8 / 0xB8); every other byte stays as it is, whatever the system locale says.
// The koi8-r map changes exactly the 64 Russian letters 0xC0..0xFF (Ё and ё stay 0xA8, 0xB8).
// None of these routines lengthens a string, so none needs a capacity; none fails.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

// In place, as on a string variable.
void TrimRightBlanks(std::string& text);
void TrimLeftBlanks(std::string& text);
void TrimBlanks(std::string& text);  // right, then left; inner blanks stay
void StrToKoi8R(std::string& text);
void UpCase1251(std::string& text);
void LoCase1251(std::string& text);

// One byte.
char CharToKoi8R(char c);
void UpCaseChar1251(char& c);
void LoCaseChar1251(char& c);

// Copies, for expressions: Trimmed(x) is x after TrimBlanks, and so on.
std::string Trimmed(std::string_view text);
std::string UpCased1251(std::string_view text);
std::string LoCased1251(std::string_view text);

// Equality without regard to letter case, by UpCaseChar1251 of every byte.
bool EqualsIgnoringCase1251(std::string_view a, std::string_view b);

}  // namespace kalv
