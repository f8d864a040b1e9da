// WriterContext: what the section and contents writers read: the settings pages and the three
// catalogue tables as they stand (Table1 groups, Table2 subgroups, Table3 items), and the
// system's decimal separator for the general number format.
#pragma once

#include <string>

#include "generator/GeneratorSettings.h"
#include "platform/dbase/Table.h"

namespace kalv {

struct WriterContext {
    const SettingsPages& pages;
    dbase::Table& groups;
    dbase::Table& subgroups;
    dbase::Table& items;
    char decimal_separator = ',';

    GeneratorSettings Settings() const { return ReadGeneratorSettings(pages); }
};

// Texts of the current record's fields: the empty text for an empty field, otherwise the
// general number format (NumberText) or the decimal integer (IntegerText) of the value.
// The general number format of a value (FormatGeneral).
std::string GeneralNumberText(double value, char decimal_separator);
std::string NumberText(const dbase::Table& table, std::string_view field, char decimal_separator);
std::string IntegerText(const dbase::Table& table, std::string_view field);

}  // namespace kalv
