// The screen sequence of the real program, driven through its windows on the offscreen platform.
#include <filesystem>

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/main.h"
#include "app/program.h"
#include "app/splash.h"
#include "book/book.h"
#include "content/resources.h"
#include "content/shape.h"
#include "content/workdir.h"
#include "error/error.h"
#include "error/messages.h"
#include "fixture_book.h"
#include "html/html.h"
#include "message_boxes.h"
#include "search/search.h"
#include "test_folder.h"

namespace {

// Runs the whole program under its own event loop and checks what its windows do at given moments.
// A test first queues its steps as single-shot timers, then calls run(), which blocks until the
// program ends; the steps fire inside that loop, where they click, press keys and check. The steps
// hold the test's locals by reference, which works because run() returns before those locals go.
// Program is built from catalogue and workdir, so both are declared before it, and the window
// references are taken from it afterwards. Several tests end with a second click on the splash,
// which cuts the farewell short.
struct Sequence : testing::Test {
    content::Catalogue catalogue{content::embeddedResources()};
    TestFolder folder;
    content::WorkingDir workdir{folder / "work"};
    Program program{catalogue, workdir};
    Tsplashf& splash = program.forms().splashf();
    Tmainf& menu = program.forms().mainf();
    QElapsedTimer clock;

    // Schedules a step at a time from the start of run().
    void at(int ms, std::function<void()> step) { QTimer::singleShot(ms, std::move(step)); }
    // Steps must be queued before this call, since it returns only when the program has ended.
    // Their timers count from the moment they were queued, just before the clock starts, so
    // clock.elapsed() inside a step queued for 3600 reads about 3600.
    int run()
    {
        clock.start();
        // A hung sequence must fail, not hang the suite.
        QTimer::singleShot(15000, [this] { program.app().terminate(); });
        return program.run();
    }
};

// A window that cannot be made leaves nothing to run, though the splash was already up: the reader
// is told which picture is damaged and the program ends with a failure.
TEST(Start, ADamagedPictureOfALaterWindowIsToldAndEndsTheProgram)
{
    FixtureBook book{{QStringList{"1"}, QStringList{"2"}, QStringList{"3"}, QStringList{"4"}, QStringList{"5"}}};
    // Only the search window's picture is spoiled. The splash still has a good one, so the failure
    // comes after the splash has been made. The whole list of box texts is compared below, so a
    // second box would fail the test too.
    book.replace("JPG", "SEARCH", "not a picture");
    TestFolder folder;
    MessageBoxes boxes;
    Program program{book.catalogue(), content::WorkingDir{folder / "work"}};
    QTimer::singleShot(15000, [&] { program.app().terminate(); });
    EXPECT_EQ(program.run(), 1);
    EXPECT_EQ(boxes.texts,
              QStringList{QString::fromStdString(kitab::format(kitab::message::kDamagedPicture, "search"))});
}

// The splash alone is made before it is painted; the other windows follow it, in their order, with
// their pictures, before anything is asked of them.
TEST(Start, PaintsTheSplashBeforeMakingTheOtherWindowsInOrderWithThePictures)
{
    const content::Catalogue catalogue{content::embeddedResources()};
    TestFolder folder;
    // The Sequence fixture is not used here: it asks for mainf() while it is being built, and
    // asking for a window makes it, so the menu would exist before the first paint.
    Program program{catalogue, content::WorkingDir{folder / "work"}};
    Tsplashf& splash = program.forms().splashf();
    // A reference to the program's live list, not a copy: its size is 1 here and is read again
    // during the paint and after the run.
    const auto& forms = program.app().forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(program.app().mainForm(), &splash);

    std::size_t madeAtFirstPaint = 0;
    // Notes how many windows exist at the first paint. The splash is already in the list, so the
    // first paint stores at least 1 and the test for 0 keeps later paints from overwriting it.
    // Returning false lets the paint go on to the picture.
    struct PaintWatch : QObject {
        const std::vector<ui::Form*>* forms;
        std::size_t* made;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && *made == 0)
                *made = forms->size();
            return false;
        }
    } paints;
    paints.forms = &forms;
    paints.made = &madeAtFirstPaint;
    splash.Image1->installEventFilter(&paints);

    // At 300 ms the program is ended well before the splash's three seconds are up, so neither the
    // menu's timer nor the farewell has begun; the last two checks rely on that.
    QTimer::singleShot(300, [&] { program.app().terminate(); });
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(madeAtFirstPaint, 1u) << "the splash is painted before any other window is made";
    ASSERT_EQ(forms.size(), 5u);
    EXPECT_EQ(forms[0], &splash);
    EXPECT_EQ(forms[1], &program.forms().mainf());
    EXPECT_EQ(forms[2], &program.forms().bookf());
    EXPECT_EQ(forms[3], &program.forms().searchf());
    EXPECT_EQ(forms[4], &program.forms().htmlf());
    const QSize pictures[] = {{550, 315}, {640, 480}, {800, 600}, {640, 250}, {800, 600}};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(forms[i]->Image1->image().size(), pictures[i]) << "window " << i;
    EXPECT_FALSE(program.forms().mainf().Timer1.enabled());
    EXPECT_FALSE(splash.closing);
}

TEST_F(Sequence, EachWindowHasATitleOfItsOwnInArabic)
{
    program.forms().htmlf();  // and every window before it
    // A set keeps equal titles once, so five entries for five windows mean that no two share a
    // title.
    QSet<QString> titles;
    for (const ui::Form* form : program.app().forms()) {
        const QString title = form->windowTitle();
        EXPECT_TRUE(title.isRightToLeft()) << title.toStdString();
        titles.insert(title);
    }
    EXPECT_EQ(titles.size(), 5);
}

TEST_F(Sequence, LeftAloneTheSplashGivesWayToTheMenuAfterThreeSecondsAndTheFarewellEndsIt)
{
    qint64 exitAt = 0;
    // The steps at 2700 and 3300 bracket the three seconds with 300 ms to spare on either side, so
    // a slow machine does not upset the result.
    at(2700, [&] {
        EXPECT_TRUE(splash.isVisible());
        EXPECT_FALSE(menu.isVisible());
    });
    at(3300, [&] {
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(menu.isShowingModal());
    });
    at(3600, [&] {
        EXPECT_FALSE(splash.isVisible()) << "the menu's timer hides the splash";
        EXPECT_FALSE(splash.Timer1.enabled());
        EXPECT_FALSE(menu.Timer1.enabled());
        // Taken before the click, so the whole farewell is measured. A click at 3600 should end
        // the program near 5100, which gives about 1500; a restarted three-second timer would give
        // about 3000 and break the upper bound.
        exitAt = clock.elapsed();
        menu.Label11->click();
        EXPECT_FALSE(menu.isVisible());
        EXPECT_TRUE(splash.isVisible());
        EXPECT_TRUE(splash.closing);
        EXPECT_TRUE(splash.Timer2.enabled());
    });
    EXPECT_EQ(run(), 0);
    const qint64 farewell = clock.elapsed() - exitAt;
    EXPECT_GE(farewell, 1450);
    EXPECT_LT(farewell, 2500) << "the farewell lasts 1.5 s, not the restarted 3 s";
}

TEST_F(Sequence, AClickOnTheSplashOpensTheMenuAtOnceAndLeavesTheSplashCovered)
{
    at(200, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    at(300, [&] {
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(splash.isVisible());
        EXPECT_FALSE(splash.Timer1.enabled());
        EXPECT_EQ(menu.geometry().center(), splash.geometry().center());
    });
    qint64 exitAt = 0;
    // By 3500 the splash's own three seconds have passed as well, so a timer left running by the
    // click would have shown its effect.
    at(3500, [&] {
        EXPECT_TRUE(splash.isVisible()) << "nothing hides the splash on this path";
        EXPECT_TRUE(menu.isVisible());
        exitAt = clock.elapsed();
        menu.Label9->click();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_GE(clock.elapsed() - exitAt, 1450);
}

// Both exit areas and Ctrl+Q lead to the same farewell; a click during it ends the program at once.
class ExitArea : public Sequence, public testing::WithParamInterface<const char*> {};

TEST_P(ExitArea, LeadsToTheFarewellWhichAClickCutsShort)
{
    at(100, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    at(300, [&] {
        const std::string exit = GetParam();
        if (exit == "Ctrl+Q")
            QTest::keyClick(menu.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        else
            QTest::mouseClick(exit == "Label9" ? menu.Label9 : menu.Label11, Qt::LeftButton);
    });
    // The exit at 300 would let the farewell run to about 1800. This click ends it at 500, which
    // is why the bound of 1200 below tells the two apart.
    at(500, [&] {
        EXPECT_TRUE(splash.closing);
        EXPECT_TRUE(splash.isVisible());
        QTest::mouseClick(splash.Image1, Qt::LeftButton);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_LT(clock.elapsed(), 1200);
}

// Each entry shows its window modally over the menu; closing it, any number of times, leaves the
// menu as it was.
TEST_F(Sequence, TheContentsAndSearchEntriesShowTheirWindowsModallyAndGiveTheMenuBack)
{
    Tbookf& book = program.forms().bookf();
    Tsearchf& search = program.forms().searchf();
    int rounds = 0;
    at(100, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    std::function<void()> round = [&] {
        ui::HotArea* entry = rounds % 2 == 0 ? menu.Label4 : menu.Label5;
        ui::Form& window = rounds % 2 == 0 ? static_cast<ui::Form&>(book) : search;
        // Queued before the entry is clicked, because that click does not return until the modal
        // window closes. The step fires in the nested loop, while this round is still on the
        // stack, so its reference to window holds.
        QTimer::singleShot(50, [&] {
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.isShowingModal());
            EXPECT_FALSE(menu.isEnabled());
            window.closeForm();
        });
        entry->click();
        EXPECT_TRUE(menu.isEnabled());
        EXPECT_TRUE(menu.isVisible());
        // Four rounds open each window twice, in turn. The next round starts from a fresh timer,
        // so the modal call of this one has fully returned first. Four rounds of about 50 ms from
        // 300 finish long before the splash is clicked at 1200.
        if (++rounds < 4)
            QTimer::singleShot(0, round);
        else
            menu.Label9->click();
    };
    at(300, round);
    at(1200, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rounds, 4);
}

// The three page entries: Label6, Label7 and Label8 show pages 1, 2 and 3.
TEST_F(Sequence, EachPageEntryShowsItsOwnPageAndRemovesItsFileAfterwards)
{
    Thtmlf& html = program.forms().htmlf();
    QStringList shown;
    at(100, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    at(300, [&] {
        const std::pair<ui::HotArea*, int> entries[] = {{menu.Label6, 1}, {menu.Label7, 2}, {menu.Label8, 3}};
        for (const auto& [entry, page] : entries) {
            // The lambda gets its own copy of page, as a structured binding cannot be captured by
            // name in C++17. The page file must exist while the window is open and be gone once
            // click() returns.
            QTimer::singleShot(50, [&, page = page] {
                EXPECT_TRUE(html.isShowingModal());
                EXPECT_TRUE(std::filesystem::exists(workdir.pageFile(page))) << page;
                shown << html.WebBrowser1->text();
                html.Label3->click();
            });
            entry->click();
            EXPECT_FALSE(std::filesystem::exists(workdir.pageFile(page))) << page;
        }
        menu.Label9->click();
    });
    at(900, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(shown.size(), content::kMaxPageCount);
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8("سليمان"))) << "the author's page";
    EXPECT_TRUE(shown[1].contains(QString::fromUtf8("مؤسسة الكتاب المضيء"))) << "the foundation's page";
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
}

INSTANTIATE_TEST_SUITE_P(EveryExit, ExitArea, testing::Values("Label9", "Label11", "Ctrl+Q"));

// The minimise area and Ctrl+M alike.
class Minimise : public Sequence, public testing::WithParamInterface<const char*> {};

TEST_P(Minimise, TakesEveryWindowAndRestoringBringsThemBack)
{
    at(100, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    at(300, [&] {
        if (std::string(GetParam()) == "Ctrl+M") {
            QTest::keyClick(menu.windowHandle(), Qt::Key_M, Qt::ControlModifier);
            QCoreApplication::processEvents();
        } else {
            menu.Label10->click();
        }
        EXPECT_TRUE(menu.isMinimized());
        EXPECT_TRUE(splash.isMinimized());
        // Only the menu is restored by the test; the splash has to come back with it, and the menu
        // must still be modal after the round trip.
        menu.showNormal();
        EXPECT_FALSE(splash.isMinimized());
        EXPECT_TRUE(menu.isShowingModal());
        menu.Label9->click();
    });
    at(500, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    EXPECT_EQ(run(), 0);
}

INSTANTIATE_TEST_SUITE_P(AreaAndKey, Minimise, testing::Values("Label10", "Ctrl+M"));

TEST_F(Sequence, TheMenuEntriesShowTheHandPointer)
{
    at(100, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    at(300, [&] {
        // The offscreen platform routes a pointer move to the first window made that lies under
        // it, whatever the stacking; the splash under the menu would take them.
        splash.hide();
        for (ui::HotArea* entry : {menu.Label4, menu.Label5, menu.Label6, menu.Label7, menu.Label8}) {
            QTest::mouseMove(&menu, entry->geometry().center());
            EXPECT_EQ(menu.cursor().shape(), Qt::PointingHandCursor);
            // A point off the entries. Moving there between entries brings the arrow back, so the
            // hand seen on the next entry is not left over from the last one.
            QTest::mouseMove(&menu, {100, 300});
            EXPECT_EQ(menu.cursor().shape(), Qt::ArrowCursor);
        }
        menu.Label9->click();
    });
    at(500, [&] { QTest::mouseClick(splash.Image1, Qt::LeftButton); });
    EXPECT_EQ(run(), 0);
}

}  // namespace
