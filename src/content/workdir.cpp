#include "content/workdir.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "error/error.h"

namespace content {

namespace fs = std::filesystem;

WorkingDir WorkingDir::forCurrentUser()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return WorkingDir(fs::path(runtime) / "kitab");
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        temp = "/tmp";
    return WorkingDir(temp / ("kitab-" + std::to_string(::getuid())));
}

fs::path WorkingDir::pageFile(int page) const
{
    return path_ / (std::to_string(page) + ".htm");
}

void WorkingDir::make() const noexcept
{
    // An existing folder is fine; a foreign or linked one is caught by isSafe() when a file is made.
    ::mkdir(path_.c_str(), 0700);
}

void WorkingDir::ensure() const noexcept
{
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0)
        make();
}

bool WorkingDir::isSafe() const noexcept
{
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

OutputFile::OutputFile(const WorkingDir& dir, const fs::path& file) : path_(file)
{
    const auto fail = [&] { throw kitab::Error(kitab::format("Cannot create file %s", path_.string())); };
    if (!dir.isSafe())
        fail();
    // O_NONBLOCK: a FIFO planted under the name returns at once instead of waiting for a reader.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0)
        fail();
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd_, 0) != 0) {
        ::close(fd_);
        fd_ = -1;
        fail();
    }
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw kitab::Error(kitab::format("Cannot write file %s", path_.string()));
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void OutputFile::close()
{
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0)
        throw kitab::Error(kitab::format("Cannot write file %s", path_.string()));
}

}  // namespace content
