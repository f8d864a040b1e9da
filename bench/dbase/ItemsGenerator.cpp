/*
 * Writes a large items table and its memo file as raw bytes instead of posting records through the
 * engine. CreateTable first lays down the empty files, then GenerateItems appends the records in
 * shuffled order and finally patches the counts in both headers. ItemId and SubgroupId are also
 * what the benchmark uses to work out the keys it searches for, so stored and searched keys agree
 * only while both sides go through them.
 */
#include "ItemsGenerator.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/dbase/TableDefinition.h"
#include "util/CodePage.h"

namespace kalv::bench {

// Zero padding makes text order equal numeric order, which ranges over the key rely on: subgroup
// 10001 with code 7 gives 000010001000007.
std::string ItemId(int subgroup_id, int code) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%09d%06d", subgroup_id, code);
    return buffer;
}

// Puts 100 subgroups in each group: index 0 gives 10001, 99 gives 10100 and 100 gives 20001.
// Dividing the result by 10000 gives the group back.
int SubgroupId(int index) {
    return (index / 100 + 1) * 10000 + index % 100 + 1;
}

namespace {
// Overwrites exactly length bytes and moves at past them, cutting a longer value and padding a
// shorter one with spaces. The record therefore keeps its size, and calls must follow the field
// order.
void Put(std::string& record, std::size_t& at, std::string value, std::size_t length, bool right) {
    if (value.size() > length)
        value.resize(length);
    const std::string pad(length - value.size(), ' ');
    record.replace(at, length, right ? pad + value : value + pad);
    at += length;
}
}  // namespace

// The last three characters of path are replaced to name the memo file, so path must end in a
// three-letter extension. per_subgroup must not be zero, as it is a divisor below.
void GenerateItems(const std::string& path, int subgroups, int per_subgroup) {
    using namespace kalv::dbase;
    std::remove(path.c_str());
    const std::string memo_path = path.substr(0, path.size() - 3) + "DBT";
    std::remove(memo_path.c_str());
    CreateTable(path, {{{"CODE", 'N', 10, 0},
                        {"NAME", 'C', 64, 0},
                        {"CENA", 'N', 20, 4},
                        {"EDIZM", 'C', 8, 0},
                        {"PRIM", 'C', 64, 0},
                        {"DATEIN", 'D', 8, 0},
                        {"IDTHIS", 'C', 16, 0},
                        {"IDSGRP", 'N', 11, 0},
                        {"CODEGRP", 'N', 10, 0},
                        {"INFO", 'M', 10, 0}},
                       {"IDTHIS"}});
    // The leading 1 is the deletion flag byte; the rest are the field lengths above in order, 222
    // bytes in all. Both lists must change together.
    const std::size_t record_length = 1 + 10 + 64 + 20 + 8 + 64 + 8 + 16 + 11 + 10 + 10;
    const std::size_t count =
        static_cast<std::size_t>(subgroups) * static_cast<std::size_t>(per_subgroup);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::mt19937 random(42);
    std::shuffle(order.begin(), order.end(), random);

    std::FILE* dbf = std::fopen(path.c_str(), "r+b");
    std::FILE* dbt = std::fopen(memo_path.c_str(), "r+b");
    if (dbf == nullptr || dbt == nullptr)
        throw std::runtime_error("cannot open the generated files");
    // The dBASE header is 32 bytes, 32 more for each of the ten fields and one terminator, so
    // records start at byte 353.
    const std::size_t header_length = 32 + 32 * 10 + 1;
    std::fseek(dbf, static_cast<long>(header_length), SEEK_SET);
    // Block 0 of the memo file is its header, so texts start at block 1, byte 512.
    std::fseek(dbt, 512, SEEK_SET);
    std::uint32_t next_block = 1;
    const std::string name = std::string("Товар номер "_w);
    std::string record(record_length, ' ');
    for (std::size_t n = 0; n < count; ++n) {
        // With 100 per subgroup, order value 12345 gives subgroup index 123 and code 46, and so
        // subgroup identifier 20024.
        const int sub_index = static_cast<int>(order[n] / static_cast<std::uint32_t>(per_subgroup));
        const int code = static_cast<int>(order[n] % static_cast<std::uint32_t>(per_subgroup)) + 1;
        const int sgrp = SubgroupId(sub_index);
        // Skips the deletion flag, which stays a space (not deleted). The calls below rewrite
        // every other byte, so the buffer can be reused.
        std::size_t at = 1;
        Put(record, at, std::to_string(code), 10, true);
        Put(record, at, name + std::to_string(order[n]), 64, false);
        char price[32];
        std::snprintf(price, sizeof price, "%.4f", static_cast<double>(order[n] % 100000) / 100.0);
        Put(record, at, price, 20, true);
        Put(record, at, std::string("шт"_w), 8, false);
        Put(record, at, "note", 64, false);
        Put(record, at, "20240305", 8, false);
        Put(record, at, ItemId(sgrp, code), 16, false);
        Put(record, at, std::to_string(sgrp), 11, true);
        Put(record, at, std::to_string(sgrp / 10000), 10, true);
        std::string block;
        if (n % 10 == 0) {
            std::string text =
                std::string("Описание товара "_w) + std::to_string(order[n]) + "\x1A\x1A";
            // Pads each memo to one whole block, which is why next_block grows by just one.
            text.resize(512, '\0');
            std::fwrite(text.data(), 1, text.size(), dbt);
            block = std::to_string(next_block++);
        }
        // A record without a memo gets a blank block number.
        Put(record, at, block, 10, true);
        std::fwrite(record.data(), 1, record.size(), dbf);
    }
    std::fputc(0x1A, dbf);
    // The record count goes low byte first at offset 4: 1,000,000 is stored as 40 42 0F 00.
    std::uint8_t c[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                         static_cast<std::uint8_t>(count >> 16),
                         static_cast<std::uint8_t>(count >> 24)};
    std::fseek(dbf, 4, SEEK_SET);
    std::fwrite(c, 1, 4, dbf);
    // The memo header holds the next free block: 25 records put memos in blocks 1 to 3, so 4 is
    // written.
    std::uint8_t b[4] = {
        static_cast<std::uint8_t>(next_block), static_cast<std::uint8_t>(next_block >> 8),
        static_cast<std::uint8_t>(next_block >> 16), static_cast<std::uint8_t>(next_block >> 24)};
    std::fseek(dbt, 0, SEEK_SET);
    std::fwrite(b, 1, 4, dbt);
    std::fclose(dbf);
    std::fclose(dbt);
}

}  // namespace kalv::bench
