// The error a grid shows when a typed value does not go into its field: the column named as the
// grid shows it ("Цена"), the value as it was typed, what is wrong in plain words, and the table
// engine's code kept at the end for the record. Errors of other kinds pass unchanged.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/Table.h"

namespace kalv::gui {

class CellValueError : public std::runtime_error {
public:
    CellValueError(const std::string& text, dbase::ErrorCode code) : std::runtime_error(text), code_(code) {}
    dbase::ErrorCode Code() const { return code_; }

private:
    dbase::ErrorCode code_;
};

// The text of the grid's error for error (windows-1251): column_title is the column's title,
// value the typed text, field the field's description. An empty answer: not a value error.
std::string CellValueErrorText(const dbase::EngineError& error, std::string_view column_title,
                               std::string_view value, const dbase::FieldInfo& field);

}  // namespace kalv::gui
