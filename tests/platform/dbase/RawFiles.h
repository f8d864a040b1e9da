// Helpers of the engine's tests: table and memo files built byte by byte from the published
// layout, as other programs write them, and damaged on purpose.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kalv::dbase::test {

struct RawField {
    std::string name;
    char type;
    int length;
    int decimals;
};

inline void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A table file: header, descriptors, 0x0D, records (each without its delete flag), 0x1A.
inline std::string BuildDbf(std::uint8_t version, std::uint8_t ldid,
                            const std::vector<RawField>& fields,
                            const std::vector<std::string>& records, std::uint8_t mdx_flag = 0) {
    std::size_t record_length = 1;
    for (const auto& f : fields) record_length += static_cast<std::size_t>(f.length);
    const std::size_t header_length = 32 + 32 * fields.size() + 1;
    std::string s(header_length, '\0');
    s[0] = static_cast<char>(version);
    s[1] = 124;
    s[2] = 1;
    s[3] = 2;
    Put32(s, 4, static_cast<std::uint32_t>(records.size()));
    s[8] = static_cast<char>(header_length & 0xFF);
    s[9] = static_cast<char>(header_length >> 8);
    s[10] = static_cast<char>(record_length & 0xFF);
    s[11] = static_cast<char>(record_length >> 8);
    s[28] = static_cast<char>(mdx_flag);
    s[29] = static_cast<char>(ldid);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* d = s.data() + 32 + 32 * i;
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = fields[i].type;
        d[16] = static_cast<char>(fields[i].length);
        d[17] = static_cast<char>(fields[i].decimals);
    }
    s[header_length - 1] = 0x0D;
    for (const auto& r : records) s += " " + r;
    s += '\x1A';
    return s;
}

// A dBASE IV memo file with the given block size and memos (block numbers from 1 in order).
inline std::string BuildDbt4(std::uint16_t block_size, const std::vector<std::string>& memos,
                             std::vector<int>& blocks) {
    std::string s(block_size, '\0');
    s[20] = static_cast<char>(block_size & 0xFF);
    s[21] = static_cast<char>(block_size >> 8);
    for (const auto& m : memos) {
        blocks.push_back(static_cast<int>(s.size() / block_size));
        std::string b = "\xFF\xFF\x08";
        b += '\0';
        b += std::string(4, '\0');
        Put32(b, 4, static_cast<std::uint32_t>(m.size() + 8));
        b += m;
        b.resize((b.size() + block_size - 1) / block_size * block_size, '\0');
        s += b;
    }
    Put32(s, 0, static_cast<std::uint32_t>(s.size() / block_size));
    return s;
}

inline std::string Right(const std::string& v, std::size_t n) {
    return std::string(n - v.size(), ' ') + v;
}
inline std::string Left(const std::string& v, std::size_t n) {
    return v + std::string(n - v.size(), ' ');
}

}  // namespace kalv::dbase::test
