// One cell of a spreadsheet, as the writers take it and the readers give it.
//
// Texts are UTF-8 (the files' own encoding); the catalogue's windows-1251 texts are converted
// where rows are made and stored. A number keeps its double; decimals says how many digits
// after the separator its number format shows when written (-1: the general form, as the
// spreadsheet program shows a plain number). A date is a calendar date without a time.
#pragma once

#include <string>
#include <utility>

#include "util/Date.h"

namespace kalv::sheet {

struct Cell {
    enum class Kind { kEmpty, kNumber, kText, kDate, kBoolean, kError };

    Kind kind = Kind::kEmpty;
    double number = 0;  // kNumber; kBoolean: 0 or 1
    int decimals = -1;  // kNumber, writing: digits after the separator, -1 general
    std::string text;   // kText, kError (the error's text, "#DIV/0!")
    Date date;          // kDate

    static Cell Number(double value, int decimals = -1) {
        Cell c;
        c.kind = Kind::kNumber;
        c.number = value;
        c.decimals = decimals;
        return c;
    }
    static Cell Text(std::string utf8) {
        Cell c;
        c.kind = Kind::kText;
        c.text = std::move(utf8);
        return c;
    }
    static Cell OfDate(const Date& d) {
        Cell c;
        if (d.IsEmpty()) return c;
        c.kind = Kind::kDate;
        c.date = d;
        return c;
    }
    bool IsEmpty() const { return kind == Kind::kEmpty || (kind == Kind::kText && text.empty()); }
};

}  // namespace kalv::sheet
