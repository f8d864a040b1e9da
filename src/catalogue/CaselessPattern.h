// A text to look for inside windows-1251 texts without regard to letter case.
//
// Letters that differ only in case are the same: Latin A..Z / a..z and every Cyrillic letter
// that windows-1251 holds in both cases: А..Я / а..я, Ё / ё, and the others of the code page
// (Ђ ђ, Ѓ ѓ, Љ љ, Њ њ, Ќ ќ, Ћ ћ, Џ џ, Ў ў, Ј ј, Ґ ґ, Є є, Ї ї, І і, Ѕ ѕ). Nothing else is
// folded: Е and Ё are different letters, digits and punctuation match only themselves.
// An empty pattern is found nowhere.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kalv {

// The small letter of a windows-1251 byte (the byte itself when it has none).
char FoldCase1251(char c);

class CaselessPattern {
  public:
    explicit CaselessPattern(std::string_view text);

    bool Empty() const { return folded_.empty(); }
    // True when the pattern occurs somewhere in text.
    bool FoundIn(std::string_view text) const;
    // True when it occurs inside one of the texts (a match never spans two of them); scratch
    // is the caller's, so that a loop over many records does not allocate.
    bool FoundInAny(std::initializer_list<std::string_view> texts, std::string& scratch) const;

  private:
    // At a place where the first byte matched: whether the rest does. The bytes from there on
    // end with a NUL before the end of what may be read.
    bool RestMatchesAt(const char* p) const;

    std::string folded_;  // the pattern, every byte folded
    bool has_nul_ = false;
    // The bytes a match can begin with, and those it can end with.
    unsigned char first_[2] = {};
    unsigned char last_[2] = {};
};

}  // namespace kalv
