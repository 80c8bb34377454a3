// Resource and charset names under the Turkish locale, where 'I' folds to the dotless 'ı', so
// the C library's byte-wise tolower leaves it as it is: the names must still match as ASCII.
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "rtf/codepage.h"

namespace {

// The locale comes from LOCPATH, where the test fixture compiled it.
struct TurkishLocale : testing::Test {
    std::string before = std::setlocale(LC_ALL, nullptr);

    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr)
            << "no tr_TR.UTF-8 locale; LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "");
        // Without this the test would show nothing. (Not "== 'I'": the compiler takes tolower
        // never to give a capital and folds that comparison to false.)
        ASSERT_NE(std::tolower('I'), 'i') << "the locale folds I as ASCII does";
    }
    void TearDown() override { std::setlocale(LC_ALL, before.c_str()); }
};

TEST_F(TurkishLocale, ResourcesAreFoundByTheirLowerCaseNames)
{
    static const unsigned char bytes[] = {1};
    const content::Resource table[] = {
        {"JPG", "MAIN", bytes, 1},
        {"RTF", "TRIAL1", bytes, 1},
        {"HTM", "FIRST3", bytes, 1},
    };
    const content::Catalogue catalogue(table);
    for (const auto& [type, name] : {std::pair{"jpg", "main"}, {"rtf", "trial1"}, {"htm", "first3"}, {"JPG", "Main"}})
        EXPECT_TRUE(catalogue.contains(type, name)) << type << ' ' << name;
    EXPECT_EQ(catalogue.find("jpg", "main").name, std::string("MAIN"));
    // Dotless and dotted i are other letters, not another case of an ASCII one.
    EXPECT_FALSE(catalogue.contains("jpg", "ma\u0131n"));
    EXPECT_FALSE(catalogue.contains("jpg", "MA\u0130N"));
}

TEST_F(TurkishLocale, CharsetNamesInCapitalsAreKnown)
{
    const struct {
        const char* name;
        int codePage;
    } cases[] = {
        {"WINDOWS-1256", 1256}, {"ISO-8859-6", 28596}, {"UTF-8", rtf::kUtf8CodePage},
        {"ASCII", 20127},       {"ARABIC", 28596},     {"MACINTOSH", 10000},
        {"IBM437", 437},        {"LATIN1", 28591},     {"X-MAC-ROMAN", 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtf::codePageByName(c.name), c.codePage) << c.name;
}

}  // namespace
