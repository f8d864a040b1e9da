/*
 * Reads and writes ZIP archives through libzip, turning its error codes into exceptions that name
 * the file. The reader works on a buffer owned by the caller and returns whole entries, checked
 * against their declared size. The writer collects entries and writes the archive in Close;
 * without a successful Close its destructor discards the changes. Both classes own their archive
 * handle, and a null handle means there is nothing left to release.
 */
#include "spreadsheet/ZipArchive.h"

#include <zip.h>

#include "spreadsheet/SheetError.h"
#include "util/CodePage.h"

namespace kalv::sheet {

namespace {

[[noreturn]] void ThrowDamaged(const std::string& display_name, const std::string& entry,
                               bool too_large = false) {
    std::string what(too_large ? "слишком большая часть архива ("_w : "повреждён архив ("_w);
    what += Utf8ToCp1251(entry);
    what += ')';
    ThrowUnreadable(display_name, what);
}

}  // namespace

// The 0 passed with the buffer leaves it with the caller and uncopied, so bytes must outlive the
// reader. Failure to open gives nothing instead of throwing, and the caller words the error.
std::optional<ZipReader> ZipReader::Open(std::string_view bytes, std::string display_name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // An opened archive takes over the source; after a failed opening it still has to be freed
        // here.
        zip_source_free(source);
        return std::nullopt;
    }
    return ZipReader(archive, std::move(display_name));
}

ZipReader::ZipReader(zip* archive, std::string display_name)
    : archive_(archive), display_name_(std::move(display_name)) {}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : archive_(other.archive_), display_name_(std::move(other.display_name_)) {
    // Leaves the moved-from reader without a handle, so its destructor does not discard the
    // archive now held here.
    other.archive_ = nullptr;
}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
    // Swapping hands the old archive to other, whose destructor releases it.
    std::swap(archive_, other.archive_);
    std::swap(display_name_, other.display_name_);
    return *this;
}

ZipReader::~ZipReader() {
    if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipReader::Has(std::string_view name) const {
    return zip_name_locate(archive_, std::string(name).c_str(), 0) >= 0;
}

std::optional<std::string> ZipReader::Read(std::string_view name) const {
    const std::string entry(name);
    const zip_int64_t index = zip_name_locate(archive_, entry.c_str(), 0);
    // An absent entry is an ordinary answer, since some parts are optional. An entry that exists
    // but cannot be read throws.
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0)
        ThrowDamaged(display_name_, entry);
    // Tested before the buffer is allocated, as the declared size decides how much memory is
    // taken.
    if (stat.size > kEntryLimit)
        ThrowDamaged(display_name_, entry, true);
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        ThrowDamaged(display_name_, entry);
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const zip_int64_t n = zip_fread(file, bytes.data() + done, bytes.size() - done);
        // Covers both an early end and a read error; the size comparison below turns either into
        // an exception.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    char extra;
    // Asks for one byte past the declared size. It finds an entry longer than declared, and it
    // takes the read to the end of the data, where libzip compares the checksum.
    const bool longer = done == bytes.size() && zip_fread(file, &extra, 1) > 0;
    const bool failed = zip_fclose(file) != 0;
    if (done != bytes.size() || longer || failed)
        ThrowDamaged(display_name_, entry);
    return bytes;
}

ZipWriter::ZipWriter(std::string path, std::string display_name)
    : display_name_(std::move(display_name)) {
    int code = 0;
    // An existing file at this path is replaced, not extended.
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive_ == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowWriteError(display_name_, reason);
    }
}

ZipWriter::~ZipWriter() {
    if (archive_ != nullptr) zip_discard(archive_);
}

void ZipWriter::Add(std::string name, std::string bytes, bool stored) {
    // libzip reads the buffer at zip_close, not here, so the bytes have to stay alive until then.
    // Each string has its own allocation, so its address holds while kept_ grows.
    kept_.push_back(std::make_unique<std::string>(std::move(bytes)));
    const std::string& kept = *kept_.back();
    zip_source_t* source = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
    if (source == nullptr) Fail();
    const zip_int64_t index =
        zip_file_add(archive_, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A successful add gives the source to the archive, so it is freed here only on failure.
        // An entry of the same name is replaced.
        zip_source_free(source);
        Fail();
    }
    if (stored && zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
        Fail();
}

// Takes over the file: it is closed here if no source can be made, and afterwards by the source
// when that is freed. The arguments 0 and -1 mean from the start to the end of the file.
void ZipWriter::AddFile(std::string name, std::FILE* file) {
    zip_source_t* source = zip_source_filep(archive_, file, 0, -1);
    if (source == nullptr) {
        std::fclose(file);
        Fail();
    }
    if (zip_file_add(archive_, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        Fail();
    }
}

void ZipWriter::Close() {
    // The entries are compressed and written here, so this is where a full disk shows. After a
    // failure the handle stays set and the destructor discards it.
    if (zip_close(archive_) != 0) Fail();
    archive_ = nullptr;
}

void ZipWriter::Fail() {
    // Copied before throwing, because the message belongs to the archive.
    const std::string reason = zip_strerror(archive_);
    ThrowWriteError(display_name_, reason);
}

}  // namespace kalv::sheet
