// The private per-user folder where a section or page is unpacked before a view reads it.
// A shared fixed folder would let another user plant links there, so the folder is ours alone
// (mode 0700, owned by us, not a link) and files in it are made without following links.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

namespace content {

// The folder itself, never a link to one, and only when it is ours and closed to others: an open
// descriptor, or -1. Every later step goes through the descriptor, not the path again.
int openPrivateFolder(const std::filesystem::path& path) noexcept;

class WorkingDir {
public:
    // A folder that stays where it is: one that is not safe is refused when a file is made in it.
    explicit WorkingDir(std::filesystem::path path);

    // $XDG_RUNTIME_DIR/<program> when the session has one, else <program>-<uid> in the system's
    // temp folder, <program> being the book's command name (kitab); a variable that names a
    // relative folder is ignored. The temp folder is open to every user, and any of them can
    // make that name first, as a folder of theirs or a link: where it is not ours and private
    // when it is made, a fresh private folder (mkdtemp, <program>-<uid>-XXXXXX beside it)
    // takes its place for the rest of the run, for every copy of this object, and goes with
    // the last of them.
    static WorkingDir forCurrentUser();
    // The path forCurrentUser gives where nothing stands in its way: where every copy of the book
    // started by this user looks for the one already running.
    static std::filesystem::path usualPath();

    const std::filesystem::path& path() const;
    std::filesystem::path scratchFile() const { return path() / "5.rtf"; }
    std::filesystem::path pageFile(int page) const;  // page k -> "k.htm"

    // Creates the folder; never reports failure (a later file creation reports it instead).
    void make() const noexcept;
    // Creates the folder only when it is missing.
    void ensure() const noexcept;
    // True when the folder exists, is a real directory (not a link), is ours and private.
    bool isSafe() const noexcept;
    // Deletes a file of the folder through the folder itself, as OutputFile makes one, so a
    // folder swapped for a link never has the link's target deleted from. Failure is ignored:
    // a file that will not go is replaced by the next unpacking.
    void remove(const std::filesystem::path& file) const noexcept;

private:
    struct Place;
    WorkingDir(std::filesystem::path path, bool mayMove);
    // Where the folder may move and is not safe: to a fresh private one.
    void settle() const noexcept;

    std::shared_ptr<Place> place_;
};

// Creates (or replaces) a file of the working folder for writing, mode 0600. The folder is opened
// once and checked on that descriptor, and the file is made relative to it, so a folder swapped
// for a link after the check is never written through; a link, a hard-linked file or anything
// but a regular file is refused. Throws "Cannot create file %s: why" (the folder is a link, not
// ours, open to others; the disk is full...). A write that fails removes the partial file and
// throws "Cannot write file %s: why".
class OutputFile {
public:
    OutputFile(const WorkingDir& dir, const std::filesystem::path& file);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, std::size_t size);
    void close();  // reports a failed final write

private:
    [[noreturn]] void fail(const std::string& why);
    [[noreturn]] void failWrite(int error);
    void release() noexcept;

    std::filesystem::path path_;
    int folder_ = -1;
    int fd_ = -1;
    off_t written_ = 0;
};

}  // namespace content
