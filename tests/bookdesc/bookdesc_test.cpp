#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "bookdesc/bookdesc.h"
#include "bookdesc/nesting.h"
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

// A small, valid description with one page, its fifth source in a folder beside its own that it
// names as an outside folder; each case below breaks one thing in it.
const std::string kValid = [] {
    std::string text = kSmallBookDescription;
    for (const auto& [from, to] : {std::pair{"s/5.txt", "../elsewhere/5.txt"}, {"p/page.htm", "p/one.htm"}})
        text.replace(text.find(from), std::string_view(from).size(), to);
    return text + "\n[outside]\nfolders = [\"../elsewhere\"]\n";
}();

std::string dotted(int parts)
{
    std::string key = "k";
    for (int i = 1; i < parts; ++i)
        key += ".k";
    return key;
}

// The description lives in book/, with elsewhere/ beside it.
class Description : public ::testing::Test {
protected:
    fs::path write(const std::string& text)
    {
        fs::create_directories(folder_ / "elsewhere");
        const fs::path file = folder_.folder("book") / "book.toml";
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
        Broken{"SyntaxError", replaced(kValid, "title = \"العنوان\"", "title = \"العنوان"), "", 10},
        // What the parser would have run off the stack on.
        Broken{"HeaderOfFiftyThousandParts", replaced(kValid, "[menu]", "[" + dotted(50000) + "]\n[menu]"),
               "keys and values nested more than 64 deep", 43},
        // A source or page outside the description's folder, unless it says so.
        Broken{"SourceByAbsolutePath", replaced(kValid, "\"s/1.txt\"", "\"/etc/passwd\""),
               "\"source\" names /etc/passwd, which is outside the description's folder", 18},
        Broken{"SourceClimbingOut", replaced(kValid, "\"s/2.txt\"", "\"../../../../etc/shadow\""),
               "\"source\" names ../../../../etc/shadow, which is outside", 23},
        Broken{"SourceClimbingOutThroughItsOwnFolder", replaced(kValid, "\"s/3.txt\"", "\"s/../../x/3.txt\""),
               "\"source\" names s/../../x/3.txt, which is outside", 28},
        Broken{"PageOutside", replaced(kValid, "\"p/one.htm\"", "\"../p/one.htm\""),
               "\"file\" names ../p/one.htm, which is outside", 41},
        Broken{"OutsideFolderThatIsNoFolder",
               replaced(kValid, "\"../elsewhere\"]", "\"../elsewhere\", \"../nowhere\"]"),
               "the outside folder \"../nowhere\" is not a folder", 47},
        Broken{"MaintainerWithoutAddress", kValid + "\n[package]\nmaintainer = \"Dar al-Hibr\"\n",
               "\"maintainer\" must be a name and an address", 50},
        Broken{"HomepageNotHttps", kValid + "\n[package]\nhomepage = \"http://hibr.example.net\"\n",
               "\"homepage\" must be an https:// address", 50},
        Broken{"ScreenshotWithoutItsArabicCaption",
               kValid +
                   "\n[package]\nscreenshots = [{ image = \"https://hibr.example.net/a.png\", caption_en = \"A\" }]\n",
               "missing key \"caption_ar\"", 50}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Description, RefusesALinkInItsFolderToAFileOutsideIt)
{
    const fs::path file = write(kValid);
    fs::create_directories(file.parent_path() / "s");
    fs::create_symlink("/etc/passwd", file.parent_path() / "s" / "1.txt");
    try {
        bookdesc::load(file);
        FAIL() << "loaded";
    } catch (const bookdesc::Error& e) {
        EXPECT_EQ(std::string(e.what()), file.string() +
                                             ":18: \"source\" names s/1.txt, which is outside the description's "
                                             "folder; list its folder under [outside] folders to take it from there");
    }
}

TEST_F(Description, TakesAFileOutsideItsFolderFromAFolderItNames)
{
    std::string text = replaced(kValid, "\"s/1.txt\"", "\"/etc/passwd\"");
    text = replaced(text, "folders = [\"../elsewhere\"]", "folders = [\"../elsewhere\", \"/etc\"]");
    const bookdesc::Description d = bookdesc::load(write(text));
    EXPECT_EQ(d.sections[0].source.path, fs::path("/etc/passwd"));
}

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

struct Nesting {
    const char* what;
    std::string text;
    int line;  // 0: within bounds
};

void PrintTo(const Nesting& nesting, std::ostream* out)
{
    *out << nesting.what;
}

std::string nested(int depth, const std::string& open, const std::string& close)
{
    std::string value;
    for (int i = 0; i < depth; ++i)
        value += open;
    value += "1";
    for (int i = 0; i < depth; ++i)
        value += close;
    return value;
}

std::string manyKeys(int count)
{
    std::string text = "[t]\n";
    for (int i = 0; i < count; ++i)
        text += "k" + std::to_string(i) + " = 1\n";
    return text;
}

class DescriptionNesting : public ::testing::TestWithParam<Nesting> {};

TEST_P(DescriptionNesting, IsBoundedAtTheLineItGoesTooDeep)
{
    const Nesting& nesting = GetParam();
    if (nesting.line == 0) {
        EXPECT_NO_THROW(bookdesc::checkNesting(nesting.text, "book.toml"));
        return;
    }
    try {
        bookdesc::checkNesting(nesting.text, "book.toml");
        FAIL() << "passed";
    } catch (const bookdesc::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("book.toml:" + std::to_string(nesting.line) + ": ", 0), 0u) << e.what();
    }
}

// Dots, brackets and quotes inside strings and comments are no nesting.
const std::string kStrings = "[a]\n'x.y.z' = \"[[{{.\\\".\"\nb = '''\n" + dotted(200) +
                             "\n[[[\n'''\nc = \"\"\"q\"\"\"\"\" # " + dotted(200) + "\n\"" + dotted(100) +
                             "\" = [1.5, 2.5, {x.y = \"]}\"}]\nd = \"\"\"\n" + nested(100, "[", "]") + "\\\n\"\"\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionNesting,
    ::testing::Values(Nesting{"DotsAndBracketsInsideStrings", kStrings, 0},
                      Nesting{"StringsThenTooDeep", kStrings + "e = " + nested(100, "[", "]"), 12},
                      Nesting{"AsDeepAsAllowed", "[" + dotted(32) + "]\n" + dotted(32) + " = 1\n", 0},
                      Nesting{"ArraysAsDeepAsAllowed", "a = " + nested(bookdesc::kMaxNesting - 1, "[", "]") + "\n", 0},
                      Nesting{"AsManyKeysAsAllowed", manyKeys(bookdesc::kMaxKeys - 1), 0},
                      Nesting{"HeaderTooDeep", "a = 1\n\n[" + dotted(50000) + "]\n", 3},
                      Nesting{"KeyTooDeepUnderATable", "[" + dotted(40) + "]\n\n\n" + dotted(40) + " = 1\n", 4},
                      Nesting{"ArraysTooDeep", "a = 1\nb = " + nested(100000, "[", "]") + "\n", 2},
                      Nesting{"ArrayOverLinesTooDeep", "b = [\n" + nested(100, "[\n", "]\n") + "]\n", 64},
                      Nesting{"InlineTablesTooDeep", "x = 1\na = " + nested(1000, "{b = ", "}") + "\n", 2},
                      Nesting{"TooManyKeys", manyKeys(bookdesc::kMaxKeys + 5), bookdesc::kMaxKeys + 1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
