// The book window on the offscreen platform, over a small book of the test's own.
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "book/book.h"
#include "content/shape.h"
#include "cups_queues.h"
#include "error/error.h"
#include "error/messages.h"
#include "fixture_book.h"
#include "message_boxes.h"
#include "test_folder.h"
#include "ui/application.h"

namespace fs = std::filesystem;

namespace {

// Drives the book window directly, without the rest of the program, over five short sections whose
// words the tests know. The fixture builds the window from a catalogue, a working folder and the
// current hit; tests then click rows, find terms, zoom, copy and print, and read the results from
// the window's controls, the clipboard, collected message boxes, PDF files or print queues. Row
// numbers start at 0 and section numbers at 1, so row 4 is section 5. A test shows the window
// before it sends keys or clicks, and loads a section before it searches in one.
const QString kNoResults = QString::fromUtf8(kitab::message::kNoResults);

// Numbers each word, so words(3, "shelf") gives shelf0, shelf1 and shelf2. As no two are alike, a
// printing test can tell exactly which one is absent.
QStringList words(int count, const QString& stem)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << stem + QString::number(i);
    return out;
}

// The texts are chosen for the tests and changing them moves expected positions. Section 2 holds
// the usual search term three times and a vowelled and a Latin word, section 3 ends in five equal
// letters, and section 5 is longer than the view, with a last line that can only be seen by
// scrolling.
FixtureBook::Sections smallSections()
{
    return {
        QStringList{QString::fromUtf8("مقدمة الكتاب"), QString::fromUtf8("هذا الكتاب في صحبة الكتاب")},
        QStringList{QString::fromUtf8("فضل القراءة: الكتاب صديق، والكتاب معلم، والكتاب رفيق"),
                    QString::fromUtf8("قَرَأَ الطالب Kitab ثم kitab")},
        QStringList{QString::fromUtf8("كيف نقرأ"), QString::fromUtf8("ههههه")},
        QStringList{QString::fromUtf8("آداب صحبة الكتاب")},
        QStringList{words(400, "shelf").join(' '), QString::fromUtf8("مكتبة البيت آخر سطر")},
    };
}

// The order of the members matters: the window is built last, from the application, the book's
// catalogue and the working folder, and so is destroyed first. The hit and the message box
// collector also outlive it.
struct BookWindow : testing::Test {
    explicit BookWindow(const FixtureBook::Sections& sections = smallSections()) : book(sections) {}
    FixtureBook book;
    TestFolder folder;
    const fs::path root = folder / "work";
    content::WorkingDir workdir{root};
    ui::Application app;
    MessageBoxes boxes;
    CurrentHit hit;
    Tbookf bookf{app, book.catalogue(), workdir};

    // The window is given the address of hit, so a test changes what the next showing applies by
    // assigning to hit beforehand.
    void SetUp() override { bookf.readHitFrom(&hit); }

    void showBook()
    {
        bookf.show();
        // Focus checks and key presses need an active window, so the window is made active
        // explicitly after it is shown.
        QApplication::setActiveWindow(&bookf);
    }
    void clickRow(int row)
    {
        ui::ListBox* list = bookf.ListBox1;
        // The click lands in the middle of the row's rectangle, which is in viewport coordinates,
        // so it goes to the viewport and not to the list itself. The events are then run, so that
        // work queued by the click is done before the caller looks.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        QCoreApplication::processEvents();
    }
    QString selected() const { return bookf.RichEdit1->textCursor().selectedText(); }
    void findNext(const QString& term)
    {
        // Setting the text here gives the term without typing it. Return is sent to the window and
        // not to the box, so it takes the path of a real key press.
        bookf.Edit1->setText(term);
        bookf.Edit1->setFocus();
        QTest::keyClick(bookf.windowHandle(), Qt::Key_Return);
        EXPECT_EQ(bookf.Edit1->text(), term) << "the term box keeps its text";
    }
};

TEST_F(BookWindow, ShowsTheFiveTitlesAndComesUpEmptyTheFirstTime)
{
    ASSERT_EQ(bookf.ListBox1->count(), content::kSectionCount);
    EXPECT_EQ(bookf.ListBox1->text(0), QString::fromUtf8("مقدمة"));
    EXPECT_EQ(bookf.ListBox1->text(content::kSectionCount - 1), QString::fromUtf8("الفصل الرابع: مكتبة البيت"));
    showBook();
    EXPECT_EQ(bookf.size(), QSize(800, 600));
    EXPECT_EQ(bookf.ListBox1->itemIndex(), -1);
    EXPECT_EQ(bookf.RichEdit1->textLength(), 0);
    EXPECT_TRUE(bookf.Edit1->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), bookf.ListBox1) << "the keys start at the list";
    QTest::keyClick(bookf.windowHandle(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(bookf.ListBox1->itemIndex(), 0) << "the first Down picks the first section";
    EXPECT_TRUE(bookf.RichEdit1->text().startsWith(QString::fromUtf8("مقدمة الكتاب")));
}

TEST_F(BookWindow, AListClickShowsTheSectionFromItsTopAndRemovesTheScratchFile)
{
    showBook();
    // One opening word for each section, indexed by section number less one. They all differ, so
    // the start of the text shows which section was loaded.
    const QString firstWords[] = {QString::fromUtf8("مقدمة"), QString::fromUtf8("فضل"), QString::fromUtf8("كيف"),
                                  QString::fromUtf8("آداب"), "shelf0 "};
    struct Step {
        const char* what;
        std::function<void()> act;
        int section;  // 0: nothing loaded by the step
    };
    // Each step starts from where the last one left the list: row 1, down to row 2, up twice to
    // row 0, then a click on row 4, which gives sections 2, 3, 1 and 5.
    const Step steps[] = {
        {"click the second item", [&] { clickRow(1); }, 2},
        {"arrow down",
         [&] {
             bookf.ListBox1->setFocus();
             QTest::keyClick(bookf.windowHandle(), Qt::Key_Down);
         },
         3},
        {"arrow up twice",
         [&] {
             QTest::keyClick(bookf.windowHandle(), Qt::Key_Up);
             QTest::keyClick(bookf.windowHandle(), Qt::Key_Up);
         },
         1},
        {"click the last item", [&] { clickRow(4); }, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(bookf.ListBox1->itemIndex(), step.section - 1);
        EXPECT_TRUE(bookf.RichEdit1->text().startsWith(firstWords[step.section - 1]));
        EXPECT_EQ(bookf.RichEdit1->selStart(), 0);
        EXPECT_EQ(bookf.RichEdit1->verticalScrollBar()->value(), 0);
        // The scratch file must be gone after each load, while the working folder itself stays for
        // the next one.
        EXPECT_FALSE(fs::exists(workdir.scratchFile()));
        EXPECT_TRUE(fs::exists(workdir.path()));
    }
    EXPECT_TRUE(bookf.RichEdit1->text().endsWith(QString::fromUtf8("مكتبة البيت آخر سطر\n")));
    EXPECT_TRUE(bookf.RichEdit1->isReadOnly());
    EXPECT_EQ(bookf.RichEdit1->document()->firstBlock().blockFormat().layoutDirection(), Qt::RightToLeft);

    // Below the five items nothing is selected: the text stays.
    const QString before = bookf.RichEdit1->text();
    bookf.ListBox1->clearSelection();
    QTest::mouseClick(bookf.ListBox1->viewport(), Qt::LeftButton, {}, {300, 100});
    QCoreApplication::processEvents();
    EXPECT_EQ(bookf.RichEdit1->text(), before);
}

TEST_F(BookWindow, ARightClickOrAPressBelowTheItemsLeavesTheListAndTheTextAsTheyWere)
{
    showBook();
    clickRow(1);
    findNext(QString::fromUtf8("الكتاب"));
    // The found position serves as a marker. Loading a section puts the selection start back at 0,
    // so an unchanged value proves that the section was not loaded again, which comparing the text
    // alone could not show.
    const int start = bookf.RichEdit1->selStart();
    ui::ListBox* list = bookf.ListBox1;
    const QPoint belowTheItems(300, list->visualRect(list->model()->index(4, 0)).bottom() + 20);
    // The point has to lie inside the viewport; otherwise the click would miss the list and the
    // test would prove nothing.
    ASSERT_LT(belowTheItems.y(), list->viewport()->height());
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"right-click another item",
         [&] {
             QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                               list->visualRect(list->model()->index(3, 0)).center());
         }},
        {"click below the last item", [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, belowTheItems); }},
        {"drag from below the items onto one",
         [&] {
             // The press begins on no item and the pointer then moves onto row 2 with the button
             // held. Neither the move nor the release there may select that row.
             QTest::mousePress(list->viewport(), Qt::LeftButton, {}, belowTheItems);
             QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
             QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
                                 list->visualRect(list->model()->index(2, 0)).center());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->itemIndex(), 1);
        EXPECT_TRUE(bookf.RichEdit1->text().startsWith(QString::fromUtf8("فضل"))) << "the text is the selected item's";
        EXPECT_EQ(bookf.RichEdit1->selStart(), start) << "the section was not loaded again";
    }
}

TEST_F(BookWindow, AClickOnTheSectionShownStartsItAgainFromTheTop)
{
    showBook();
    clickRow(4);
    // Finding the last line scrolls the view down and leaves a selection. Without that, the return
    // to the top and the empty selection checked below would already hold before the click.
    findNext(QString::fromUtf8("آخر سطر"));
    ASSERT_EQ(selected(), QString::fromUtf8("آخر سطر"));
    ASSERT_GT(bookf.RichEdit1->verticalScrollBar()->value(), 0) << "the section is longer than the view";
    const QString text = bookf.RichEdit1->text();

    clickRow(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(bookf.RichEdit1->text(), text);
    EXPECT_EQ(bookf.RichEdit1->selStart(), 0);
    EXPECT_EQ(bookf.RichEdit1->selLength(), 0);
    EXPECT_EQ(bookf.RichEdit1->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(fs::exists(workdir.scratchFile()));
}

TEST_F(BookWindow, ShowingAgainKeepsTheTextEmptiesTheTermAndAppliesTheCurrentHit)
{
    showBook();
    clickRow(1);
    findNext(QString::fromUtf8("الكتاب"));
    ASSERT_EQ(selected(), QString::fromUtf8("الكتاب"));
    const QString text = bookf.RichEdit1->text();
    bookf.Label3->click();
    EXPECT_FALSE(bookf.isVisible());

    showBook();
    EXPECT_EQ(bookf.RichEdit1->text(), text);
    EXPECT_TRUE(bookf.Edit1->text().isEmpty());
    EXPECT_EQ(bookf.RichEdit1->selLength(), 0) << "find next's selection does not survive";
    EXPECT_EQ(bookf.ListBox1->itemIndex(), -1);
    bookf.closeForm();

    // The window still holds the text of section 2 here. The showing moves the list to row 3 and
    // selects four characters in the text that is there, without loading section 4.
    hit = {3, 4, 4};  // a hit opened from the search, in section 4
    showBook();
    EXPECT_EQ(bookf.ListBox1->itemIndex(), 3);
    EXPECT_EQ(bookf.RichEdit1->text(), text) << "selecting the item does not load it";
    EXPECT_EQ(bookf.RichEdit1->selLength(), 4);
}

// Counts the times a document's layout reports work done on it: laying out or laying out again.
struct LayoutWork : QObject {
    // The counter is also the context object of the connection, so the connection ends when the
    // counter goes. It counts from its construction on, and must be made before the action that is
    // being watched.
    explicit LayoutWork(QTextDocument* document)
    {
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] { ++updates; });
    }
    int updates = 0;
};

// Turns of the event loop until the view has laid out every section ahead, for at most ten seconds.
bool preparedAll(ui::RichView& view)
{
    // The limit only ends the waiting. The view's own answer is returned, so a timeout comes back
    // as false and the callers' ASSERT stops the test.
    QElapsedTimer clock;
    clock.start();
    while (!view.preparedAll() && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    return view.preparedAll();
}

TEST_F(BookWindow, OnceShownEverySectionIsLaidOutAheadAndOpensAsItsOwnDocumentWithNothingLaidOutAgain)
{
    showBook();
    ASSERT_TRUE(preparedAll(*bookf.RichEdit1));
    EXPECT_EQ(bookf.RichEdit1->keptDocuments(), std::size_t{content::kSectionCount});

    std::array<QTextDocument*, content::kSectionCount> documents{};
    // The first five rows visit every section once and fill documents; the last three, 4, 2 and 0,
    // return to sections already seen, where the same document must come back without new layout
    // work.
    for (const int row : {2, 0, 4, 1, 3, 4, 2, 0}) {
        SCOPED_TRACE(row);
        // Scrolled to its end first, so that the scroll value of 0 checked after the click is the
        // click's doing.
        bookf.RichEdit1->verticalScrollBar()->setValue(bookf.RichEdit1->verticalScrollBar()->maximum());
        // A counter is made only for a document already known from an earlier visit. It is built
        // in place because a QObject can be neither copied nor moved into the optional.
        const std::optional<LayoutWork> before =
            documents[row] ? std::optional<LayoutWork>(std::in_place, documents[row]) : std::nullopt;
        clickRow(row);
        QTextDocument* shown = bookf.RichEdit1->document();
        if (!documents[row])
            documents[row] = shown;
        EXPECT_EQ(shown, documents[row]) << "a section shown again is the document laid out for it";
        EXPECT_EQ(shown->toPlainText(), bookf.RichEdit1->text());
        // The last block has lines only when layout has reached the end of the document, so this
        // tells a finished layout from one that covers just the first screen.
        EXPECT_GT(shown->lastBlock().layout()->lineCount(), 0) << "laid out to its end";
        if (before) {
            EXPECT_EQ(before->updates, 0) << "nothing laid out again";
        }
        EXPECT_EQ(bookf.RichEdit1->selStart(), 0);
        EXPECT_EQ(bookf.RichEdit1->verticalScrollBar()->value(), 0) << "from the top";
    }
    EXPECT_EQ(bookf.RichEdit1->keptDocuments(), std::size_t{content::kSectionCount});
}

// Sections long enough to take the idle turns many slices to lay out.
struct LongBookWindow : BookWindow {
    static QStringList longSection(const char* words)
    {
        // Each section has 120 equal paragraphs of a phrase repeated 12 times; a phrase of two
        // words makes paragraphs of 24 words.
        return QStringList(120, QString::fromUtf8(words).repeated(12));
    }
    LongBookWindow()
        : BookWindow({longSection("مقدمة طويلة "), longSection("فضل القراءة "), longSection("كيف نقرأ "),
                      longSection("آداب صحبة الكتاب "), longSection("مكتبة البيت ")})
    {
    }
};

TEST_F(LongBookWindow, AClickWhileTheSectionsAreLaidOutAheadIsAnsweredBeforeTheRestOfThatWork)
{
    showBook();
    ui::RichView& view = *bookf.RichEdit1;
    // A second kept document shows that the layout ahead has begun, and the check after the loop
    // that it has not ended. The click has to fall between the two to test anything.
    while (view.keptDocuments() < 2)
        QCoreApplication::processEvents();
    ASSERT_FALSE(view.preparedAll()) << "the idle layout is under way";

    // The click arrives through the event queue, as a user's does, behind the idle turns.
    QMetaObject::invokeMethod(
        &bookf, [this] { clickRow(3); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.text().startsWith(QString::fromUtf8("آداب صحبة الكتاب")));
    // Only the first paragraph is compared, since the rest of the document may still be on its way
    // at this point. The whole text is compared after preparedAll() below.
    EXPECT_EQ(view.document()->firstBlock().text(), view.text().section(u'\n', 0, 0)) << "its first screen is in";
    EXPECT_FALSE(view.preparedAll()) << "answered before the rest of the idle layout";

    ASSERT_TRUE(preparedAll(view));
    EXPECT_EQ(view.keptDocuments(), 5u);
    EXPECT_EQ(view.document()->toPlainText(), view.text()) << "the section clicked is still the one shown";
    EXPECT_EQ(view.selStart(), 0);
}

TEST_F(BookWindow, FindNextStepsThroughEveryOccurrenceThenSaysThereAreNoMore)
{
    showBook();
    clickRow(1);
    const QString term = QString::fromUtf8("الكتاب");
    const QString& text = bookf.RichEdit1->text();
    QList<int> expected;
    // The positions are worked out from the plain text, independently of the window's own search.
    // The count is then asserted, so a change to section 2 shows up here and not as a puzzling
    // failure further down.
    for (int at = text.indexOf(term); at >= 0; at = text.indexOf(term, at + 1))
        expected << at;
    ASSERT_EQ(expected.size(), 3);
    for (const int at : expected) {
        findNext(term);
        EXPECT_EQ(bookf.RichEdit1->selStart(), at);
        EXPECT_EQ(selected(), term);
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
    findNext(term);
    EXPECT_EQ(boxes.texts, QStringList{kNoResults});
    EXPECT_EQ(boxes.titles, QStringList{"book_tests"}) << "the program's file name";
    EXPECT_EQ(bookf.RichEdit1->selStart(), expected.last()) << "the last occurrence stays selected";
    EXPECT_EQ(selected(), term);
    // Searching again from the last occurrence gives a second box: the search neither wraps round
    // to the top nor forgets where it stands.
    findNext(term);
    EXPECT_EQ(boxes.texts.size(), 2);

    // A click in the text empties the selection: the search starts from the top again.
    bookf.RichEdit1->setSelStart(40);
    findNext(term);
    EXPECT_EQ(bookf.RichEdit1->selStart(), expected.first());
}

TEST_F(BookWindow, FindNextGoesOnAfterTheWholeOccurrenceSoOccurrencesDoNotOverlap)
{
    showBook();
    clickRow(2);
    const QString term = QString::fromUtf8("هه");
    // The first line has 8 letters and its line end stands at 8, so the five equal letters fill 9
    // to 13. Going on after a whole match gives 9, then 11, and leaves one letter at 13; a search
    // from the next letter would give 10.
    for (const int at : {9, 11}) {
        findNext(term);
        EXPECT_EQ(bookf.RichEdit1->selStart(), at);
        EXPECT_EQ(selected(), term);
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
    findNext(term);
    EXPECT_EQ(boxes.texts, QStringList{kNoResults}) << "five letters hold two occurrences of two";
}

TEST_F(BookWindow, FindNextIsExactAndCaseSensitive)
{
    showBook();
    struct Case {
        const char* what;
        QString term;
        bool found;
    };
    const Case cases[] = {
        {"empty term", QString(), false},
        {"vowelled as written", QString::fromUtf8("قَرَأَ"), true},
        {"bare letters of a vowelled word", QString::fromUtf8("قرأ"), false},
        {"Latin in its case", "Kitab", true},
        {"Latin in another case", "KITAB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clicking the row drops the selection of the case before, so each term is looked for from
        // the top and no case depends on the order of the table.
        clickRow(1);
        boxes.texts.clear();
        findNext(c.term);
        EXPECT_EQ(boxes.texts.isEmpty(), c.found);
        if (c.found) {
            EXPECT_EQ(selected(), c.term);
        }
    }
}

TEST_F(BookWindow, WithNoSectionLoadedAnyTermFindsNothing)
{
    showBook();
    findNext(QString::fromUtf8("الكتاب"));
    EXPECT_EQ(boxes.texts, QStringList{kNoResults});
}

TEST_F(BookWindow, EnterFindsWhereverTheFocusIsAndTheFindAreaDoesTheSame)
{
    showBook();
    clickRow(1);
    bookf.Edit1->setText(QString::fromUtf8("الكتاب"));
    bookf.ListBox1->setFocus();
    QTest::keyClick(bookf.windowHandle(), Qt::Key_Return);
    // The section has three occurrences, one for each way of searching: Return from the list,
    // Enter from the text and the drawn area. Each must move further on than the one before.
    const int first = bookf.RichEdit1->selStart();
    EXPECT_EQ(selected(), QString::fromUtf8("الكتاب"));
    bookf.RichEdit1->setFocus();
    QTest::keyClick(bookf.windowHandle(), Qt::Key_Enter);
    const int second = bookf.RichEdit1->selStart();
    EXPECT_GT(second, first);
    bookf.Label4->click();
    EXPECT_GT(bookf.RichEdit1->selStart(), second);
}

TEST_F(BookWindow, ThePopupMenusOneItemCopiesTheSelectedArabic)
{
    showBook();
    clickRow(1);
    findNext(QString::fromUtf8("صديق، والكتاب"));
    ASSERT_EQ(bookf.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(bookf.N1->text(), QString::fromUtf8("نسخ"));
    // Emptied first, so the text found afterwards can only come from the menu's copy.
    QApplication::clipboard()->clear();
    bookf.N1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("صديق، والكتاب"));
    const QMimeData* menuCopy = QApplication::clipboard()->mimeData();
    const auto sortedFormats = [](const QMimeData* data) {
        QStringList formats = data->formats();
        formats.sort();
        return formats.join(' ').toStdString();
    };
    // The formats and the HTML are copied out now because the clipboard owns the data behind
    // menuCopy, and the next clear ends its life. The formats are sorted so that only which ones
    // there are counts, not their order.
    const std::string formats = sortedFormats(menuCopy);
    const QByteArray html = menuCopy->data("text/html");

    // The same as the keyboard's copy, rich form included, for a word processor to paste.
    QApplication::clipboard()->clear();
    bookf.RichEdit1->setFocus();
    QTest::keyClick(bookf.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* keyboardCopy = QApplication::clipboard()->mimeData();
    EXPECT_EQ(formats, sortedFormats(keyboardCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("صديق، والكتاب"));
    EXPECT_EQ(html.toStdString(), keyboardCopy->data("text/html").toStdString());
    EXPECT_TRUE(html.contains("Simplified Arabic")) << html.toStdString();
}

QString pdfText(const QString& path, const QSizeF& pagePoints)
{
    QProcess pdftotext;
    // The crop is the page itself, from its top left corner, so text placed off the paper is not
    // returned. pdftotext measures the crop at 72 dots per inch by default, which makes its pixels
    // equal to points: A4 is about 595 by 842. The dash sends the text to standard output.
    pdftotext.start("pdftotext", {"-x", "0", "-y", "0", "-W", QString::number(int(pagePoints.width())), "-H",
                                  QString::number(int(pagePoints.height())), path, "-"});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The popup menu from the keyboard: Shift+F10 in the text view, and the Menu key as the desktop
// delivers it (a context menu event from the keyboard), open it at the caret; the keys then copy.
TEST_F(BookWindow, ThePopupMenuOpensFromTheKeyboardAtTheCaretAndCopiesByKeys)
{
    showBook();
    clickRow(1);
    findNext(QString::fromUtf8("رفيق"));
    ASSERT_TRUE(bookf.RichEdit1->hasFocus());
    const QPoint caret = bookf.RichEdit1->caretOnScreen();
    // The menu is expected at the caret, so the caret must be in sight for the comparison below to
    // have meaning.
    ASSERT_TRUE(bookf.RichEdit1->viewport()->rect().contains(bookf.RichEdit1->viewport()->mapFromGlobal(caret)));
    const std::function<void()> ways[] = {
        [&] { QTest::keyClick(bookf.windowHandle(), Qt::Key_F10, Qt::ShiftModifier); },
        [&] {
            // The event names the point 5, 5 in the window, away from the caret. A menu that
            // opened where the event says would therefore fail the distance check.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, {5, 5}, bookf.mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(bookf.windowHandle(), &menuKey);
        },
    };
    for (const auto& open : ways) {
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bookf.PopupMenu1->isVisible(); }, 2000));
        const QRect menu = bookf.PopupMenu1->geometry();
        // Either top corner may touch the caret, since a menu can open to its left or its right.
        // The nearer corner is taken and may be off by 4 pixels, across and down added together.
        EXPECT_LE(std::min((menu.topRight() - caret).manhattanLength(), (menu.topLeft() - caret).manhattanLength()), 4)
            << "the menu hangs from the caret by a corner: " << menu.x() << "," << menu.y() << " " << menu.width()
            << "x" << menu.height() << " caret " << caret.x() << "," << caret.y();
        // Hidden again, so that the next way has to open the menu itself and cannot pass on the
        // strength of this one.
        bookf.PopupMenu1->hide();
    }
    QApplication::clipboard()->clear();
    QTest::keyClick(bookf.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bookf.PopupMenu1->isVisible(); }, 2000));
    // Down moves to the menu's one item and Return triggers it. The clipboard was emptied before,
    // so the word found there was copied by these keys.
    QTest::keyClick(bookf.PopupMenu1, Qt::Key_Down);
    QTest::keyClick(bookf.PopupMenu1, Qt::Key_Return);
    EXPECT_FALSE(bookf.PopupMenu1->isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("رفيق"));
}

// The text's own sizes, one per run of text, in the order the document holds them.
std::vector<double> pointSizes(const QTextDocument& document)
{
    std::vector<double> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Reads the size stored in each run's character format, so a view that merely drew the
        // text larger would show no change here.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            sizes.push_back(fragment.fragment().charFormat().fontPointSize());
    }
    return sizes;
}

// Takes the sizes by value, so the caller's list stays as the baseline: times({14, 18}, 2) gives
// {28, 36} and leaves 14 and 18 as they were.
std::vector<double> times(std::vector<double> sizes, double factor)
{
    for (double& size : sizes)
        size *= factor;
    return sizes;
}

// Every way to zoom, from every control of the window; the sizes are the text's real font sizes,
// and the view stays where it is, its text reflowed inside it.
TEST_F(BookWindow, TheKeysAndTheWheelZoomTheTextInRealFontSizesReflowedInsideTheView)
{
    showBook();
    clickRow(4);
    // The content can still be arriving after the click. Sizes taken too early would cover only
    // some of the runs, and the later lists would not match in length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bookf.RichEdit1->contentComplete(); }, 5000));
    const std::vector<double> own = pointSizes(*bookf.RichEdit1->document());
    ASSERT_FALSE(own.empty());
    const QRect viewAt = bookf.RichEdit1->geometry();
    const double ownHeight = bookf.RichEdit1->document()->size().height();
    // A delta of 120 is one notch of an ordinary wheel, and its sign gives the direction. The
    // event carries Ctrl, as a turn without it is not meant to be tested here.
    const auto wheel = [&](int delta) {
        QWidget* viewport = bookf.RichEdit1->viewport();
        const QPointF at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // Gives back a step to be run later, not a key press made now. The closure copies the widget
    // pointer, the key and the modifiers, because these parameters are gone by the time the table
    // is walked.
    const auto key = [&](QWidget* focus, int code, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        return [=, this] {
            focus->setFocus();
            QTest::keyClick(bookf.windowHandle(), static_cast<Qt::Key>(code), modifiers);
        };
    };
    // The percentages follow on from each other: 100, 110, 125, 150, 175, 200, then 175, 150 and
    // back to 100, where one more step down changes nothing. A new step must fit between its
    // neighbours.
    const struct {
        const char* what;
        std::function<void()> act;
        int percent;
    } steps[] = {
        {"Ctrl+= in the text", key(bookf.RichEdit1, Qt::Key_Equal), 110},
        {"Ctrl+plus in the list", key(bookf.ListBox1, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), 125},
        {"Ctrl+plus of the keypad in the term box",
         key(bookf.Edit1, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier), 150},
        {"Ctrl+wheel up", [&] { wheel(120); }, 175},
        {"Ctrl+wheel up again", [&] { wheel(120); }, 200},
        {"Ctrl+minus in the list", key(bookf.ListBox1, Qt::Key_Minus), 175},
        {"Ctrl+wheel down", [&] { wheel(-120); }, 150},
        {"Ctrl+0 in the term box", key(bookf.Edit1, Qt::Key_0), 100},
        {"Ctrl+minus at the book's own size", key(bookf.RichEdit1, Qt::Key_Minus), 100},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(bookf.RichEdit1->zoomPercent(), step.percent);
        const std::vector<double> sizes = pointSizes(*bookf.RichEdit1->document());
        // Computed from the book's own sizes and not from those of the step before, so rounding
        // that built up from step to step would show. At 125 percent a run of 16 points must
        // measure 20, within 0.01.
        const std::vector<double> expected = times(own, step.percent / 100.0);
        ASSERT_EQ(sizes.size(), expected.size());
        for (std::size_t i = 0; i < sizes.size(); ++i)
            ASSERT_NEAR(sizes[i], expected[i], 0.01) << "run " << i;
    }
    // More presses than there are steps: five lead from 100 to 200, and those left over after 300
    // must change nothing.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(bookf.windowHandle(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(bookf.RichEdit1->zoomPercent(), 300) << "the last step is three times the book's size";
    EXPECT_EQ(bookf.RichEdit1->geometry(), viewAt);
    EXPECT_EQ(bookf.RichEdit1->horizontalScrollBar()->maximum(), 0) << "the lines wrap inside the view";
    // At three times the size the lines are about three times as tall and hold fewer words each,
    // so the text needs far more height than before. The bound of 2.5 leaves room for margins that
    // do not grow.
    EXPECT_GT(bookf.RichEdit1->document()->size().height(), 2.5 * ownHeight) << "reflowed into more lines";
    const QTextBlock first = bookf.RichEdit1->document()->firstBlock();
    EXPECT_EQ(first.blockFormat().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              bookf.RichEdit1->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask);

    // A screen reader reads the size the reader sees.
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(bookf.RichEdit1)->textInterface();
    ASSERT_NE(text, nullptr);
    int start = 0;
    int end = 0;
    // The attributes are read at position 0, so the first run's size is the one to compare: three
    // times own[0] at 300 percent. Both spellings, with and without a space after the colon, are
    // accepted.
    const QString attributes = text->attributes(0, &start, &end);
    EXPECT_TRUE(attributes.contains(QStringLiteral("font-size:%1pt").arg(own[0] * 3)) ||
                attributes.contains(QStringLiteral("font-size: %1pt").arg(own[0] * 3)))
        << attributes.toStdString();
}

// The zoom holds across sections, hits and showings; find next, copy and print work as at 100 %,
// the print laid out at the book's own size.
TEST_F(BookWindow, TheZoomHoldsForTheRunWhileFindCopyAndPrintStayAtTheBooksOwnSize)
{
    showBook();
    clickRow(1);
    const std::vector<double> own = pointSizes(*bookf.RichEdit1->document());
    findNext(QString::fromUtf8("صديق، والكتاب"));
    QApplication::clipboard()->clear();
    bookf.N1->trigger();
    const QByteArray ownCopy = QApplication::clipboard()->mimeData()->data("text/html");
    QStringList ownFormats = QApplication::clipboard()->mimeData()->formats();
    ownFormats.sort();
    // Prints the section shown to a PDF under the working folder and reads its text back. Both
    // printouts use the same paper and resolution, so a difference between them can only come from
    // the zoom.
    const auto printed = [&](const char* name) {
        const QString path = QString::fromStdString((root / name).string());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        bookf.printSection(printer);
        return pdfText(path, QPageSize(QPageSize::A4).size(QPageSize::Point));
    };
    clickRow(4);
    // Printed before any zoom, as the reference for the second printout. Section 5 is used for its
    // length: text laid out at twice the size would break its lines at other words.
    const QString ownPrint = printed("own.pdf");

    // Five steps lead from 100 to 200: 110, 125, 150, 175, 200. The factor of exactly 2 lets the
    // sizes below be compared without a tolerance.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(bookf.windowHandle(), Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_EQ(bookf.RichEdit1->zoomPercent(), 200);
    EXPECT_EQ(printed("zoomed.pdf"), ownPrint) << "the same lines on the same pages";

    clickRow(1);
    EXPECT_EQ(pointSizes(*bookf.RichEdit1->document()), times(own, 2)) << "another section comes zoomed";
    findNext(QString::fromUtf8("صديق، والكتاب"));
    EXPECT_EQ(selected(), QString::fromUtf8("صديق، والكتاب"));
    QApplication::clipboard()->clear();
    bookf.N1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("صديق، والكتاب"));
    QStringList formats = QApplication::clipboard()->mimeData()->formats();
    formats.sort();
    EXPECT_EQ(formats, ownFormats);
    const QString zoomedCopy = QString::fromUtf8(QApplication::clipboard()->mimeData()->data("text/html"));
    EXPECT_TRUE(zoomedCopy.contains(QStringLiteral("font-size:%1pt").arg(own[0]))) << zoomedCopy.toStdString();
    // The copy must carry the book's own size and not the doubled one seen on the screen, so both
    // are looked for, one to be there and one to be absent.
    EXPECT_FALSE(zoomedCopy.contains(QStringLiteral("font-size:%1pt").arg(own[0] * 2))) << zoomedCopy.toStdString();
    EXPECT_FALSE(ownCopy.isEmpty());

    bookf.closeForm();
    hit = {5, 4, 2};
    bookf.RichEdit1->setSelStart(5);
    showBook();
    EXPECT_EQ(bookf.RichEdit1->zoomPercent(), 200) << "a new showing keeps the size";
    EXPECT_EQ(pointSizes(*bookf.RichEdit1->document()), times(own, 2));
}

// Keys that stand for the window's areas: Ctrl+F to the term box, Escape for back.
TEST_F(BookWindow, ControlFPutsTheFocusInTheTermBoxAndEscapeClosesTheWindow)
{
    showBook();
    clickRow(1);
    bookf.Edit1->setText(QString::fromUtf8("الكتاب"));
    bookf.RichEdit1->setFocus();
    QTest::keyClick(bookf.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bookf.Edit1->hasFocus());
    EXPECT_EQ(bookf.Edit1->selectedText(), QString::fromUtf8("الكتاب")) << "typing replaces the old term";
    EXPECT_EQ(bookf.Edit1->text(), QString::fromUtf8("الكتاب"));
    QTest::keyClick(bookf.windowHandle(), Qt::Key_F);
    EXPECT_EQ(bookf.Edit1->text(), QString::fromUtf8("ب")) << "a plain F types over the term, on the Arabic layout";

    QTest::keyClick(bookf.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(bookf.isVisible());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// What a screen reader reads: the window by its title, the controls by the captions drawn over
// them, the drawn buttons as push buttons.
TEST_F(BookWindow, TheAccessibleTreeNamesTheWindowItsControlsAndItsButtons)
{
    showBook();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&bookf);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), bookf.windowTitle());
    EXPECT_FALSE(window->text(QAccessible::Name).isEmpty());

    QMap<QString, QAccessible::Role> named;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        // Hidden children and plain containers are left out, so the map holds what a screen reader
        // would offer. The whole map is compared below, which makes an extra, a missing or an
        // unnamed control fail alike.
        if (!child->state().invisible && child->role() != QAccessible::Client)
            named.insert(child->text(QAccessible::Name), child->role());
    }
    const QMap<QString, QAccessible::Role> expected{
        {QString::fromUtf8("الفهرس"), QAccessible::List},
        {QString::fromUtf8("النص"), QAccessible::EditableText},
        {QString::fromUtf8("كلمة البحث"), QAccessible::EditableText},
        {QString::fromUtf8("إغلاق"), QAccessible::Button},
        {QString::fromUtf8("تصغير"), QAccessible::Button},
        {QString::fromUtf8("عودة"), QAccessible::Button},
        {QString::fromUtf8("ابحث"), QAccessible::Button},
        {QString::fromUtf8("طباعة"), QAccessible::Button},
    };
    EXPECT_EQ(named, expected);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(bookf.RichEdit1)->state().readOnly);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bookf.ListBox1)->childCount(), content::kSectionCount);
}

// Printing into a PDF runs the print caption's own path with a PDF printer in place of the default one.
TEST_F(BookWindow, PrintingPutsEveryLineOnPaperEvenWhenThePageRectangleIsLargerThanThePage)
{
    showBook();
    clickRow(4);
    // The two resolutions stand on either side of the page size. A4 is about 2480 by 3508 pixels
    // at 300 dots per inch, less than the rectangle of 4200 by 6300, while at 1200 it is about
    // 9921 by 14031 and the rectangle fills only part of it.
    for (const int dpi : {300, 1200}) {
        SCOPED_TRACE(dpi);
        const QString path = QString::fromStdString((root / ("print-" + std::to_string(dpi) + ".pdf")).string());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        bookf.printSection(printer);
        EXPECT_EQ(printer.docName(), "print");
        const QString text = pdfText(path, QPageSize(QPageSize::A4).size(QPageSize::Point));
        // The character after the word is part of the search, because shelf1 alone would also be
        // found inside shelf10 and hide a word that was lost. The first word missing stops the
        // test.
        for (const QString& word : words(400, "shelf"))
            ASSERT_TRUE(text.contains(word + ' ') || text.contains(word + '\n')) << word.toStdString();
    }
}

TEST(PageRectangle, Is4200By6300PrinterPixelsFrom100100AndStaysOnThePrintableArea)
{
    for (const int dpi : {1200, 300}) {
        SCOPED_TRACE(dpi);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QRect rect = Tbookf::pageRectOn(printer);
        // The corner stays at 100, 100 in both cases. At 1200 dots per inch the right edge is 100
        // + 4200 = 4300 and the bottom 100 + 6300 = 6400; at 300 the page is smaller than that,
        // and the edges stop at the printer's width and height.
        EXPECT_EQ(rect.topLeft(), QPoint(100, 100));
        // Right 4300 and bottom 6400, those edges outside, or the end of the printable area.
        EXPECT_EQ(rect.x() + rect.width(), std::min(4300, printer.width()));
        EXPECT_EQ(rect.y() + rect.height(), std::min(6400, printer.height()));
    }
}

// At the 600 dots per inch the print caption asks for, the rectangle is whole on either paper.
TEST(PageRectangle, At600DpiIsA7By10AndAHalfInchBlockWholeOnA4AndLetter)
{
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(QPageSize::name(paper).toStdString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(paper));
        // At 600 dots per inch 4200 pixels are 7 inches and 6300 are 10.5. The edges at 4300 and
        // 6400 fit within A4, about 4960 by 7016, and within Letter, 5100 by 6600, so nothing is
        // cut from either.
        EXPECT_EQ(Tbookf::pageRectOn(printer), QRect(100, 100, 4200, 6300));
    }
}

TEST(PrintResolution, Is600DpiUnlessThePrinterOffersNoneThenTheOneOfItsOwnNearest)
{
    // The nearest is judged by the distance from 600. Of 360, 720 and 1440 the choice is 720,
    // since 120 is less than 240; of 300 and 900, both 300 away, it is 900.
    const struct {
        QList<int> offered;
        int asked;
    } cases[] = {
        {{150, 300, 600, 1200, 2400}, 600},
        {{600}, 600},
        {{}, 600},  // a printer that names none
        {{300}, 300},
        {{1200}, 1200},
        {{150, 300, 1200}, 300},
        {{360, 720, 1440}, 720},
        {{300, 900}, 900},  // as near: the finer
        {{0, 1200}, 1200},  // what could not be read is no resolution
    };
    for (const auto& c : cases) {
        QStringList offered;
        for (const int dpi : c.offered)
            offered << QString::number(dpi);
        EXPECT_EQ(Tbookf::printResolutionFor(c.offered), c.asked) << offered.join(' ').toStdString();
    }
}

TEST_F(BookWindow, PrintingWithoutAPrinterIsAnErrorBoxAndTheWindowStaysAsItWas)
{
    showBook();
    clickRow(1);
    findNext(QString::fromUtf8("الكتاب"));
    const int start = bookf.RichEdit1->selStart();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot open its output file and printing fails
    // without needing a real device.
    printer.setOutputFileName(QString::fromStdString((root / "no-such-folder" / "x.pdf").string()));
    // printSection() is called directly here, so the guard stands round it to turn the failure
    // into a message box. The selection checked afterwards shows that the failed attempt did not
    // disturb the text.
    ui::guard([&] { bookf.printSection(printer); });
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(bookf.isVisible());
    EXPECT_EQ(bookf.RichEdit1->selStart(), start);
}

// The print caption on the machine's own CUPS server, with queues of the test's own given to
// the program as the user's default printer.
struct BookPrinting : BookWindow {
    // The base SetUp() is called by hand, as this one replaces it. Where no CUPS server can be
    // used, GTEST_SKIP leaves at once and the test body does not run. Otherwise the window is left
    // with row 1 chosen and a term selected, the state the tests compare against.
    void SetUp() override
    {
        BookWindow::SetUp();
        if (const std::string why = CupsQueue::unavailable(); !why.empty())
            GTEST_SKIP() << why;
        showBook();
        clickRow(1);
        findNext(QString::fromUtf8("الكتاب"));
        start = bookf.RichEdit1->selStart();
    }
    // Checks the row, the place and the length of the selection, so it catches a printing path
    // that reloads the section or moves the caret. Call it only after SetUp() has stored start.
    void expectWindowAsItWas() const
    {
        EXPECT_TRUE(bookf.isVisible());
        EXPECT_EQ(bookf.ListBox1->itemIndex(), 1);
        EXPECT_EQ(bookf.RichEdit1->selStart(), start);
        EXPECT_EQ(bookf.RichEdit1->selLength(), QString::fromUtf8("الكتاب").size());
    }
    int start = 0;
};

TEST_F(BookPrinting, AQueueThatTakesJobsGetsOneJobTitledPrintAndNoBox)
{
    const CupsQueue queue("Accept");
    // Declared after the queue whose name it takes, so it is undone first and the default printer
    // does not outlast its queue.
    const UserDefaultPrinter printer(queue.name());
    bookf.Label5->click();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
    const std::vector<CupsQueue::Job> jobs = queue.jobs();
    // Asserted and not merely expected, because jobs[0] is read next.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "print");
    // The job may be waiting, printing or done by now, depending on the server's speed. Only the
    // two states that mean it was given up count as a failure.
    EXPECT_NE(jobs[0].state, IPP_JSTATE_CANCELED);
    EXPECT_NE(jobs[0].state, IPP_JSTATE_ABORTED);
    expectWindowAsItWas();
}

TEST_F(BookPrinting, ControlPPrintsAsThePrintCaptionDoes)
{
    const CupsQueue queue("Accept");
    const UserDefaultPrinter printer(queue.name());
    QTest::keyClick(bookf.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
    const std::vector<CupsQueue::Job> jobs = queue.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "print");
    expectWindowAsItWas();
}

TEST_F(BookPrinting, AQueueThatRefusesOrAServerThatIsGoneIsAnErrorBoxAndNoJob)
{
    enum class Fault { rejecting, disabled, noServer };
    const struct {
        Fault fault;
        std::string_view message;  // %s: the queue's name
    } cases[] = {
        {Fault::rejecting, kitab::message::kPrinterNotAccepting},
        {Fault::disabled, kitab::message::kPrinterIsStopped},
        {Fault::noServer, kitab::message::kPrintServerUnreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.texts.clear();
        // Each case gets a working queue of its own and spoils it afterwards, so a rejected or
        // stopped queue does not carry over into the next case.
        const CupsQueue queue("Fault");
        const UserDefaultPrinter printer(queue.name());
        if (c.fault == Fault::rejecting)
            queue.reject();
        if (c.fault == Fault::disabled)
            queue.disable();
        {
            // The optional is filled only for the last case. Its block ends right after the click,
            // so the real server is back before queue.jobs() asks it for the list and before the
            // queue itself is taken down.
            std::optional<DeadPrintServer> gone;
            if (c.fault == Fault::noServer)
                gone.emplace(root);
            bookf.Label5->click();
        }
        ASSERT_EQ(boxes.texts.size(), 1);
        // The box must show the message for this very fault, with the queue's name put in, so a
        // general printing error would not pass.
        EXPECT_EQ(boxes.texts[0].toStdString(), kitab::format(c.message, queue.name()));
        EXPECT_TRUE(queue.jobs().empty());
        expectWindowAsItWas();
    }
}

}  // namespace
