// What a new table holds: its fields (dBASE types C, N, F, D, L, M) and the tags it is meant to
// be ordered by. CreateTable writes an empty dBASE III+ table (0x03, or 0x83 with a dBASE III
// memo file when a field is M), language driver 0xC9 (windows-1251).
//
// Field limits: C 1..254; N and F 1..20 characters with 0..15 decimals, and decimals at most
// length - 2 when there are any; D is 8, L is 1, M is 10 (the length given is ignored for these).
// Names: 1..10 characters of A-Z, 0-9 and "_", starting with a letter, unique (upper-cased).
// A tag is named after the field it orders by, so every non-memo field can serve as a tag; the
// tag list is checked against the fields and kept nowhere else (tags are built on open).
#pragma once

#include <string>
#include <vector>

namespace kalv::dbase {

struct FieldDefinition {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

struct TableDefinition {
    std::vector<FieldDefinition> fields;
    std::vector<std::string> tags;
};

// Creates the table file (and its .DBT when there are memo fields) at path.
// Throws EngineError: kFileExists when either file is there, kBadDefinition, kWriteFailed.
void CreateTable(const std::string& path, const TableDefinition& definition);

}  // namespace kalv::dbase
