#include "content/workdir.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/identity.h"
#include "error/error.h"
#include "error/messages.h"

namespace content {

namespace fs = std::filesystem;

namespace {

// The folder itself, never a link to one, and only when it is ours and closed to others;
// -1 otherwise. Every later step goes through this descriptor, not the path again.
int openPrivateFolder(const fs::path& path) noexcept
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Only a file of this folder: the name is all that is used below.
bool isFileOf(const WorkingDir& dir, const fs::path& file)
{
    return file.has_filename() && file == dir.path() / file.filename();
}

fs::path tempFolder()
{
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return !ec && temp.is_absolute() ? temp : fs::path("/tmp");
}

}  // namespace

WorkingDir WorkingDir::forCurrentUser()
{
    return WorkingDir(usualPath());
}

fs::path WorkingDir::usualPath()
{
    // Named after the program, so two books running side by side never share a scratch file.
    const std::string name(programName());
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return fs::path(runtime) / name;
    return tempFolder() / (name + "-" + std::to_string(::getuid()));
}

fs::path WorkingDir::pageFile(int page) const
{
    return path_ / (std::to_string(page) + ".htm");
}

void WorkingDir::make() const noexcept
{
    // An existing folder is fine; a foreign or linked one is refused when a file is made in it.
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
    const int fd = openPrivateFolder(path_);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void WorkingDir::remove(const fs::path& file) const noexcept
{
    if (!isFileOf(*this, file))
        return;
    const int fd = openPrivateFolder(path_);
    if (fd < 0)
        return;
    ::unlinkat(fd, file.filename().c_str(), 0);
    ::close(fd);
}

OutputFile::OutputFile(const WorkingDir& dir, const fs::path& file) : path_(file)
{
    const auto fail = [&] {
        release();
        throw kitab::Error(kitab::format(kitab::message::kCannotCreateFile, path_.string()));
    };
    if (!isFileOf(dir, file))
        fail();
    folder_ = openPrivateFolder(dir.path());
    if (folder_ < 0)
        fail();
    // Not truncated on open: a file that turns out to be shared must be left as it was. Nor
    // emptied once checked: ext4 writes a file out to disk when it is closed after being
    // truncated to nothing, which costs far more than the write. It is overwritten in place and
    // cut to what was written when it is let go.
    // O_NONBLOCK: a FIFO planted under the name returns at once instead of waiting for a reader.
    fd_ = ::openat(folder_, file.filename().c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0)
        fail();
    struct stat st {};
    // A second link is a name for the same file elsewhere, outside the folder perhaps.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        fail();
}

OutputFile::~OutputFile()
{
    // Left without close(): the file holds what was written, as a failed unpacking leaves it.
    if (fd_ >= 0)
        (void)::ftruncate(fd_, written_);
    release();
}

void OutputFile::release() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    if (folder_ >= 0)
        ::close(folder_);
    fd_ = -1;
    folder_ = -1;
}

void OutputFile::failWrite()
{
    // A part of a section or page is worse than none: a view would show it as if whole.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ::unlinkat(folder_, path_.filename().c_str(), 0);
    release();
    throw kitab::Error(kitab::format(kitab::message::kCannotWriteFile, path_.string()));
}

void OutputFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWrite();
        bytes += n;
        size -= static_cast<std::size_t>(n);
        written_ += n;
    }
}

void OutputFile::close()
{
    if (fd_ < 0)
        return;
    if (::ftruncate(fd_, written_) != 0)
        failWrite();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        failWrite();
    release();
}

}  // namespace content
