#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "content/identity.h"
#include "content/inflater.h"
#include "content/resources.h"
#include "content/titles.h"
#include "content/unpack.h"
#include "content/workdir.h"
#include "error/error.h"
#include "error/messages.h"
#include "test_folder.h"
#include "text/readfile.h"

namespace fs = std::filesystem;
namespace message = kitab::message;
using kitab::format;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string compress(const std::string& text, int level = 9)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), level);
    out.resize(size);
    return out;
}

content::Resource resource(const char* type, const char* name, const std::string& bytes)
{
    return {type, name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// A working folder of the test's own, and a small catalogue beside the real one.
struct Unpacking : testing::Test {
    TestFolder folder;
    const fs::path& root = folder.path();
    content::WorkingDir dir{root / "work"};
    std::string longSection = std::string(20000, 'a') + "{\\rtf1 long}";
    std::string shortSection = "{\\rtf1 short}";
    std::string longZ = compress(longSection), shortZ = compress(shortSection);
    std::string damagedZ = [this] {
        std::string z = compress(longSection);
        z[z.size() / 2] ^= 0x55;
        z[z.size() / 2 + 1] ^= 0x55;
        return z;
    }();
    std::string truncatedZ = longZ.substr(0, longZ.size() / 2);
    std::string page = "<html dir=\"rtl\">\xc7\xe1\xca\xd1\xcc\xe3\xc9</html>";
    content::Resource table[6] = {
        resource("RTF", "TRIAL1", longZ),      resource("RTF", "TRIAL2", shortZ), resource("RTF", "TRIAL3", damagedZ),
        resource("RTF", "TRIAL4", truncatedZ), resource("HTM", "FIRST1", page),   resource("HTM", "FIRST2", ""),
    };
    content::Catalogue catalogue{table};
};

TEST_F(Unpacking, ASectionInflatesIntoTheScratchFileAndAShorterOneReplacesItWhole)
{
    dir.make();
    content::unpackSection(catalogue, dir, 1);
    EXPECT_EQ(readFile(dir.scratchFile()), longSection);
    content::unpackSection(catalogue, dir, 1);
    EXPECT_EQ(readFile(dir.scratchFile()), longSection);
    content::unpackSection(catalogue, dir, 2);
    EXPECT_EQ(readFile(dir.scratchFile()), shortSection);
    struct stat st {};
    ASSERT_EQ(::stat(dir.scratchFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Unpacking, DamagedOrCutShortDataIsZlibsErrorAndAMissingResourceIsNamed)
{
    dir.make();
    struct Case {
        int section;
        std::string text;
    };
    const std::string zlib = format(message::kDamagedSection, "");
    for (const Case& c : {Case{3, zlib}, Case{4, zlib}, Case{5, format(message::kResourceNotFound, "trial5")}}) {
        SCOPED_TRACE(c.section);
        try {
            content::unpackSection(catalogue, dir, c.section);
            ADD_FAILURE() << "no error";
        } catch (const kitab::Error& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.text.size()), c.text);
        }
    }
}

// The scratch file is overwritten in place; a section cut short must still leave only what it
// wrote, never the rest of the longer section the file held before.
TEST_F(Unpacking, ASectionCutShortLeavesOnlyWhatItWrote)
{
    dir.make();
    content::unpackSection(catalogue, dir, 1);
    EXPECT_THROW(content::unpackSection(catalogue, dir, 4), kitab::Error);
    const std::string left = readFile(dir.scratchFile());
    EXPECT_LT(left.size(), longSection.size());
    EXPECT_TRUE(longSection.starts_with(left));
}

TEST_F(Unpacking, APageIsCopiedAsItIsAndTheFolderIsMadeOnDemand)
{
    ASSERT_FALSE(fs::exists(dir.path()));
    content::unpackPage(catalogue, dir, 1);
    EXPECT_EQ(readFile(dir.pageFile(1)), page);
    EXPECT_EQ(dir.pageFile(1).filename(), "1.htm");
    content::unpackPage(catalogue, dir, 2);
    EXPECT_TRUE(fs::exists(dir.pageFile(2)));
    EXPECT_EQ(fs::file_size(dir.pageFile(2)), 0u);

    EXPECT_THROW(content::unpackPage(catalogue, dir, 3), kitab::Error);
    EXPECT_FALSE(fs::exists(dir.pageFile(3))) << "a missing resource leaves no file behind";
}

TEST_F(Unpacking, EnsuringOnlyMakesAMissingFolderAndMakingNeverFails)
{
    dir.ensure();
    EXPECT_TRUE(dir.isSafe());
    dir.ensure();
    dir.make();
    content::WorkingDir impossible{root / "no" / "such" / "parent"};
    impossible.make();
    EXPECT_FALSE(fs::exists(impossible.path()));
    try {
        content::unpackSection(catalogue, impossible, 1);
        ADD_FAILURE() << "no error";
    } catch (const kitab::Error& e) {
        EXPECT_EQ(std::string(e.what()), format(message::kCannotCreateFileBecause, impossible.scratchFile().string(),
                                                format(message::kFolderCannotBeMade, impossible.path().string())));
    }
}

// Another user's planted link or an open folder must not be written through.
TEST_F(Unpacking, AFolderOrFileThatIsALinkOrNotPrivateIsRefused)
{
    const fs::path target = root / "elsewhere";
    fs::create_directories(target);
    const fs::path victim = target / "victim";
    std::ofstream(victim) << "keep";

    dir.make();
    fs::create_symlink(victim, dir.scratchFile());
    EXPECT_THROW(content::unpackSection(catalogue, dir, 2), kitab::Error);
    EXPECT_EQ(readFile(victim), "keep");
    fs::remove(dir.scratchFile());

    content::WorkingDir linked{root / "linked"};
    fs::create_directory_symlink(target, linked.path());
    EXPECT_FALSE(linked.isSafe());
    EXPECT_THROW(content::unpackPage(catalogue, linked, 1), kitab::Error);
    EXPECT_FALSE(fs::exists(target / "1.htm"));

    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_all);
    EXPECT_THROW(content::unpackSection(catalogue, dir, 2), kitab::Error);
}

TEST_F(Unpacking, AHardLinkInTheFolderIsRefusedAndItsOtherNameKeepsItsContent)
{
    const fs::path victim = root / "victim";
    std::ofstream(victim) << "keep";
    dir.make();
    fs::create_hard_link(victim, dir.scratchFile());
    try {
        content::unpackSection(catalogue, dir, 2);
        ADD_FAILURE() << "no error";
    } catch (const kitab::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  format(message::kCannotCreateFileBecause, dir.scratchFile().string(), message::kFileHasOtherNames));
    }
    EXPECT_EQ(readFile(victim), "keep");
}

TEST_F(Unpacking, OnlyAFileOfTheFolderItselfIsMadeHoweverTheFolderIsSpelt)
{
    const content::WorkingDir slashed{root.string() + "/slashed/"};
    slashed.make();
    content::unpackSection(catalogue, slashed, 2);
    EXPECT_EQ(readFile(root / "slashed" / "5.rtf"), shortSection);

    dir.make();
    EXPECT_THROW(content::OutputFile(dir, root / "beside.rtf"), kitab::Error);
    EXPECT_THROW(content::OutputFile(dir, dir.path() / "sub" / "5.rtf"), kitab::Error);
    EXPECT_FALSE(fs::exists(root / "beside.rtf"));
}

// Where the folder's parent is open to others, the folder can be swapped for a link between
// being checked and being written into; a racer swaps it back and forth while we unpack.
TEST_F(Unpacking, AFolderSwappedForALinkWhileInUseIsNeverWrittenThrough)
{
    const fs::path target = root / "elsewhere";
    const fs::path decoy = root / "decoy";
    fs::create_directories(target);
    fs::create_directory_symlink(target, decoy);
    dir.make();
    std::atomic<bool> done = false;
    std::thread racer([&] {
        while (!done)
            ::renameat2(AT_FDCWD, dir.path().c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE);
    });
    for (int round = 0; round < 3000 && !fs::exists(target / "5.rtf"); ++round) {
        try {
            content::unpackSection(catalogue, dir, 2);
        } catch (const kitab::Error&) {
            // refused while the link stood in the folder's place
        }
    }
    done = true;
    racer.join();
    EXPECT_FALSE(fs::exists(target / "5.rtf"));
}

// Deleting goes through the folder as making does: whatever stands at the folder's path when the
// file is deleted, only the folder's own file goes.
TEST_F(Unpacking, RemovingDeletesTheFolderFileAndNothingThroughALinkInItsPlace)
{
    dir.make();
    content::unpackSection(catalogue, dir, 2);
    dir.remove(dir.scratchFile());
    EXPECT_FALSE(fs::exists(dir.scratchFile()));
    dir.remove(dir.scratchFile());  // already gone: nothing to report

    const fs::path target = root / "elsewhere";
    fs::create_directories(target);
    std::ofstream(target / "5.rtf") << "keep";
    std::ofstream(target / "1.htm") << "keep";
    std::ofstream(root / "beside.rtf") << "keep";
    dir.remove(root / "beside.rtf");
    dir.remove(dir.path() / ".." / "beside.rtf");
    EXPECT_EQ(readFile(root / "beside.rtf"), "keep") << "only a file of the folder itself";

    // The folder swapped for a link after its file was made, as a racer would.
    content::unpackSection(catalogue, dir, 2);
    fs::rename(dir.path(), root / "moved");
    fs::create_directory_symlink(target, dir.path());
    dir.remove(dir.scratchFile());
    dir.remove(dir.pageFile(1));
    EXPECT_EQ(readFile(target / "5.rtf"), "keep");
    EXPECT_EQ(readFile(target / "1.htm"), "keep");
    EXPECT_TRUE(fs::exists(root / "moved" / "5.rtf"));
}

// The temp folder a session names must be absolute: a relative one would follow the current
// folder, which may be anyone's.
TEST(WorkingFolder, IsAbsoluteWhateverTheEnvironmentSays)
{
    struct Case {
        const char* runtime;  // nullptr: unset
        const char* temp;
        std::string expected;
    };
    const std::string uid = std::to_string(::getuid());
    const Case cases[] = {
        {"/run/user/test", "/var/tmp", "/run/user/test/kitab"},
        {nullptr, "/var/tmp", "/var/tmp/kitab-" + uid},
        {"run", ".", "/tmp/kitab-" + uid},
        {"", "", "/tmp/kitab-" + uid},
    };
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
    const std::optional<std::string> runtime = saved("XDG_RUNTIME_DIR"), temp = saved("TMPDIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        put("XDG_RUNTIME_DIR", c.runtime);
        put("TMPDIR", c.temp);
        EXPECT_EQ(content::WorkingDir::forCurrentUser().path(), c.expected);
    }
    put("XDG_RUNTIME_DIR", runtime ? runtime->c_str() : nullptr);
    put("TMPDIR", temp ? temp->c_str() : nullptr);
}

// Points the working folder at the temp folder, as in a session without a runtime folder, for
// the life of the object.
class SessionWithoutRuntimeFolder {
public:
    explicit SessionWithoutRuntimeFolder(const fs::path& temp)
        : runtime_(saved("XDG_RUNTIME_DIR")), temp_(saved("TMPDIR"))
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", temp.c_str(), 1);
    }
    ~SessionWithoutRuntimeFolder()
    {
        put("XDG_RUNTIME_DIR", runtime_);
        put("TMPDIR", temp_);
    }
    SessionWithoutRuntimeFolder(const SessionWithoutRuntimeFolder&) = delete;
    SessionWithoutRuntimeFolder& operator=(const SessionWithoutRuntimeFolder&) = delete;

    // The folder's usual name in the temp folder.
    static std::string usualName() { return std::string(content::programName()) + "-" + std::to_string(::getuid()); }

private:
    static std::optional<std::string> saved(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void put(const char* name, const std::optional<std::string>& value)
    {
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    std::optional<std::string> runtime_, temp_;
};

constexpr uid_t kNobody = 65534;

// Any user can make the usual name in the shared temp folder first. The program then makes a
// folder of its own beside it, which every holder of the working folder follows, and which goes
// with the program; what the other user made is left alone.
TEST_F(Unpacking, ASquattedFolderInTheTempFolderGivesWayToAFreshPrivateOne)
{
    struct Squat {
        const char* what;
        bool needsRoot;
        std::function<void(const fs::path& at, const fs::path& elsewhere)> make;
        std::function<void(const fs::path& at, const fs::path& elsewhere)> leftAlone;
    };
    const Squat squats[] = {
        {"another user's folder", true,
         [](const fs::path& at, const fs::path&) {
             fs::create_directory(at);
             ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
         },
         [](const fs::path& at, const fs::path&) {
             struct stat st {};
             ASSERT_EQ(::stat(at.c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, kNobody);
             EXPECT_TRUE(fs::is_empty(at));
         }},
        {"a link to a folder elsewhere", false,
         [](const fs::path& at, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, at); },
         [](const fs::path& at, const fs::path& elsewhere) {
             EXPECT_TRUE(fs::is_symlink(at));
             EXPECT_TRUE(fs::is_empty(elsewhere));
         }},
        {"a folder open to others", false,
         [](const fs::path& at, const fs::path&) {
             fs::create_directory(at);
             fs::permissions(at, fs::perms(0755));
         },
         [](const fs::path& at, const fs::path&) { EXPECT_TRUE(fs::is_empty(at)); }},
        {"a file", false, [](const fs::path& at, const fs::path&) { std::ofstream(at) << "keep"; },
         [](const fs::path& at, const fs::path&) { EXPECT_EQ(readFile(at), "keep"); }},
    };
    int round = 0;
    for (const Squat& squat : squats) {
        SCOPED_TRACE(squat.what);
        if (squat.needsRoot && ::geteuid() != 0)
            continue;
        const fs::path temp = folder.folder("temp" + std::to_string(++round));
        const fs::path elsewhere = folder.folder("elsewhere" + std::to_string(round));
        const SessionWithoutRuntimeFolder session(temp);
        const fs::path usual = temp / SessionWithoutRuntimeFolder::usualName();
        squat.make(usual, elsewhere);

        fs::path fresh;
        {
            const content::WorkingDir work = content::WorkingDir::forCurrentUser();
            const content::WorkingDir copy = work;  // as each window holds its own
            ASSERT_EQ(work.path(), usual);
            content::unpackPage(catalogue, work, 1);  // makes the folder, as a page entry does
            fresh = work.path();
            EXPECT_EQ(fresh.parent_path(), temp);
            EXPECT_TRUE(fresh.filename().string().starts_with(usual.filename().string() + "-")) << fresh;
            EXPECT_TRUE(work.isSafe());
            EXPECT_EQ(readFile(fresh / "1.htm"), page);
            EXPECT_EQ(copy.path(), fresh) << "every holder follows the folder";
            copy.ensure();
            content::unpackSection(catalogue, copy, 2);
            EXPECT_EQ(readFile(fresh / "5.rtf"), shortSection);
        }
        EXPECT_FALSE(fs::exists(fresh)) << "the fresh folder goes with the last holder";
        squat.leftAlone(usual, elsewhere);
    }
}

// The usual folder, when it is ours, is used and kept; and the session's runtime folder is the
// user's alone, so a fault there is told, not gone round.
TEST_F(Unpacking, OnlyASquattedFolderInTheTempFolderIsGoneRound)
{
    const fs::path temp = folder.folder("temp");
    {
        const SessionWithoutRuntimeFolder session(temp);
        const fs::path usual = temp / SessionWithoutRuntimeFolder::usualName();
        {
            const content::WorkingDir work = content::WorkingDir::forCurrentUser();
            content::unpackPage(catalogue, work, 1);
            EXPECT_EQ(work.path(), usual);
        }
        EXPECT_TRUE(fs::exists(usual / "1.htm")) << "the usual folder stays, as always";
    }
    const fs::path runtime = folder.runtimeDir();  // the test's session's, as TestFolder sets it
    fs::create_directories(runtime);
    fs::create_directory_symlink(folder.folder("elsewhere"), runtime / content::programName());
    const content::WorkingDir work = content::WorkingDir::forCurrentUser();
    try {
        content::unpackPage(catalogue, work, 1);
        ADD_FAILURE() << "no error";
    } catch (const kitab::Error& e) {
        EXPECT_EQ(std::string(e.what()), format(message::kCannotCreateFileBecause, work.pageFile(1).string(),
                                                format(message::kFolderIsALink, work.path().string())));
    }
    EXPECT_EQ(work.path(), runtime / content::programName());
}

// Where no fresh folder can be made either (the temp folder's disk has no room left), the box
// says what is wrong with the usual one.
TEST_F(Unpacking, ASquattedFolderThatCannotBeGoneRoundIsToldWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder and a small disk need root";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const fs::path temp = folder.folder("temp");
    // Room for the file system's own folder and the squatter's, and not one more.
    if (::mount("tmpfs", temp.c_str(), "tmpfs", 0, "nr_inodes=2") != 0)
        GTEST_SKIP() << "cannot mount a small disk here";
    const SessionWithoutRuntimeFolder session(temp);
    const fs::path usual = temp / SessionWithoutRuntimeFolder::usualName();
    fs::create_directory(usual);
    ASSERT_EQ(::chown(usual.c_str(), kNobody, kNobody), 0);
    const content::WorkingDir work = content::WorkingDir::forCurrentUser();
    try {
        content::unpackSection(catalogue, work, 2);
        ADD_FAILURE() << "no error";
    } catch (const kitab::Error& e) {
        EXPECT_EQ(std::string(e.what()), format(message::kCannotCreateFileBecause, (usual / "5.rtf").string(),
                                                format(message::kFolderIsNotOurs, usual.string())));
    }
    ::umount2(temp.c_str(), MNT_DETACH);
}

// A write that stops half way (disk full, file size limit) leaves no part of a section behind.
TEST_F(Unpacking, AWriteThatFailsRemovesThePartialFile)
{
    dir.make();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        content::unpackSection(catalogue, dir, 1);
    } catch (const kitab::Error& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, format(message::kCannotWriteFileBecause, dir.scratchFile().string(), message::kFileSizeLimit));
    EXPECT_FALSE(fs::exists(dir.scratchFile()));
}

TEST_F(Unpacking, AFullDiskLeavesNoPartialFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // A mount namespace of our own: the small disk is seen by this test alone and goes with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const fs::path disk = root / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const content::WorkingDir full{disk / "work"};
    full.make();
    try {
        content::unpackSection(catalogue, full, 1);
        ADD_FAILURE() << "no error";
    } catch (const kitab::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  format(message::kCannotWriteFileBecause, full.scratchFile().string(), message::kDiskIsFull));
    }
    EXPECT_FALSE(fs::exists(full.scratchFile()));
    content::unpackSection(catalogue, full, 2);
    EXPECT_EQ(readFile(full.scratchFile()), shortSection) << "a section that fits still unpacks";
    ::umount2(disk.c_str(), MNT_DETACH);
}

// What a view or tool is handed to read whole: anything but a regular file within the limit is
// refused up front, so a folder, a device or a pipe is an error rather than a crash or a hang.
TEST(ReadingADocument, OnlyARegularFileWithinTheLimitIsRead)
{
    const TestFolder folder;
    const fs::path& root = folder.path();
    std::ofstream(root / "at-limit") << "0123456789";
    std::ofstream(root / "over-limit") << "0123456789!";
    std::ofstream(root / "empty");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string error;  // empty: read whole
    };
    const Case cases[] = {
        {root / "at-limit", ""},
        {root / "empty", ""},
        {root / "over-limit", format(message::kFileTooLarge, (root / "over-limit").string(), "10 bytes")},
        {root, format(message::kNotARegularFile, root.string())},
        {"/dev/zero", format(message::kNotARegularFile, "/dev/zero")},
        {root / "pipe", format(message::kNotARegularFile, (root / "pipe").string())},
        {root / "missing", format(message::kCannotOpenFile, (root / "missing").string())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            const std::string bytes = text::readDocument(c.path, 10);
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(bytes, readFile(c.path));
        } catch (const kitab::Error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
    // The stated limit itself, on a file that takes no room.
    const fs::path huge = root / "huge";
    std::ofstream(huge).close();
    fs::resize_file(huge, text::kMaxDocumentSize + 1);
    EXPECT_THROW(text::readDocument(huge), kitab::Error);
}

TEST(Catalogue, FindsByTypeAndNameIgnoringCase)
{
    const std::string bytes = "x";
    const content::Resource table[] = {resource("RTF", "TRIAL1", bytes), resource("JPG", "TRIAL1", bytes)};
    const content::Catalogue catalogue{table};
    EXPECT_EQ(&catalogue.find("rtf", "trial1"), &table[0]);
    EXPECT_EQ(&catalogue.find("Jpg", "Trial1"), &table[1]);
    EXPECT_FALSE(catalogue.contains("htm", "trial1"));
    EXPECT_FALSE(catalogue.contains("rtf", "trial"));
}

TEST(EmbeddedBook, HoldsTheFiveSectionsAsLevelNineZlibStreamsAndThePagesAsTheyAre)
{
    const content::Catalogue catalogue{content::embeddedResources()};
    for (int n = 1; n <= content::kSectionCount; ++n) {
        const content::Resource& section = catalogue.find("rtf", "trial" + std::to_string(n));
        ASSERT_GE(section.size, 2u);
        EXPECT_EQ(section.data[0], 0x78);
        EXPECT_EQ(section.data[1], 0xDA);
        std::string text(4096, '\0');
        content::Inflater inflater({section.data, section.size});
        text.resize(inflater.read({reinterpret_cast<unsigned char*>(text.data()), text.size()}));
        EXPECT_EQ(text.rfind("{\\rtf1\\ansi\\ansicpg1256", 0), 0u) << "section " << n;
        EXPECT_NE(text.find("\\fcharset178 Simplified Arabic"), std::string::npos);
    }
    for (int k = 1; k <= content::pageCount(); ++k) {
        const content::Resource& page = catalogue.find("htm", "first" + std::to_string(k));
        const std::string html(reinterpret_cast<const char*>(page.data), page.size);
        EXPECT_EQ(html, readFile(std::string(KITAB_SOURCE_DIR) + "/assets/pages/first" + std::to_string(k) + ".htm"));
        EXPECT_NE(html.find("windows-1256"), std::string::npos);
    }
    EXPECT_EQ(content::listTitle(1), "مقدمة");
    EXPECT_EQ(content::searchTitle(1), "المقدمة");
    EXPECT_EQ(content::searchTitle(3), content::listTitle(3));
}

// The build makes the sections from their sources and paints the pictures from the book's
// description; what it embeds must be, byte for byte, the committed sections, pages and pictures
// that the program has always carried.
TEST(EmbeddedBook, IsByteForByteTheCommittedSectionsPagesAndPictures)
{
    const fs::path assets = fs::path(KITAB_SOURCE_DIR) / "assets";
    struct Reference {
        const char* type;
        std::string name;
        fs::path file;
        bool deflated;
    };
    std::vector<Reference> references;
    for (const std::string picture : {"splash", "main", "book", "search", "page"}) {
        references.push_back({"JPG", picture, assets / "pictures" / (picture + ".jpg"), false});
        references.push_back({"JPG", picture + "@2x", assets / "pictures" / (picture + "@2x.jpg"), false});
    }
    for (const std::string icon : {"icon", "icon-256"})
        references.push_back({"PNG", icon, assets / "pictures" / (icon + ".png"), false});
    for (int n = 1; n <= content::kSectionCount; ++n)
        references.push_back(
            {"RTF", "trial" + std::to_string(n), assets / "book" / ("trial" + std::to_string(n) + ".rtf"), true});
    for (int k = 1; k <= content::pageCount(); ++k)
        references.push_back(
            {"HTM", "first" + std::to_string(k), assets / "pages" / ("first" + std::to_string(k) + ".htm"), false});

    const content::Catalogue catalogue{content::embeddedResources()};
    EXPECT_EQ(content::embeddedResources().size(), references.size());
    for (const Reference& reference : references) {
        SCOPED_TRACE(reference.file.string());
        ASSERT_TRUE(catalogue.contains(reference.type, reference.name));
        const content::Resource& embedded = catalogue.find(reference.type, reference.name);
        const std::string committed = readFile(reference.file);
        ASSERT_FALSE(committed.empty());
        const std::string bytes(reinterpret_cast<const char*>(embedded.data), embedded.size);
        // After a deliberate change to a source or to the painting, the references are remade
        // with `python3 tools/mkbook/mkbook.py` and `build/tools/artwork/artwork assets/book.toml
        // assets/pictures`.
        EXPECT_TRUE(bytes == (reference.deflated ? compress(committed) : committed))
            << "the build embeds other bytes than the committed file";
    }
}

}  // namespace
