// Walking the items of a section: ItemReader reads the item fields of the current record by
// number, QuietWalk keeps the items' data sources quiet while a section walks the items.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dbase/Table.h"
#include "util/NumberFormat.h"

namespace kalv {

// Reads the item fields of the current record by number. Each number is looked up when its
// field is first read (so that a missing field stops the row where reading it by name would),
// then kept for the section: the table stays open while a section is written.
class ItemReader {
public:
    ItemReader(const dbase::Table& items, char separator) : items_(items), separator_(separator) {}

    // The general number format of a numeric field, or the empty text when it is empty.
    std::string_view Number(int& field, std::string_view name) {
        const int index = Resolve(field, name);
        if (items_.IsFieldEmpty(index)) return {};
        return FormatGeneralTo(number_, items_.GetFloat(index), separator_);
    }
    // The value of a numeric field; none when it is empty.
    std::optional<double> Value(int& field, std::string_view name) {
        const int index = Resolve(field, name);
        if (items_.IsFieldEmpty(index)) return std::nullopt;
        return items_.GetFloat(index);
    }
    // The text of a field, valid until the next read or move.
    std::string_view Text(int& field, std::string_view name) {
        return items_.ReadText(Resolve(field, name), scratch_);
    }

    int code = -1, name = -1, unit = -1, price = -1, note = -1;

private:
    int Resolve(int& field, std::string_view name) const {
        if (field < 0) field = items_.FieldIndex(name);
        return field;
    }

    const dbase::Table& items_;
    char separator_;
    char number_[kGeneralTextMax];
    std::string scratch_;
};

// Keeps the items' data sources quiet while a section walks the items: what shows the current
// item hears of the walk once, at its end (an unfinished walk too, as the error leaves).
class QuietWalk {
public:
    explicit QuietWalk(dbase::Table& items) : items_(items) { items_.DisableControls(); }
    ~QuietWalk() {
        if (done_) return;
        try {
            items_.EnableControls();
        } catch (...) {  // the error that ends the walk is the one to report
        }
    }
    QuietWalk(const QuietWalk&) = delete;
    QuietWalk& operator=(const QuietWalk&) = delete;
    void End() {
        done_ = true;
        items_.EnableControls();
    }

private:
    dbase::Table& items_;
    bool done_ = false;
};

}  // namespace kalv
