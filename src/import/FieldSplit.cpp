/*
 * Splits a line into fields by first normalising it with FieldsOf, then scanning for the n-th run
 * of bytes outside the set. NthField joins the two steps, and GetNthField reduces the result code
 * to a bool.
 */
#include "import/FieldSplit.h"

#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {

void CutSetTail(const CharSet& set, std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && set.Contains(s[end - 1])) --end;
    s.erase(end);
}

void CutSetHead(const CharSet& set, std::string& s) {
    std::size_t start = 0;
    while (start < s.size() && set.Contains(s[start])) ++start;
    s.erase(0, start);
}

void CutSetEnds(const CharSet& set, std::string& s) {
    CutSetTail(set, s);
    CutSetHead(set, s);
}

// The second trim removes blanks that the separators had shielded: "| a|b |" becomes "a|b".
std::string FieldsOf(const CharSet& set, std::string_view text) {
    std::string w = Capped(text);
    TrimBlanks(w);
    CutSetEnds(set, w);
    TrimBlanks(w);
    return w;
}

void NthField(const CharSet& set, std::string_view text, std::uint8_t n, std::string& field,
              std::int16_t& result_code) {
    const std::string w = FieldsOf(set, text);
    if (n == 0) {
        field = w;
        result_code = kFieldFound;
        TrimBlanks(field);
        return;
    }
    NthFieldOf(set, w, n, field, result_code);
}

void NthFieldOf(const CharSet& set, std::string_view w, std::uint8_t n, std::string& field,
                std::int16_t& result_code) {
    // w must not point into field, which is emptied before w is read.
    field.clear();
    if (w.empty()) {
        result_code = kNothingLeft;
    } else {
        result_code = kTooFewFields;
        unsigned runs = 0;
        std::size_t i = 0;
        while (i < w.size()) {
            const std::size_t start = i;
            while (i < w.size() && !set.Contains(w[i])) ++i;
            // Only non-empty runs count, so field 2 of "a||b" is "b". A run of blanks does count:
            // field 2 of "a| |b" is found, but empty.
            if (i > start && ++runs == n) {
                field.assign(w, start, i - start);
                result_code = kFieldFound;
                break;
            }
            ++i;  // past the separator that ended the run
        }
    }
    TrimBlanks(field);
}

bool GetNthField(const CharSet& set, std::string_view text, std::uint8_t n, std::string& field) {
    // Copied before field is cleared, so text may be a view of field.
    std::string copy = Capped(text);
    TrimBlanks(copy);
    field.clear();
    if (copy.empty()) return false;
    std::int16_t result_code = kNothingLeft;
    NthField(set, copy, n, field, result_code);
    return result_code == kFieldFound;
}

}  // namespace kalv
