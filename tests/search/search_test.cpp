// The search window and opening its hits, on the offscreen platform over a small book.
#include <filesystem>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "book/book.h"
#include "content/shape.h"
#include "content/unpack.h"
#include "error/messages.h"
#include "fixture_book.h"
#include "message_boxes.h"
#include "search/search.h"
#include "test_folder.h"
#include "text/readfile.h"
#include "ui/application.h"

namespace fs = std::filesystem;

namespace {

const QString kNoResults = QString::fromUtf8(kitab::message::kNoResults);
// Stands between the term and the section's title in a result line; the tests split lines at the
// same 21 spaces.
const QString kGap(21, u' ');

// Called with a parenthesis, this is an ordinary function; u8 set directly before a quote would be
// the language's literal prefix.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Members are built in the order written and destroyed in reverse, so what the windows are given
// (app, catalogue, workdir, and bookf for searchf) must stay declared before them. Each inner list
// is one section and each string one paragraph. The expected positions in the tests are counted
// from these texts, so changing a word here moves them.
struct SearchWindow : testing::Test {
    FixtureBook book{{
        QStringList{u8("مقدمة فيها سفينة"), u8("ثم سفينة أخرى")},
        QStringList{u8("فضل القراءة"), u8("ههههه")},
        QStringList{u8("كيف نقرأ: قارب أول"), u8("ثم قارب ثان")},
        QStringList{u8("آداب صحبة الكتاب وسفينة واحدة")},
        QStringList{QString(u8("ط ")).repeated(1200)},
    }};
    TestFolder folder;
    const fs::path root = folder / "work";
    content::WorkingDir workdir{root};
    ui::Application app;
    MessageBoxes boxes;
    Tbookf bookf{app, book.catalogue(), workdir};
    Tsearchf searchf{app, book.catalogue(), workdir, bookf};

    // The book window is handed the address of the search window's current hit, so it reads what a
    // double click stored there. It isn't shown, which lets tests check that opening a hit is what
    // shows it. The search window is made active because key and focus checks depend on that.
    void SetUp() override
    {
        bookf.readHitFrom(&searchf.currentHit);
        searchf.show();
        QApplication::setActiveWindow(&searchf);
    }

    // Types nothing: the term is set directly, and Enter is then sent to the window, not to the
    // box, so it takes the route a real key press would.
    void search(const QString& term)
    {
        searchf.Edit1->setText(term);
        searchf.Edit1->setFocus();
        QTest::keyClick(searchf.windowHandle(), Qt::Key_Return);
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < searchf.ListBox1->count(); ++i)
            out << searchf.ListBox1->text(i);
        return out;
    }
    // Rows count from 0, while searchf.hit() counts from 1. Scrolling comes first because
    // visualRect() is in viewport coordinates: without it the centre of row 999 would lie outside
    // the viewport and the click would miss.
    void openLine(int row)
    {
        ui::ListBox* list = searchf.ListBox1;
        list->scrollTo(list->model()->index(row, 0));
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // Lets events queued by the double click run before the caller looks at the windows.
        QCoreApplication::processEvents();
    }
};

// Covers a term found twice in one section, once in another, and inside a longer word, where a
// one-letter prefix stands before it.
TEST_F(SearchWindow, ListsEveryOccurrenceInBookOrderBackedByTheHitTable)
{
    search(u8("سفينة"));
    const QString intro = u8("المقدمة"), chapter3 = u8("الفصل الثالث: آداب صحبة الكتاب");
    EXPECT_EQ(lines(),
              (QStringList{u8("سفينة") + kGap + intro, u8("سفينة") + kGap + intro, u8("سفينة") + kGap + chapter3}));
    struct Hit {
        int start, length, section;
        QString title;
    };
    // Positions count characters from the section's start, with each paragraph break as one. In
    // section 1 the first paragraph has 16 characters, so its break is 16, the second paragraph
    // starts at 17, and the term after a two-letter word and a space is at 20.
    const Hit expected[] = {{11, 5, 1, intro}, {20, 5, 1, intro}, {18, 5, 4, chapter3}};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(searchf.hit(i).start, expected[i - 1].start);
        EXPECT_EQ(searchf.hit(i).length, expected[i - 1].length);
        EXPECT_EQ(searchf.hit(i).section, expected[i - 1].section);
        EXPECT_EQ(searchf.hit(i).title, expected[i - 1].title);
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(text::readDocument(workdir.scratchFile()),
              content::inflateSection(book.catalogue(), content::kSectionCount))
        << "the scratch file is left holding the last section read";
    EXPECT_FALSE(searchf.RichEdit1->isVisible());
    // 1200 repeats of two characters make 2400, and the paragraph break adds one.
    EXPECT_EQ(searchf.RichEdit1->textLength(), 2401) << "the buffer is left holding section 5";
}

// The first paragraph of section 2 has 11 characters and a break, so the five letters fill 12 to
// 16. A match at 12 continues the search at 14, not 13, and the letter left at 16 is too short for
// a third.
TEST_F(SearchWindow, AnOccurrenceIsSkippedWholeSoOccurrencesDoNotOverlap)
{
    search(u8("هه"));
    ASSERT_EQ(searchf.ListBox1->count(), 2) << "five letters hold two occurrences of two";
    EXPECT_EQ(searchf.hit(1).start, 12);
    EXPECT_EQ(searchf.hit(2).start, 14);
    EXPECT_EQ(searchf.hit(2).section, 2);
}

TEST_F(SearchWindow, NothingFoundClearsTheLinesAndSaysSo)
{
    struct Case {
        const char* what;
        QString term;
    };
    // Each case starts from a search with three lines, so a count of 0 afterwards proves the list
    // was cleared and not merely empty from the start. The box texts are emptied in between, so
    // the one message left belongs to the failed search.
    for (const Case& c :
         {Case{"no occurrence", u8("غواصة")}, Case{"empty term", QString()}, Case{"other case of a letter", "X"}}) {
        SCOPED_TRACE(c.what);
        search(u8("سفينة"));
        ASSERT_EQ(searchf.ListBox1->count(), 3);
        boxes.texts.clear();
        search(c.term);
        EXPECT_EQ(searchf.ListBox1->count(), 0);
        EXPECT_EQ(boxes.texts, QStringList{kNoResults});
        // A screen reader is told the message as the alert's description when the box shows.
        EXPECT_EQ(boxes.roles.back(), QAccessible::AlertMessage);
        EXPECT_EQ(boxes.descriptions.back(), kNoResults);
    }
}

// Each result line tells a screen reader which hit it is, where, and the words around it, while
// its visible text stays the term and the section's title.
TEST_F(SearchWindow, EachResultLineReadsItsNumberItsSectionAndItsWords)
{
    search(u8("سفينة"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(searchf.ListBox1);
    ASSERT_NE(list, nullptr);
    // The list's accessible children are its lines, one for each hit, in the same order as the
    // rows.
    ASSERT_EQ(list->childCount(), 3);
    const struct {
        const char* name;
        const char* description;
    } expected[] = {
        {"1 من 3، المقدمة", "مقدمة فيها سفينة"},
        {"2 من 3، المقدمة", "ثم سفينة أخرى"},
        {"3 من 3، ", "آداب صحبة الكتاب وسفينة واحدة"},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface* line = list->child(row);
        EXPECT_EQ(line->role(), QAccessible::ListItem);
        // A line's name ends with its section's title, as the line does.
        const QString title = searchf.ListBox1->text(row).section(QString(21, u' '), 1);
        // The expected name of the third row stops after the comma; the title taken from the
        // visible line completes it.
        EXPECT_EQ(line->text(QAccessible::Name), u8(expected[row].name) + (row == 2 ? title : QString()));
        EXPECT_EQ(line->text(QAccessible::Description), u8(expected[row].description));
        EXPECT_TRUE(searchf.ListBox1->text(row).startsWith(u8("سفينة") + QString(21, u' ')))
            << "the line on the screen is as it was";
    }
    EXPECT_TRUE(list->text(QAccessible::Description).isEmpty()) << "no cap reached";

    // The text holds 1200 occurrences and the table takes 1000, so this search reaches the cap and
    // the list's own description must say so.
    search(u8("ط"));
    EXPECT_EQ(list->childCount(), Tsearchf::kHitTableSize);
    EXPECT_EQ(list->child(999)->text(QAccessible::Name),
              u8("1000 من 1000، ") + searchf.ListBox1->text(999).section(QString(21, u' '), 1));
    // The paragraph is 2400 characters long, so only seven words are read, with an ellipsis at
    // each cut end; the short paragraphs above are read whole.
    EXPECT_EQ(list->child(999)->text(QAccessible::Description), u8("… ط ط ط ط ط ط ط …"));
    EXPECT_EQ(list->text(QAccessible::Description), u8("عُرضت أول 1000 نتيجة فقط، وهي أكثر ما يعرضه البحث"));
    search(u8("قارب"));
    EXPECT_TRUE(list->text(QAccessible::Description).isEmpty()) << "a new search takes the cap's word back";
}

// The first search fills slots 1 to 3 with sections 1, 1 and 4; the second writes slots 1 and 2
// only, so slot 3 still says 4. The list's count, not the table, tells which hits are current.
TEST_F(SearchWindow, ASecondSearchReplacesTheLinesAndOldHitsBeyondItAreUnreachable)
{
    search(u8("سفينة"));
    search(u8("قارب"));
    EXPECT_EQ(searchf.ListBox1->count(), 2);
    EXPECT_EQ(searchf.hit(1).section, 3);
    EXPECT_EQ(searchf.hit(2).section, 3);
    EXPECT_EQ(searchf.hit(3).section, 4) << "the table is overwritten, never cleared";
}

// Occurrences lie two characters apart, so hit n starts at 2 * (n - 1) and the thousandth at 1998.
// The cap must also end the list, since a line without a table entry would have no hit to open.
TEST_F(SearchWindow, StopsAtTheThousandthHitSoEveryLineOpens)
{
    search(u8("ط"));
    ASSERT_EQ(searchf.ListBox1->count(), Tsearchf::kHitTableSize);
    EXPECT_EQ(searchf.hit(Tsearchf::kHitTableSize).start, 2 * 999);
    EXPECT_EQ(text::readDocument(workdir.scratchFile()),
              content::inflateSection(book.catalogue(), content::kSectionCount));
    ui::ListBox* list = searchf.ListBox1;
    // The first two rows and the last one stand for the whole list.
    for (const int row : {0, 1, Tsearchf::kHitTableSize - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).height(), 13)
            << "every line keeps the list's row height";
    }
    openLine(Tsearchf::kHitTableSize - 1);
    EXPECT_EQ(searchf.currentHit.hit_section, content::kSectionCount);
    EXPECT_EQ(bookf.RichEdit1->selStart(), 2 * 999);
    EXPECT_EQ(bookf.RichEdit1->selLength(), 1);
}

// The two terms give different counts, 2 and 3, so each count shows that the new search ran and
// the old lines are gone.
TEST_F(SearchWindow, EnterSearchesWhereverTheFocusIsAndTheSearchAreaDoesTheSame)
{
    searchf.Edit1->setText(u8("قارب"));
    searchf.ListBox1->setFocus();
    QTest::keyClick(searchf.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(searchf.ListBox1->count(), 2);
    searchf.Edit1->setText(u8("سفينة"));
    searchf.Label4->click();
    EXPECT_EQ(searchf.ListBox1->count(), 3);
}

// Follows a hit from the double click through currentHit to the book window: section 3 is item 2
// there, as sections count from 1 and list items from 0. The term starts at 10, after a
// three-letter word, a space, five characters and another space.
TEST_F(SearchWindow, OpeningAHitShowsItsSectionSelectedAndHighlightedOverTheSearch)
{
    search(u8("قارب"));
    openLine(0);
    ASSERT_TRUE(bookf.isVisible());
    EXPECT_FALSE(bookf.isShowingModal());
    EXPECT_EQ(searchf.currentHit.hit_start, 10);
    EXPECT_EQ(searchf.currentHit.hit_length, 4);
    EXPECT_EQ(searchf.currentHit.hit_section, 3);
    EXPECT_EQ(bookf.ListBox1->itemIndex(), 2);
    EXPECT_EQ(bookf.RichEdit1->textCursor().selectedText(), u8("قارب"));
    EXPECT_EQ(bookf.RichEdit1->selStart(), 10);
    EXPECT_EQ(bookf.size(), QSize(800, 600));

    // Closing both, then the contents entry: the same section highlighted, the hit's length selected.
    bookf.Label1->click();
    searchf.Label1->click();
    // No line is clicked this time; the hit still held in currentHit decides the section and the
    // selection.
    bookf.show();
    EXPECT_EQ(bookf.ListBox1->itemIndex(), 2);
    EXPECT_EQ(bookf.RichEdit1->selStart(), 10);
    EXPECT_EQ(bookf.RichEdit1->selLength(), 4);
}

// Section 5 is the longest and its last listed hit lies deep in it, so this is the case where a
// late layout or a missing scroll would show.
TEST_F(SearchWindow, AfterASearchTheSectionsAreLaidOutAheadAndTheLastHitOpensSelectedInViewWithNoLayoutAgain)
{
    search(u8("ط"));
    ui::RichView& view = *bookf.RichEdit1;
    QElapsedTimer clock;
    clock.start();
    // The preparation advances only while events are processed, so the loop keeps pumping them,
    // for at most ten seconds; the assertion after it separates a finished preparation from a
    // timeout.
    while (!view.preparedAll() && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(view.preparedAll()) << "laid out ahead though the book window was never shown";
    EXPECT_EQ(view.keptDocuments(), std::size_t{content::kSectionCount});

    const int last = searchf.ListBox1->count() - 1;
    const Tser_table& hit = searchf.hit(last + 1);
    ASSERT_EQ(hit.section, content::kSectionCount);
    // Counting starts after the preparation is complete, so only layout updates caused by opening
    // the hit are seen. The kept documents are direct children of the view, which is how the
    // search below reaches them.
    int layoutUpdates = 0;
    for (const QTextDocument* kept : view.findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly))
        QObject::connect(kept->documentLayout(), &QAbstractTextDocumentLayout::update, &view, [&] { ++layoutUpdates; });
    openLine(last);
    ASSERT_TRUE(bookf.isVisible());
    EXPECT_EQ(view.textCursor().selectedText(), u8("ط"));
    EXPECT_EQ(view.selStart(), hit.start);
    // The selection alone would not prove this: a cursor can be set without the view scrolling to
    // it.
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect())) << "the hit is scrolled into view";
    EXPECT_EQ(bookf.ListBox1->itemIndex(), 4);
    EXPECT_EQ(layoutUpdates, 0) << "shown as it was laid out while the book window was hidden";
}

// Enter keeps running the search from the result list, so Space opens the selected line there;
// in the term box Space is only a space.
TEST_F(SearchWindow, SpaceOnTheSelectedResultLineOpensItWhileEnterStillSearches)
{
    search(u8("قارب"));
    searchf.ListBox1->setFocus();
    searchf.ListBox1->setItemIndex(1);
    QTest::keyClick(searchf.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(bookf.isVisible()) << "Enter on a line searches again";
    EXPECT_EQ(searchf.ListBox1->count(), 2);

    // The selection is set again because Enter has just refilled the list.
    searchf.ListBox1->setItemIndex(1);
    QTest::keyClick(searchf.windowHandle(), Qt::Key_Space);
    ASSERT_TRUE(bookf.isVisible());
    EXPECT_EQ(searchf.currentHit.hit_section, 3);
    EXPECT_EQ(bookf.RichEdit1->textCursor().selectedText(), u8("قارب"));
    // The section's first hit starts at 10; its second, in the next paragraph, starts at 22.
    EXPECT_GT(bookf.RichEdit1->selStart(), 10) << "the second line's hit";
    // The book window has to be closed here, or the visibility check after the next Space would
    // see the window opened by this one.
    bookf.closeForm();

    searchf.Edit1->setFocus();
    QTest::keyClick(searchf.windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(bookf.isVisible());
    EXPECT_EQ(searchf.Edit1->text(), u8("قارب") + ' ');
}

// Ctrl+F selects the whole term as well as moving the focus, so typing replaces the old term.
// Escape must close the window without running a search, which the absence of any message box
// helps to show.
TEST_F(SearchWindow, ControlFPutsTheFocusInTheTermBoxEscapeClosesAndTheControlsHaveNames)
{
    search(u8("سفينة"));
    searchf.ListBox1->setFocus();
    QTest::keyClick(searchf.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(searchf.Edit1->hasFocus());
    EXPECT_EQ(searchf.Edit1->selectedText(), u8("سفينة"));

    EXPECT_EQ(searchf.Edit1->accessibleName(), u8("كلمة البحث"));
    EXPECT_EQ(searchf.ListBox1->accessibleName(), u8("نتائج البحث"));

    QTest::keyClick(searchf.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(searchf.isVisible());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// The point lies where a first line would be, given rows 13 pixels high. A hit_section of 0 means
// no hit has been opened, as sections count from 1.
TEST_F(SearchWindow, ADoubleClickOnAnEmptyListDoesNothing)
{
    QTest::mouseDClick(searchf.ListBox1->viewport(), Qt::LeftButton, {}, {50, 5});
    QCoreApplication::processEvents();
    EXPECT_FALSE(bookf.isVisible());
    EXPECT_EQ(searchf.currentHit.hit_section, 0);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

}  // namespace
