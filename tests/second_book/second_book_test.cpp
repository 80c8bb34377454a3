// The program linked with the second book, on the offscreen platform: the book's own words reach
// the windows, and a book of one page has a menu of three entries, for the pointer and the keys
// alike.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main.h"
#include "app/program.h"
#include "book/book.h"
#include "content/identity.h"
#include "content/resources.h"
#include "content/titles.h"
#include "content/workdir.h"
#include "test_folder.h"
#include "ui/listbox.h"

namespace {

// The list and search titles of a section are separate texts: section 1 has the article only in
// its search title. The single page is checked from both sides, as the count and as the resource
// that exists next to the one that doesn't.
TEST(SecondBook, ItsTitlesAndNamesAreItsOwn)
{
    EXPECT_EQ(content::programName(), "daftar");
    EXPECT_EQ(content::desktopId(), "org.kitab.daftar");
    EXPECT_EQ(content::bookTitle(), "دفتر الحبر");
    EXPECT_EQ(content::englishTitle(), "");
    EXPECT_EQ(content::listTitle(1), "تمهيد");
    EXPECT_EQ(content::searchTitle(1), "التمهيد");
    EXPECT_EQ(content::listTitle(5), "خاتمة");
    EXPECT_EQ(content::searchTitle(5), "الخاتمة");
    EXPECT_EQ(content::pageCount(), 1);
    const content::Catalogue catalogue{content::embeddedResources()};
    EXPECT_TRUE(catalogue.contains("htm", "first1"));
    EXPECT_FALSE(catalogue.contains("htm", "first2"));
}

// The order of the members matters: program is built from catalogue and workdir, and menu is a
// reference into program, so it comes last.
struct OnePageMenu : testing::Test {
    TestFolder folder;
    content::Catalogue catalogue{content::embeddedResources()};
    content::WorkingDir workdir{folder / "work"};
    Program program{catalogue, workdir};
    Tmainf& menu = program.forms().mainf();

    // The menu has to be the active window before keys are sent to it.
    void SetUp() override
    {
        menu.show();
        QApplication::setActiveWindow(&menu);
    }
    void press(Qt::Key key) { QTest::keyClick(menu.windowHandle(), key); }
};

// Label6 is the third and last entry of this menu. Label7 and Label8 are null here, so code that
// walks the labels must allow for that or use entries().
TEST_F(OnePageMenu, HasThreeEntriesNamedByTheBookAndNoAreasWhereTheOthersWouldBe)
{
    const std::vector<ui::HotArea*> entries = menu.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->accessibleName(), "الفهرس");
    EXPECT_EQ(entries[2]->accessibleName(), "عن المؤلف");
    EXPECT_EQ(menu.Label6, entries[2]);
    EXPECT_EQ(menu.Label7, nullptr);
    EXPECT_EQ(menu.Label8, nullptr);
}

// The steps form one walk, each starting from the highlight the step before left. Down from the
// last entry goes to Label11, Label10 and then Label4, and Up returns to Label10. The key 4 names
// no entry in a menu of three, so the highlight stays on Label10.
TEST_F(OnePageMenu, KeysMoveOverItsThreeEntriesTheExitAndTheMinimiseButtonOnly)
{
    const struct {
        Qt::Key key;
        ui::HotArea* expected;
    } steps[] = {
        {Qt::Key_End, menu.Label6},  {Qt::Key_Down, menu.Label11}, {Qt::Key_Down, menu.Label10},
        {Qt::Key_Down, menu.Label4}, {Qt::Key_Up, menu.Label10},   {Qt::Key_4, menu.Label10},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(menu.highlighted(), step.expected) << "key " << std::hex << step.key;
    }
}

// The list counts from 0 and the titles from 1, so text(4) is the title that listTitle(5) gives.
// The book window's list is filled without the window being shown.
TEST(SecondBookWindow, ListsTheBooksSectionTitles)
{
    TestFolder folder;
    const content::Catalogue catalogue{content::embeddedResources()};
    Program program{catalogue, content::WorkingDir(folder / "work")};
    const ui::ListBox& list = *program.forms().bookf().ListBox1;
    ASSERT_EQ(list.count(), content::kSectionCount);
    EXPECT_EQ(list.text(1), "الباب الأول: القلم");
    EXPECT_EQ(list.text(4), "خاتمة");
}

}  // namespace
