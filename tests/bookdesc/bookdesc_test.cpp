#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "bookdesc/bookdesc.h"
#include "small_book.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// A small, valid description with one page, its fifth source outside its folder; each case below
// breaks one thing in it.
const std::string kValid = [] {
    std::string text = kSmallBookDescription;
    for (const auto& [from, to] : {std::pair{"s/5.txt", "../elsewhere/5.txt"}, {"p/page.htm", "p/one.htm"}})
        text.replace(text.find(from), std::string_view(from).size(), to);
    return text;
}();

class Description : public ::testing::Test {
protected:
    fs::path write(const std::string& text)
    {
        const fs::path file = folder_ / "book.toml";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    TestFolder folder_;
};

TEST_F(Description, KeepsEveryValueWithItsLineAndResolvesPathsBesideTheFile)
{
    const fs::path file = write(kValid);
    const bookdesc::Description d = bookdesc::load(file);

    EXPECT_EQ(d.program.name.value, "kutub");
    EXPECT_EQ(d.program.name.line, 2);
    EXPECT_EQ(d.program.desktopId.value, "org.example.kutub");
    EXPECT_EQ(d.program.commentEn.line, 7);
    EXPECT_EQ(d.book.title.value, "العنوان");
    EXPECT_EQ(d.book.publisher.line, 13);

    ASSERT_EQ(d.sections.size(), bookdesc::kSectionCount);
    EXPECT_EQ(d.sections[0].line, 15);
    EXPECT_EQ(d.sections[0].listTitle.value, "تمهيد");
    EXPECT_EQ(d.sections[0].searchTitle.value, "التمهيد");
    EXPECT_EQ(d.sections[0].searchTitle.line, 17);
    EXPECT_EQ(d.sections[0].source.path, file.parent_path() / "s" / "1.txt");
    EXPECT_EQ(d.sections[0].source.line, 18);
    EXPECT_EQ(d.sections[4].source.path, (file.parent_path() / ".." / "elsewhere" / "5.txt").lexically_normal());

    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].file.path, file.parent_path() / "p" / "one.htm");
    EXPECT_EQ(d.pages[0].line, 40);
    EXPECT_EQ(d.menu.line, 43);
    ASSERT_EQ(d.menu.entries.size(), 3u);
    EXPECT_EQ(d.menu.entries[2].value, "عن المؤلف");
    EXPECT_EQ(d.menu.entries[2].line, 44);
}

TEST(ShippedDescription, DescribesFiveSectionsThreePagesAndFiveEntriesThatExist)
{
    const bookdesc::Description d = bookdesc::load(fs::path(KITAB_SOURCE_DIR) / "assets" / "book.toml");
    EXPECT_EQ(d.program.desktopId.value, "org.kitab.kitab");
    EXPECT_EQ(d.sections[0].listTitle.value, "مقدمة");
    EXPECT_EQ(d.sections[0].searchTitle.value, "المقدمة");
    EXPECT_EQ(d.pages.size(), 3u);
    EXPECT_EQ(d.menu.entries.size(), 5u);
    for (const bookdesc::Section& section : d.sections)
        EXPECT_TRUE(fs::is_regular_file(section.source.path)) << section.source.path;
    for (const bookdesc::Page& page : d.pages)
        EXPECT_TRUE(fs::is_regular_file(page.file.path)) << page.file.path;
}

struct Broken {
    const char* what;
    std::string text;
    std::string cause;  // the message after "<file>:<line>: "
    int line;
};

void PrintTo(const Broken& broken, std::ostream* out)
{
    *out << broken.what;
}

class BrokenDescription : public Description, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenDescription, IsRefusedNamingTheFileTheLineAndTheCause)
{
    const Broken& broken = GetParam();
    const fs::path file = write(broken.text);
    try {
        bookdesc::load(file);
        FAIL() << "loaded";
    } catch (const bookdesc::Error& e) {
        const std::string expected = file.string() + ":" + std::to_string(broken.line) + ": ";
        const std::string message = e.what();
        EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
        EXPECT_NE(message.find(broken.cause), std::string::npos) << message;
    }
}

const std::string kSixthSection = "\n[[section]]\nlist_title = \"x\"\nsearch_title = \"x\"\nsource = \"x\"\n";
const std::string kPage = "\n[[page]]\nfile = \"p/two.htm\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDescription,
    ::testing::Values(
        Broken{"MissingKey", replaced(kValid, "author = \"المؤلف\"\n", ""), "missing key \"author\"", 9},
        Broken{"MissingTable", replaced(kValid, "[book]", "[books]"), "missing table [book]", 1},
        Broken{"NotAString", replaced(kValid, "name_en = \"Kutub\"", "name_en = 7"), "\"name_en\" must be a string", 5},
        Broken{"EmptyTitle", replaced(kValid, "list_title = \"الأول\"", "list_title = \"\""),
               "\"list_title\" must not be empty", 21},
        Broken{"ProgramNotATable", replaced(kValid, "[program]", "program = 1\n[programme]"),
               "\"program\" must be a table", 1},
        Broken{"FourSections",
               replaced(kValid, "[[section]]\nlist_title = \"الرابع\"", "[[xsection]]\nlist_title = \"الرابع\""),
               "4 [[section]] tables, expected 5", 15},
        Broken{"SixSections", kValid + kSixthSection, "6 [[section]] tables, expected 5", 15},
        Broken{"NoPage", replaced(kValid, "[[page]]", "[[pages]]"), "missing [[page]] tables", 1},
        Broken{"FourPages", kValid + kPage + kPage + kPage, "4 [[page]] tables, expected 1 to 3", 40},
        Broken{"EntryWithoutItsPage", replaced(kValid, ", \"عن المؤلف\"", ""),
               "2 entries (the contents, the search and one per page), expected 3", 44},
        Broken{"PageWithoutItsEntry", kValid + kPage,
               "3 entries (the contents, the search and one per page), expected 4", 44},
        Broken{"EntryNotAString", replaced(kValid, "\"بحث\"", "2"), "an entry must be a string", 44},
        Broken{"NameWithASlash", replaced(kValid, "name = \"kutub\"", "name = \"../kutub\""), "\"name\" may hold only",
               2},
        Broken{"DesktopIdOfOnePart", replaced(kValid, "\"org.example.kutub\"", "\"kutub\""),
               "\"desktop_id\" must be a reverse-DNS name", 3},
        Broken{"SyntaxError", replaced(kValid, "title = \"العنوان\"", "title = \"العنوان"), "", 10}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Description, ThatIsMissingIsRefusedNamingTheFile)
{
    const fs::path file = folder_ / "absent.toml";
    try {
        bookdesc::load(file);
        FAIL() << "loaded";
    } catch (const bookdesc::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
    }
}

}  // namespace
