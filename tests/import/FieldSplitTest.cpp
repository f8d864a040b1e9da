/*
 * Tables of inputs and expected results for cutting a set of characters off a string's ends and
 * for fetching a numbered field from separated text. The cutting routines change their string in
 * place, so each one starts from a fresh copy of the input. NthField reports through a field and a
 * result code, while GetNthField folds the outcome into a bool. Similar inputs go to both so that
 * the difference shows: field 0 of blank text is kFieldFound from the first and false from the
 * second.
 */
#include "import/FieldSplit.h"

#include <gtest/gtest.h>

#include <string>

namespace kalv {
namespace {

// Rows are filled by position, so the three results must keep this order: cut at the end, at the
// start, at both. "xxaxbxx" with the set "x" gives "xxaxb", "axbxx" and "axb"; the inner x stays.
struct CutCase {
    const char* set;
    const char* text;
    const char* tail;
    const char* head;
    const char* ends;
};

TEST(CutSet, RemovesSetBytesAtTheEnds) {
    const CutCase cases[] = {
        {"x", "xxaxbxx", "xxaxb", "axbxx", "axb"},
        {"x", "xxx", "", "", ""},
        {"x", "", "", "", ""},
        {"x", "a", "a", "a", "a"},
        {"|;", "|;|a|b;;", "|;|a|b", "a|b;;", "a|b"},
        {"|", " |a| ", " |a| ", " |a| ", " |a| "},  // a blank stops the cut
        {" ", "\t a \t", "\t a \t", "\t a \t", "\t a \t"},
    };
    for (const auto& c : cases) {
        const CharSet set{c.set};
        std::string s = c.text;
        CutSetTail(set, s);
        EXPECT_EQ(s, c.tail) << "tail of \"" << c.text << "\"";
        s = c.text;
        CutSetHead(set, s);
        EXPECT_EQ(s, c.head) << "head of \"" << c.text << "\"";
        s = c.text;
        CutSetEnds(set, s);
        EXPECT_EQ(s, c.ends) << "ends of \"" << c.text << "\"";
    }
}

struct FieldCase {
    std::string text;
    // Narrowed to std::uint8_t at the call, so a row must stay within 0 to 255.
    int n;
    std::string field;
    std::int16_t code;
};

TEST(NthField, FieldsAndResultCodes) {
    const FieldCase cases[] = {
        {"a|b|c", 1, "a", kFieldFound},
        {"a|b|c", 2, "b", kFieldFound},
        {"a|b|c", 3, "c", kFieldFound},
        {"a|b|c", 4, "", kTooFewFields},
        {"a|b|c", 255, "", kTooFewFields},
        {"a|b|c", 0, "a|b|c", kFieldFound},
        // separator runs count as one; bars at the ends change nothing
        {"a||b", 2, "b", kFieldFound},
        {"||a|||b||", 1, "a", kFieldFound},
        {"||a|||b||", 2, "b", kFieldFound},
        {"||a|||b||", 3, "", kTooFewFields},
        {"  |a||b|  ", 0, "a||b", kFieldFound},
        // blanks are trimmed around the text and around the field; a blank field is a field
        {" | x | ", 1, "x", kFieldFound},
        {"a| |b", 2, "", kFieldFound},
        {"a| |b", 3, "b", kFieldFound},
        {"a |  b c  | d", 2, "b c", kFieldFound},
        // tabs are not blanks
        {"a\t|\tb", 1, "a\t", kFieldFound},
        {"a\t|\tb", 2, "\tb", kFieldFound},
        // nothing left after trimming
        {"", 1, "", kNothingLeft},
        {"    ", 1, "", kNothingLeft},
        {" ||| ", 1, "", kNothingLeft},
        {" ||| ", 0, "", kFieldFound},
        {"", 0, "", kFieldFound},
        // the text is a string of 255 bytes: the 256th byte on is not seen
        {std::string(254, 'a') + "|bc", 2, "", kTooFewFields},
        {std::string(253, 'a') + "|bc", 2, "b", kFieldFound},
    };
    for (const auto& c : cases) {
        // No row expects this text, so a call that left the field untouched would fail even where
        // the expected field is empty.
        std::string field = "stale";
        std::int16_t code = -1;
        NthField(ImportSeparators, c.text, static_cast<std::uint8_t>(c.n), field, code);
        EXPECT_EQ(field, c.field) << "\"" << c.text << "\" field " << c.n;
        EXPECT_EQ(code, c.code) << "\"" << c.text << "\" field " << c.n;
    }
}

TEST(NthField, AnySetOfSeparators) {
    const CharSet set{";,"};
    std::string field;
    std::int16_t code = -1;
    // The run ";," counts as one separator and the bar is not in this set, so the fields are "a",
    // "b" and "c|d".
    NthField(set, "a;,b,c|d", 2, field, code);
    EXPECT_EQ(field, "b");
    NthField(set, "a;,b,c|d", 3, field, code);
    EXPECT_EQ(field, "c|d");
    EXPECT_EQ(code, kFieldFound);
}

// An empty field does not by itself mean false: field 2 of "a| |b" and field 0 of "|||" are found
// and empty.
TEST(GetNthField, TrueExactlyWhenTheFieldIsFound) {
    const struct {
        const char* text;
        int n;
        bool found;
        const char* field;
    } cases[] = {
        {"a|b", 1, true, "a"},  {"a|b", 2, true, "b"},   {"a|b", 3, false, ""},
        {"  ", 1, false, ""},   {"  ", 0, false, ""},    {"", 0, false, ""},
        {" a ", 0, true, "a"},  {"|||", 1, false, ""},   {"|||", 0, true, ""},
        {"a| |b", 2, true, ""},
    };
    for (const auto& c : cases) {
        std::string field = "stale";
        EXPECT_EQ(GetNthField(ImportSeparators, c.text, static_cast<std::uint8_t>(c.n), field),
                  c.found)
            << "\"" << c.text << "\" field " << c.n;
        EXPECT_EQ(field, c.field) << "\"" << c.text << "\" field " << c.n;
    }
}

}  // namespace
}  // namespace kalv
