/*
 * Re-encodes a file by copying it, chunk by chunk, through a 256-entry byte table into a temporary
 * file, which is then renamed over the original. Two flags carried from chunk to chunk track the
 * line ends, so a CR LF pair split between two reads still counts as one line end. The source
 * descriptor and the temporary file belong to objects whose destructors clean up, so an exception
 * on the way leaves the original untouched. The steps at the end must keep their order: close,
 * commit, rename.
 */
#include "generator/Koi8Conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "generator/HtmlDocument.h"
#include "util/NativePath.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

constexpr std::size_t kChunk = 1024 * 1024;

// Built on the first call and kept, so the copying loop does one array lookup per byte instead of
// one function call.
const std::array<unsigned char, 256>& Koi8Table() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] =
                static_cast<unsigned char>(CharToKoi8R(static_cast<char>(b)));
        return t;
    }();
    return table;
}

// An open descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives up ownership: the destructor then sees -1 and does not close the descriptor a second
    // time.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The temporary file being written; removed unless Commit() was reached.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {
        fd_ = ::open(NativePath(path_).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // A throw from the constructor means the destructor does not run, so a file that could not
        // be opened is not unlinked either.
        if (fd_ < 0) Fail(errno);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(NativePath(path_).c_str());
    }
    void Write(const unsigned char* data, std::size_t size) {
        // write() may take fewer bytes than asked, so the loop moves on by what was taken; an
        // interrupted call is repeated, and a result of zero is reported as EIO so that the loop
        // cannot spin.
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(n < 0 ? errno : EIO);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    void Close() {
        // The member is cleared before closing, so that when a failed close throws, the destructor
        // only unlinks and does not close the same number again.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
    }
    void Commit() { committed_ = true; }
    [[noreturn]] void Fail(int error_number) const {
        throw IoError(SystemErrorText(error_number));
    }

private:
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

std::string Koi8TemporaryPath(const std::string& path) {
    // The temporary file shares the document's directory, which keeps the rename within one file
    // system. "out/a.htm" gives "out/~!SA!~.tmp"; a path without a slash gives the bare name.
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "~!SA!~.tmp";
}

bool ConvertFileToKoi8R(const std::string& path) { return ConvertFileToKoi8R(path, {}); }

bool ConvertFileToKoi8R(const std::string& path,
                        const std::function<void(std::uint64_t, std::uint64_t)>& converted) {
    Fd source(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return false;
    struct stat info {};
    // A directory can be opened for reading, so it is turned away here, before a temporary file
    // exists.
    if (::fstat(source.get(), &info) != 0 || S_ISDIR(info.st_mode)) return false;

    const auto& table = Koi8Table();
    TemporaryFile temporary(Koi8TemporaryPath(path));
    std::unique_ptr<unsigned char[]> in(new unsigned char[kChunk]);
    // In the worst case a chunk is all lone LFs and each byte becomes two.
    std::unique_ptr<unsigned char[]> out(new unsigned char[2 * kChunk + 2]);
    bool after_cr = false;   // the last byte read was CR
    bool line_open = false;  // bytes read since the last line end
    std::uint64_t read_so_far = 0;
    for (;;) {
        const ssize_t got = ::read(source.get(), in.get(), kChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) temporary.Fail(errno);
        if (got == 0) break;
        unsigned char* o = out.get();
        for (ssize_t i = 0; i < got; ++i) {
            const unsigned char b = in[static_cast<std::size_t>(i)];
            // The tests look at the source byte, not the converted one. "a LF b CR LF" becomes "a
            // CR LF b CR LF": the first LF gains a CR, the second already has one.
            if (b == '\n' && !after_cr) *o++ = '\r';
            *o++ = table[b];
            after_cr = b == '\r';
            line_open = b != '\n';
        }
        temporary.Write(out.get(), static_cast<std::size_t>(o - out.get()));
        read_so_far += static_cast<std::uint64_t>(got);
        // The size was taken before the first read, so the count can pass it if the file grows
        // meanwhile.
        if (converted) converted(read_so_far, static_cast<std::uint64_t>(info.st_size));
    }
    // An empty file, or one ending in LF, gets nothing more; "ab" gains CR LF, and "ab CR" gains
    // just the LF.
    if (line_open) {  // the last line gets its line end; a CR that ends the file is its start
        static constexpr unsigned char kLineEnd[] = {'\r', '\n'};
        if (after_cr)
            temporary.Write(kLineEnd + 1, 1);
        else
            temporary.Write(kLineEnd, 2);
    }
    // Closing comes before the commit because a write error may surface only at close; the
    // temporary file is then still removed.
    temporary.Close();
    ::close(source.Release());
    temporary.Commit();  // a failed rename leaves both files as they are, untold
    (void)::rename(NativePath(Koi8TemporaryPath(path)).c_str(), NativePath(path).c_str());
    return true;
}

}  // namespace kalv
