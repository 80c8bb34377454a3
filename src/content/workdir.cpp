#include "content/workdir.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/identity.h"
#include "error/error.h"
#include "error/messages.h"

namespace content {

namespace fs = std::filesystem;

namespace {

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

std::string fallbackName()
{
    return std::string(programName()) + "-" + std::to_string(::getuid());
}

// The system's own words for an error, in the program's language (English) whatever the locale.
std::string systemWords(int error)
{
    const char* words = ::strerrordesc_np(error);
    return words ? words : "error " + std::to_string(error);
}

// Why the folder cannot be written in, for the box: what stands at its path now.
std::string folderFault(const fs::path& path, int openError)
{
    namespace message = kitab::message;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return kitab::format(message::kFolderCannotBeMade, path.string());
    if (S_ISLNK(st.st_mode))
        return kitab::format(message::kFolderIsALink, path.string());
    if (!S_ISDIR(st.st_mode))
        return kitab::format(message::kFolderIsNotAFolder, path.string());
    if (st.st_uid != ::getuid())
        return kitab::format(message::kFolderIsNotOurs, path.string());
    if ((st.st_mode & 077) != 0) {
        std::array<char, 8> mode{};
        std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return kitab::format(message::kFolderIsOpen, path.string(), mode.data());
    }
    return systemWords(openError);
}

// Why a file could not be made or written: the errors a reader can act on, in their words.
std::string fileFault(int error)
{
    switch (error) {
    case ELOOP: return std::string(kitab::message::kFileIsALink);
    case ENOSPC:
    case EDQUOT: return std::string(kitab::message::kDiskIsFull);
    case EFBIG: return std::string(kitab::message::kFileSizeLimit);
    default: return systemWords(error);
    }
}

}  // namespace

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

// Shared by every copy of a WorkingDir, so the windows all follow the folder where it moves.
struct WorkingDir::Place {
    fs::path path;
    bool mayMove;
    bool moved = false;  // to a folder of our own making, which goes with us

    ~Place()
    {
        if (moved)
            removeAll();
    }
    // Empties the folder we made, through the folder itself, and removes it.
    void removeAll() const noexcept
    {
        const int fd = openPrivateFolder(path);
        if (fd < 0)
            return;
        if (DIR* entries = ::fdopendir(::dup(fd))) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            }
            ::closedir(entries);
            for (const std::string& name : names)
                ::unlinkat(fd, name.c_str(), 0);
        }
        ::close(fd);
        ::rmdir(path.c_str());
    }
};

WorkingDir::WorkingDir(fs::path path) : WorkingDir(std::move(path), false) {}

WorkingDir::WorkingDir(fs::path path, bool mayMove) : place_(std::make_shared<Place>(Place{std::move(path), mayMove}))
{
}

WorkingDir WorkingDir::forCurrentUser()
{
    fs::path path = usualPath();
    // The session's own runtime folder is the user's alone; only the temp folder is shared.
    const bool shared = path.filename() == fallbackName();
    return WorkingDir(std::move(path), shared);
}

fs::path WorkingDir::usualPath()
{
    // Named after the program, so two books running side by side never share a scratch file.
    const std::string name(programName());
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return fs::path(runtime) / name;
    return tempFolder() / fallbackName();
}

const fs::path& WorkingDir::path() const
{
    return place_->path;
}

fs::path WorkingDir::pageFile(int page) const
{
    return path() / (std::to_string(page) + ".htm");
}

void WorkingDir::make() const noexcept
{
    // An existing folder is fine; a foreign or linked one is refused when a file is made in it.
    ::mkdir(path().c_str(), 0700);
    settle();
}

void WorkingDir::ensure() const noexcept
{
    struct stat st {};
    if (::lstat(path().c_str(), &st) != 0)
        ::mkdir(path().c_str(), 0700);
    settle();
}

void WorkingDir::settle() const noexcept
{
    if (!place_->mayMove || isSafe())
        return;
    // Beside the squatted one, in the same temp folder: mkdtemp makes it ours, 0700, under a
    // name no one could have made first.
    std::string pattern = (tempFolder() / (fallbackName() + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return;  // the folder stays refused, and the box says why
    if (place_->moved)
        place_->removeAll();
    place_->path = pattern;
    place_->moved = true;
}

bool WorkingDir::isSafe() const noexcept
{
    const int fd = openPrivateFolder(path());
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void WorkingDir::remove(const fs::path& file) const noexcept
{
    if (!isFileOf(*this, file))
        return;
    const int fd = openPrivateFolder(path());
    if (fd < 0)
        return;
    ::unlinkat(fd, file.filename().c_str(), 0);
    ::close(fd);
}

OutputFile::OutputFile(const WorkingDir& dir, const fs::path& file) : path_(file)
{
    if (!isFileOf(dir, file))
        fail({});
    folder_ = openPrivateFolder(dir.path());
    if (folder_ < 0)
        fail(folderFault(dir.path(), errno));
    // Not truncated on open: a file that turns out to be shared must be left as it was. Nor
    // emptied once checked: ext4 writes a file out to disk when it is closed after being
    // truncated to nothing, which costs far more than the write. It is overwritten in place and
    // cut to what was written when it is let go.
    // O_NONBLOCK: a FIFO planted under the name returns at once instead of waiting for a reader.
    fd_ = ::openat(folder_, file.filename().c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0)
        fail(fileFault(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail(fileFault(errno));
    if (!S_ISREG(st.st_mode))
        fail(std::string(kitab::message::kFileIsNotRegular));
    // A second link is a name for the same file elsewhere, outside the folder perhaps.
    if (st.st_nlink != 1)
        fail(std::string(kitab::message::kFileHasOtherNames));
}

void OutputFile::fail(const std::string& why)
{
    release();
    if (why.empty())
        throw kitab::Error(kitab::format(kitab::message::kCannotCreateFile, path_.string()));
    throw kitab::Error(kitab::format(kitab::message::kCannotCreateFileBecause, path_.string(), why));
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

void OutputFile::failWrite(int error)
{
    // A part of a section or page is worse than none: a view would show it as if whole.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ::unlinkat(folder_, path_.filename().c_str(), 0);
    release();
    if (error == 0)
        throw kitab::Error(kitab::format(kitab::message::kCannotWriteFile, path_.string()));
    throw kitab::Error(kitab::format(kitab::message::kCannotWriteFileBecause, path_.string(), fileFault(error)));
}

void OutputFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWrite(n < 0 ? errno : 0);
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
        failWrite(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        failWrite(errno);
    release();
}

}  // namespace content
