// Field splitting of separated text lines (the import's "|" lines, or any set of separators).
//
// The routines work on string variables of at most 255 bytes (a longer text keeps its first
// 255). A field is a run of bytes outside the set; runs of separators count as one, separators
// at either end change nothing, and a field's blanks (spaces only) at both ends are removed.
// Nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "import/CharSet.h"

namespace kalv {

// Result codes of NthField.
inline constexpr std::int16_t kFieldFound = 0;    // the field was found (it may be empty)
inline constexpr std::int16_t kTooFewFields = 4;  // the text has fewer than N fields
inline constexpr std::int16_t kNothingLeft = 6;   // nothing is left of the text after trimming

// Removes every byte of the set from the end of s.
void CutSetTail(const CharSet& set, std::string& s);
// Removes every byte of the set from the start of s.
void CutSetHead(const CharSet& set, std::string& s);
// CutSetTail, then CutSetHead.
void CutSetEnds(const CharSet& set, std::string& s);

// The n-th field of text in field (n = 0: the whole trimmed text) and the result code:
// kFieldFound, kTooFewFields (field empty) or kNothingLeft (field empty).
void NthField(const CharSet& set, std::string_view text, std::uint8_t n, std::string& field,
              std::int16_t& result_code);

// NthField in two steps, for many fields of one text: the text as NthField looks at it (capped,
// trimmed, the set cut from both ends, trimmed again), then field n (n >= 1) of that.
std::string FieldsOf(const CharSet& set, std::string_view text);
void NthFieldOf(const CharSet& set, std::string_view fields, std::uint8_t n, std::string& field,
                std::int16_t& result_code);

// True when text, trimmed, is not empty and NthField finds its n-th field; field is empty
// whenever the result is false.
bool GetNthField(const CharSet& set, std::string_view text, std::uint8_t n, std::string& field);

}  // namespace kalv
