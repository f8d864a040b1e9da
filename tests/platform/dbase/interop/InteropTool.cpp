// Helper of the interoperability test: "write DIR" writes W.DBF with known values through the
// engine; "hold DIR" writes the same into H.DBF, says "ready" and keeps the table open until a
// line comes on its input; "kill DIR" writes them into K.DBF and kills itself with the table
// open; "dump FILE" prints every record of a table, one "FIELD=value" line per field (UTF-8,
// memo line ends as \n), records separated by "--".
#include <signal.h>

#include <iostream>
#include <string>

#include "platform/dbase/Table.h"
#include "platform/dbase/TableDefinition.h"
#include "util/CodePage.h"

using namespace kalv;
using namespace kalv::dbase;

namespace {
RegionalSettings Settings() {
    RegionalSettings s;
    s.decimal_separator = '.';
    s.short_date_format = "yyyy-MM-dd";
    s.date_separator = '-';
    return s;
}

// Creates dir/name and writes the known values into it, through t (left open).
void Write(const std::string& dir, const std::string& name, Table& t) {
    CreateTable(dir + "/" + name, {{{"CODE", 'N', 6, 0},
                                    {"NAME", 'C', 64, 0},
                                    {"CENA", 'N', 20, 4},
                                    {"DATEIN", 'D', 8, 0},
                                    {"OK", 'L', 1, 0},
                                    {"INFO", 'M', 10, 0}},
                                   {"CODE"}});
    t.SetDatabaseDirectory(dir);
    t.SetTableName(name);
    t.SetRegionalSettings(Settings());
    t.Open();
    struct Row {
        int code;
        std::string name;
        double price;
        std::string date;
        std::string ok;
        std::string info;
    };
    const Row rows[] = {
        {1, Utf8ToCp1251("Стол письменный «Ёлка» №5"), 1234.5, "2024-03-05", "T",
         Utf8ToCp1251("Заметка\r\nвторая строка")},
        {-2, "plain", -0.25, "", "F", std::string(1500, 'x')},
        {3, "", 0, "1999-12-31", "", ""},
    };
    for (const Row& r : rows) {
        t.Append();
        t.SetInteger("CODE", r.code);
        t.SetText("NAME", r.name);
        t.SetFloat("CENA", r.price);
        t.SetText("DATEIN", r.date);
        t.SetText("OK", r.ok);
        t.SetText("INFO", r.info);
        t.Post();
    }
    // A deleted record must stay invisible to the other readers too.
    t.Append();
    t.SetInteger("CODE", 99);
    t.Post();
    t.Delete();
}

int Dump(const std::string& file) {
    const auto slash = file.rfind('/');
    Table t;
    t.SetDatabaseDirectory(file.substr(0, slash + 1));
    t.SetTableName(file.substr(slash + 1));
    t.SetRegionalSettings(Settings());
    t.SetReadOnly(true);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        for (const FieldInfo& f : t.Fields()) {
            std::string v = Cp1251ToUtf8(t.GetText(f.name));
            std::string escaped;
            for (char c : v)
                escaped += c == '\n'   ? std::string("\\n")
                           : c == '\r' ? std::string("\\r")
                                       : std::string(1, c);
            std::cout << f.name << "=" << escaped << "\n";
        }
        std::cout << "--\n";
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    try {
        const std::string command = argv[1];
        Table t;
        if (command == "write") {
            Write(argv[2], "W.DBF", t);
            return 0;
        }
        if (command == "hold") {
            Write(argv[2], "H.DBF", t);
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            return 0;
        }
        if (command == "kill") {
            Write(argv[2], "K.DBF", t);
            raise(SIGKILL);
        }
        if (command == "dump")
            return Dump(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << Cp1251ToUtf8(e.what()) << "\n";
        return 1;
    }
    return 2;
}
