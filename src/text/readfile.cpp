#include "text/readfile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "error/error.h"
#include "error/messages.h"

namespace text {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string sizeText(std::size_t bytes)
{
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    return bytes % kMegabyte == 0 ? std::to_string(bytes / kMegabyte) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string readDocument(const std::filesystem::path& path, std::size_t limit)
{
    const auto fail = [&](std::string_view pattern) {
        throw kitab::Error(kitab::format(pattern, path.string(), sizeText(limit)));
    };
    // Non-blocking: opening a pipe with no writer must not wait for one.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        fail(kitab::message::kCannotOpenFile);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        fail(kitab::message::kNotARegularFile);
    if (static_cast<std::size_t>(st.st_size) > limit)
        fail(kitab::message::kFileTooLarge);

    // One byte more than the size, so the end is seen without growing; a file that grows while
    // it is read (or says it is empty, as some kernel files do) is still held to the limit.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (filled > limit)
                fail(kitab::message::kFileTooLarge);
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(kitab::message::kCannotReadFile);
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace text
