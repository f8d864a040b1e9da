// The benchmarks' catalogue in a work directory: made once by MakeCatalogue (in the database
// alias's directory under it) and kept for later runs.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchCatalogue.h"
#include "platform/dbase/Database.h"

namespace kalv::bench {

// The database directory of the work directory's catalogue, made with the shape when it is not
// there yet; prints how long the making took and the size of the items table.
inline std::string KeptCatalogue(const std::string& work, const CatalogueShape& shape) {
    namespace fs = std::filesystem;
    fs::create_directories(work);
    const std::string data = dbase::AliasDirectory(work);
    if (!fs::exists(data + "LDEV.DBF")) {
        fs::create_directories(data);
        const auto t0 = std::chrono::steady_clock::now();
        MakeCatalogue(data, shape);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        std::printf("made the catalogue in %.1f s\n", took.count());
    }
    std::printf("LDEV.DBF %.1f MB\n", static_cast<double>(fs::file_size(data + "LDEV.DBF")) / 1e6);
    return data;
}

}  // namespace kalv::bench
