#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "content/error.h"
#include "content/inflater.h"
#include "content/resources.h"
#include "content/titles.h"
#include "content/unpack.h"
#include "content/workdir.h"
#include "test_folder.h"

namespace fs = std::filesystem;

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
        resource("RTF", "TRIAL1", longZ),     resource("RTF", "TRIAL2", shortZ),
        resource("RTF", "TRIAL3", damagedZ),  resource("RTF", "TRIAL4", truncatedZ),
        resource("HTM", "FIRST1", page),      resource("HTM", "FIRST2", ""),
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
    for (const Case& c : {Case{3, "zlib: "}, Case{4, "zlib: "}, Case{5, "Resource trial5 not found"}}) {
        SCOPED_TRACE(c.section);
        try {
            content::unpackSection(catalogue, dir, c.section);
            ADD_FAILURE() << "no error";
        } catch (const kitab::Error& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.text.size()), c.text);
        }
    }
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
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + impossible.scratchFile().string());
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

TEST(WorkingFolder, IsKitabInTheSessionsRuntimeFolderElseAFolderOfTheUsersInTheTempFolder)
{
    const TestFolder folder;  // sets a runtime folder of its own, and puts the old one back
    EXPECT_EQ(content::WorkingDir::forCurrentUser().path(), folder.runtimeDir() / "kitab");
    const fs::path fallback = fs::temp_directory_path() / ("kitab-" + std::to_string(::getuid()));
    for (const char* runtime : {"", "relative/runtime"}) {
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        EXPECT_EQ(content::WorkingDir::forCurrentUser().path(), fallback) << '"' << runtime << '"';
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(content::WorkingDir::forCurrentUser().path(), fallback);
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
    for (int k = 1; k <= 3; ++k) {
        const content::Resource& page = catalogue.find("htm", "first" + std::to_string(k));
        const std::string html(reinterpret_cast<const char*>(page.data), page.size);
        EXPECT_EQ(html, readFile(std::string(KITAB_SOURCE_DIR) + "/assets/pages/first" + std::to_string(k) + ".htm"));
        EXPECT_NE(html.find("windows-1256"), std::string::npos);
    }
    EXPECT_EQ(content::listTitle(1), "مقدمة");
    EXPECT_EQ(content::searchTitle(1), "المقدمة");
    EXPECT_EQ(content::searchTitle(3), content::listTitle(3));
}

}  // namespace
