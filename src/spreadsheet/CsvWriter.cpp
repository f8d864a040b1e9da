/*
 * Writes the rows as CSV text through a memory buffer to a file descriptor. Begin opens the file
 * and must come first, Row appends to the buffer and empties it once it reaches 64 KiB, and Finish
 * writes the rest and closes. Failures of open, write and close are reported with the display
 * name; the path serves only to open the file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "spreadsheet/CsvFormat.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/SheetWriter.h"

namespace kalv::sheet {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

class CsvWriter final : public SheetWriter {
public:
    CsvWriter(std::string path, std::string display_name)
        : path_(std::move(path)), display_name_(std::move(display_name)) {}
    // Closes the file when the writer goes away without a completed Finish, for example after a
    // write error. Text still in the buffer is not written then.
    ~CsvWriter() override {
        if (fd_ >= 0) ::close(fd_);
    }

    void Begin(std::string_view, const std::vector<std::string>& titles) override {
        // An existing file is emptied already here, before any row is written.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) ThrowWriteError(display_name_, errno);
        buffer_.assign(kUtf8Bom);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (i > 0) buffer_ += kCsvSeparator;
            AppendText(titles[i]);
        }
        buffer_ += kCsvRowEnd;
    }

    void Row(std::span<const Cell> cells) override {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) buffer_ += kCsvSeparator;
            AppendCell(cells[i]);
        }
        buffer_ += kCsvRowEnd;
        if (buffer_.size() >= kFlushSize) Flush();
    }

    void Finish() override {
        Flush();
        // close can report a write error that was delayed until now, so its result counts. The
        // descriptor is forgotten before the throw, or the destructor would close the same number
        // again.
        if (::close(fd_) != 0) {
            fd_ = -1;
            ThrowWriteError(display_name_, errno);
        }
        fd_ = -1;
    }

private:
    void AppendCell(const Cell& cell) {
        switch (cell.kind) {
            case Cell::Kind::kEmpty:
                // Row has already written the separator, so an empty cell still keeps its place.
                return;
            case Cell::Kind::kNumber:
                buffer_ += NumberText(cell.number, cell.decimals, kCsvDecimalSeparator);
                return;
            case Cell::Kind::kBoolean:
                buffer_ += cell.number != 0 ? "1" : "0";
                return;
            case Cell::Kind::kDate:
                buffer_ += ShownDate(cell.date);
                return;
            case Cell::Kind::kText:
            case Cell::Kind::kError:
                AppendText(cell.text);
                return;
        }
    }

    void AppendText(std::string_view text) {
        // A mark forces quotes because the reader removes the apostrophe only from quoted fields:
        // the text -5 is written as "'-5". Number cells do not pass through here, so a negative
        // number stays plain.
        const bool mark = LooksLikeFormula(text);
        const bool quote = mark || text.find_first_of(";\"\r\n") != std::string_view::npos;
        if (!quote) {
            buffer_ += text;
            return;
        }
        buffer_ += '"';
        if (mark) buffer_ += kTextMark;
        for (const char c : text) {
            if (c == '"') buffer_ += '"';
            buffer_ += c;
        }
        buffer_ += '"';
    }

    void Flush() {
        std::size_t done = 0;
        // write may take only part of the data, so the loop goes on from done. An interrupted call
        // is repeated, and a result of zero, which sets no errno, is reported as a full disk.
        while (done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ThrowWriteError(display_name_, n < 0 ? errno : ENOSPC);
            done += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

    std::string path_;
    std::string display_name_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace

std::unique_ptr<SheetWriter> MakeCsvWriter(std::string path, std::string display_name) {
    return std::make_unique<CsvWriter>(std::move(path), std::move(display_name));
}

}  // namespace kalv::sheet
