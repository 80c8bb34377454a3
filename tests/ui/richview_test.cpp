/*
 * Follows RTF from its bytes through rtf::read into ui::RichView and out again by way of the text,
 * the formats, the search, the selection, the clipboard and a printed PDF. The view answers for
 * its text as soon as it is loaded, while the Qt document behind it is looked at only after the
 * window is shown and may take several turns of the event loop to fill. One fixture loads a short
 * book with known character positions, the other a section long enough to be caught half filled.
 * Every position counts a paragraph end as one character.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include "error/error.h"
#include "error/messages.h"
#include "fixture_book.h"
#include "rtf/reader.h"
#include "test_folder.h"
#include "ui/richview.h"

namespace {

// Three paragraphs in the book's own format: code page 1256 bytes, right-to-left paragraphs.
// Their plain text is "كتاب\nقَرَأَ الكتاب Kitab kitab\nالكتاب".
const char* const kBook =
    "{\\rtf1\\ansi\\ansicpg1256\\deff0\\deflang1025{\\fonttbl{\\f0\\fnil\\fcharset178 Simplified Arabic;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;}"
    "\\pard\\rtlpar\\qc\\b\\fs28 \\'df\\'ca\\'c7\\'c8\\b0\\par\n"
    "\\pard\\rtlpar\\qj\\fi360\\fs24 \\'de\\'f3\\'d1\\'f3\\'c3\\'f3 \\'c7\\'e1\\'df\\'ca\\'c7\\'c8 Kitab kitab\\par\n"
    "\\pard\\rtlpar\\qr \\'c7\\'e1\\'df\\'ca\\'c7\\'c8}";

struct View : testing::Test {
    TestFolder folder;
    QWidget window;
    // Declared after its parent, so it is destroyed first and the window has no child left to
    // delete.
    ui::RichView view{&window};
    // The window is still hidden here: a test that looks into view.document() shows it first,
    // while text(), find() and the selection calls must answer without that.
    void SetUp() override { view.loadDocument(rtf::read(kBook)); }
};

TEST_F(View, ThePlainTextHasOneCharacterPerParagraphEndAndMatchesTheDocumentsPositions)
{
    EXPECT_EQ(view.text(), QString::fromUtf8("كتاب\nقَرَأَ الكتاب Kitab kitab\nالكتاب"));
    window.show();
    // Qt also counts the separator that closes the last paragraph, which the view's text leaves
    // out: 38 - 1 = 37.
    EXPECT_EQ(view.document()->characterCount() - 1, view.textLength());
    const QTextBlock second = view.document()->findBlockByNumber(1);
    // The first paragraph is four letters and its end, positions 0 to 4.
    EXPECT_EQ(second.position(), 5);
    EXPECT_EQ(second.blockFormat().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(second.blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_TRUE(view.isReadOnly());
}

TEST(RichViewFormats, EachParagraphAndRunShowsItsFormat)
{
    QWidget window;
    ui::RichView view{&window};
    // The last paragraph repeats the first one's formats, which the document stores once.
    view.loadDocument(
        rtf::read("{\\rtf1{\\fonttbl{\\f0 Amiri;}{\\f1 DejaVu Sans;}}{\\colortbl;\\red200\\green0\\blue0;}"
                  "\\pard\\qr\\li720\\ri360\\fi-180\\sb120\\sa240\\f1\\fs20\\b bold\\b0\\i italic\\i0\\ul "
                  "under\\ulnone\\cf1 red\\par"
                  "\\pard\\qc\\f0\\fs24\\cf0 plain\\par"
                  "\\pard\\qr\\li720\\ri360\\fi-180\\sb120\\sa240\\f1\\fs20\\b again}"));
    window.show();

    struct Fragment {
        QString text;
        QString family;
        double points;
        bool bold, italic, underline;
        QColor color;  // invalid: the view's text colour
    };
    const auto fragmentsOf = [&view](int number) {
        std::vector<Fragment> fragments;
        const QTextBlock block = view.document()->findBlockByNumber(number);
        // Qt hands out one fragment per stretch of equal character format, so the list shows where
        // the formats change as well as what they are.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QBrush brush = f.foreground();
            // A run without a colour of its own has no brush; it becomes an invalid QColor, which
            // compares equal to the {} in the expected rows.
            fragments.push_back({it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                                 f.fontWeight() == QFont::Bold, f.fontItalic(), f.fontUnderline(),
                                 brush.style() == Qt::NoBrush ? QColor() : brush.color()});
        }
        return fragments;
    };
    const QString sans = "DejaVu Sans";
    // The space after an RTF control word only ends that word, so the runs carry no spaces. RTF
    // gives font sizes in half points: \fs20 is 10 points and \fs24 is 12.
    const std::vector<Fragment> expected[] = {
        {{"bold", sans, 10, true, false, false, {}},
         {"italic", sans, 10, false, true, false, {}},
         {"under", sans, 10, false, false, true, {}},
         {"red", sans, 10, false, false, false, QColor(200, 0, 0)}},
        {{"plain", "Amiri", 12, false, false, false, {}}},
        {{"again", sans, 10, true, false, false, {}}},
    };
    ASSERT_EQ(view.document()->blockCount(), 3);
    for (int number = 0; number < 3; ++number) {
        const std::vector<Fragment> fragments = fragmentsOf(number);
        // ASSERT, because the loop below indexes the expected runs by the number found.
        ASSERT_EQ(fragments.size(), expected[number].size()) << "paragraph " << number;
        for (std::size_t i = 0; i < fragments.size(); ++i) {
            const Fragment& got = fragments[i];
            const Fragment& want = expected[number][i];
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.family, want.family) << got.text.toStdString();
            EXPECT_EQ(got.points, want.points) << got.text.toStdString();
            EXPECT_EQ(got.bold, want.bold) << got.text.toStdString();
            EXPECT_EQ(got.italic, want.italic) << got.text.toStdString();
            EXPECT_EQ(got.underline, want.underline) << got.text.toStdString();
            EXPECT_EQ(got.color, want.color) << got.text.toStdString();
        }
    }
    for (const int number : {0, 2}) {
        const QTextBlockFormat block = view.document()->findBlockByNumber(number).blockFormat();
        // AlignAbsolute keeps the paragraph on the physical right; without it Qt swaps left and
        // right in a right-to-left paragraph.
        EXPECT_EQ(block.alignment(), Qt::AlignRight | Qt::AlignAbsolute) << number;
        EXPECT_EQ(block.leftMargin(), 48) << number;  // 720 twips at 96 dpi
        EXPECT_EQ(block.rightMargin(), 24) << number;
        // A negative first-line indent hangs out to the left of the margin: -180 twips / 1440 * 96
        // = -12 pixels.
        EXPECT_EQ(block.textIndent(), -12) << number;
        EXPECT_EQ(block.topMargin(), 8) << number;
        EXPECT_EQ(block.bottomMargin(), 16) << number;
    }
    EXPECT_EQ(view.document()->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
}

TEST_F(View, FindIsExactAndCaseSensitiveWithinItsRange)
{
    const QString book = QString::fromUtf8("الكتاب");
    // The text has 37 characters: the first paragraph with its end is 0 to 4, the vowelled word 5
    // to 10 with its marks counted, the word searched for 12 to 17, "Kitab" starts at 19, "kitab"
    // at 25, and the last paragraph at 31, which is n - 6.
    const int n = view.textLength();
    struct Case {
        const char* what;
        QString term;
        int start, length, expected;
    };
    // A match must lie wholly between start and start + length. The word at 12 ends just before
    // 18, so from 0 a length of 17 misses it and 18 finds it.
    const Case cases[] = {
        {"first occurrence", book, 0, n, 12},
        {"the next one after it", book, 13, n, n - 6},
        {"range past the end searches to the end", book, 13, 100000, n - 6},
        {"occurrence sticking out of the range", book, 0, 17, -1},
        {"occurrence ending at the range's end", book, 0, 18, 12},
        {"start at the end", book, n, 10, -1},
        {"start past the end", book, n + 5, 10, -1},
        {"empty term", QString(), 0, n, -1},
        {"Latin in its case", "kitab", 0, n, 25},
        {"Latin in another case", "KITAB", 0, n, -1},
        {"vowelled word needs its marks", QString::fromUtf8("قَرَأَ"), 0, n, 5},
        {"bare letters miss the vowelled word", QString::fromUtf8("قرأ"), 0, n, -1},
        {"across a paragraph end", QString::fromUtf8("كتاب\nقَ"), 0, n, 0},
        {"zero length", book, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.find(c.term, c.start, c.length), c.expected) << c.what;
}

TEST_F(View, SelectionStartAndLengthWorkBeforeAndAfterTheViewIsShown)
{
    // Hidden, as the search buffer: answered from the cached text.
    view.setSelStart(12);
    // The start has to be set first, because setting it drops the length, as the check after
    // setSelStart(3) shows.
    view.setSelLength(6);
    EXPECT_EQ(view.selStart(), 12);
    EXPECT_EQ(view.selLength(), 6);
    window.show();
    // The selection made while hidden must carry over to the widget's own cursor.
    EXPECT_EQ(view.textCursor().selectedText(), QString::fromUtf8("الكتاب"));
    view.setSelStart(3);
    EXPECT_EQ(view.selLength(), 0);
    // A length past the end is cut to what is left: from 3 that is 34, which ends at 37.
    view.setSelLength(100000);
    EXPECT_EQ(view.selStart() + view.selLength(), view.textLength());

    view.loadDocument(rtf::read(kBook));
    EXPECT_EQ(view.selStart(), 0) << "a load puts the caret at 0 with nothing selected";
    EXPECT_EQ(view.selLength(), 0);
}

TEST_F(View, CopyPutsTheSelectedArabicOnTheClipboardInLogicalOrder)
{
    window.show();
    struct Case {
        const char* what;
        int start, length;
        const char* copied;
    };
    // Lengths count vowel marks and paragraph ends: 11 from 0 is four letters, the paragraph end
    // and the six characters of the vowelled word.
    const Case cases[] = {
        {"within a paragraph", 5, 13, "قَرَأَ الكتاب"},
        {"across a paragraph end, a new line in its place", 0, 11, "كتاب\nقَرَأَ"},
        {"ending with a paragraph end", 0, 5, "كتاب\n"},
    };
    for (const Case& c : cases) {
        view.setSelStart(c.start);
        view.setSelLength(c.length);
        // Qt's selectedText() marks a paragraph end with U+2029, so the clipboard text needs a
        // plain new line put in its place.
        view.copySelection();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.copied) << c.what;
    }
}

TEST_F(View, ANonRtfFileIsAnErrorAndTheViewKeepsWhatItShowed)
{
    const std::filesystem::path path = folder / "not-rtf.rtf";
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before loadFile opens it.
    std::ofstream(path) << "<html>not rtf</html>";
    EXPECT_THROW(view.loadFile(path), std::runtime_error);
    EXPECT_THROW(view.loadFile(folder / "missing.rtf"), kitab::Error);
    // Both failures must leave the first book in place, so a load may replace the text only once
    // the new file has been read.
    EXPECT_EQ(view.text().left(4), QString::fromUtf8("كتاب"));
}

TEST_F(View, AFolderOrAnEndlessDeviceIsAnErrorAndTheViewKeepsWhatItShowed)
{
    // /dev/zero has no end, so a loader that read it through before looking at what kind of file
    // it is would not come back.
    for (const std::filesystem::path& path : {folder.path(), std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(path);
        try {
            view.loadFile(path);
            ADD_FAILURE() << "no error";
        } catch (const kitab::Error& e) {
            EXPECT_EQ(e.what(), kitab::format(kitab::message::kNotARegularFile, path.string()));
        }
        EXPECT_EQ(view.text().left(4), QString::fromUtf8("كتاب"));
    }
}

TEST_F(View, TheSameFileAgainKeepsItsDocumentAndLayoutAndStartsFromTheTop)
{
    const std::filesystem::path path = folder / "section.rtf";
    std::ofstream(path, std::ios::binary) << kBook;
    window.show();
    view.loadFile(path);
    // Lets the work the first load left behind finish, so that the counter below sees only what
    // the second load causes.
    QCoreApplication::processEvents();
    QTextDocument* const shown = view.document();
    view.setSelStart(5);
    view.setSelLength(6);
    int layoutUpdates = 0;
    QObject::connect(shown->documentLayout(), &QAbstractTextDocumentLayout::update, [&] { ++layoutUpdates; });

    view.loadFile(path);
    // The same pointer means the document was kept and not rebuilt with equal content.
    EXPECT_EQ(view.document(), shown);
    EXPECT_EQ(layoutUpdates, 0) << "nothing laid out again";
    EXPECT_EQ(view.selStart(), 0);
    EXPECT_EQ(view.selLength(), 0);

    // Other bytes under the same name, or another document shown in between, are read anew.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << FixtureBook::rtf({"changed"});
    // The path is the same as before, so it cannot be the path alone that decides whether the
    // document is kept.
    view.loadFile(path);
    EXPECT_TRUE(view.text().startsWith("changed"));
    view.loadDocument(rtf::read(kBook));
    // The file has not changed since its last load, but the view now shows the other book;
    // comparing only with the file last read would leave that book up.
    view.loadFile(path);
    EXPECT_TRUE(view.text().startsWith("changed"));
    // text() can be ahead of the document, so the document itself is checked too, after the events
    // have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.document()->toPlainText().startsWith("changed"));
}

// A section many screens long: numbered paragraphs of Arabic words.
QStringList longSection(int paragraphs)
{
    QStringList out;
    // The number is filled in before the repeat, so each paragraph holds its number three times
    // and a search for it finds the first.
    for (int i = 0; i < paragraphs; ++i)
        out << QString::fromUtf8("فقرة %1 من كتاب طويل يقرأ على مهل، سطرا بعد سطر، حتى آخره. ").arg(i).repeated(3);
    return out;
}

struct LongView : testing::Test {
    TestFolder folder;
    QWidget window;
    ui::RichView view{&window};
    void SetUp() override
    {
        window.resize(800, 600);
        view.setGeometry(45, 243, 711, 308);  // the book window's text view
        // Loaded while hidden, like the short book; with 300 paragraphs for a view 308 pixels
        // high, most of the text lies below the first screen.
        view.loadDocument(rtf::read(FixtureBook::rtf(longSection(300))));
    }
    // Turns of the event loop until the whole text is in the document, counted by a timer that
    // fires on every turn.
    int turnsUntilComplete()
    {
        // Stays 0 if the content is complete on entry, so callers assert first that it is not.
        int turns = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
        tick.start();
        while (!view.contentComplete())
            QCoreApplication::processEvents();
        return turns;
    }
};

TEST_F(LongView, TheEventLoopKeepsTurningWhileTheRestGoesInAndTheWholeTextArrivesInOrder)
{
    window.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.contentComplete()) << "the first screen is up before the rest";
    // A single turn would mean that the whole rest went in at once, with the window unable to
    // react meanwhile.
    EXPECT_GE(turnsUntilComplete(), 2);
    // Compares the filled document with the text known from the start, so a piece lost, doubled or
    // put in the wrong place shows up.
    EXPECT_EQ(view.document()->toPlainText(), view.text());
    EXPECT_EQ(view.document()->lastBlock().blockFormat().layoutDirection(), Qt::RightToLeft);
}

TEST_F(LongView, SelectingNearTheEndOrSelectingAllReachesTheEndBeforeTheRestHasGoneIn)
{
    window.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.contentComplete());
    const QString last = QString::fromUtf8("فقرة 299");
    // The search covers the whole text although the document is still filling, so the position
    // found can lie beyond what has been inserted.
    const int at = view.find(last, 0, view.textLength());
    ASSERT_GT(at, 0);
    view.setSelStart(at);
    view.setSelLength(static_cast<int>(last.size()));
    EXPECT_EQ(view.textCursor().selectedText(), last);

    // Loads the section again to get back to a half-filled document, since the selection above
    // reached to its end.
    view.loadDocument(rtf::read(FixtureBook::rtf(longSection(300))));
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.contentComplete());
    view.setFocus();
    // Goes through the widget's own key handling and not through setSelLength, so that route too
    // must bring in the rest before it selects.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    view.copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), view.text());
}

struct PrintedWord {
    int page;    // from 1
    QRectF box;  // in points from the paper's top left
    QString text;
};

// Every word of a PDF with where it lies, as pdftotext reads it: text clipped away on paper included.
std::vector<PrintedWord> pdfWords(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", path, "-"});
    // If pdftotext cannot be started there is no output and the list stays empty, which the
    // caller's ASSERT on the printed words reports.
    pdftotext.waitForFinished(30000);
    // Either a page's opening tag, which captures nothing, or a whole word element with its four
    // edges and its text.
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PrintedWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& m : item.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()))) {
        // An element for a word could have empty text as well, so the start of the match is looked
        // at before a page is counted.
        if (m.captured(5).isEmpty() && m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

TEST_F(View, PrintsEveryPageOfTheDocumentInsideThePageRectangle)
{
    QStringList paragraphs;
    QStringList words;
    // Each word carries its line number and a letter, so all 450 differ and a missing or repeated
    // one can be told.
    for (int i = 0; i < 150; ++i) {
        paragraphs << QString("line%1a line%1b line%1c").arg(i);
        words << QString("line%1a").arg(i) << QString("line%1b").arg(i) << QString("line%1c").arg(i);
    }
    view.loadDocument(rtf::read(FixtureBook::rtf(paragraphs)));
    const QString path = QString::fromStdString((folder / "view.pdf").string());
    const int dpi = 600;
    // In dots at 600 to the inch: 7 by 10.5 inches, or 504 by 756 points, set in by 12 points.
    const QRect pageRect(100, 100, 4200, 6300);
    QRectF area;  // the page rectangle on paper, in points
    {
        // The inner block destroys the writer, and so closes the PDF, before pdfWords reads it.
        QPdfWriter pdf(path);
        pdf.setResolution(dpi);
        // The painter's origin is the corner of the printable area, while pdftotext measures from
        // the paper's, so the margins are added to the rectangle's offset.
        const QPointF origin = pdf.pageLayout().paintRectPoints().topLeft();
        area = QRectF(origin + QPointF(pageRect.topLeft()) * 72 / dpi, QSizeF(pageRect.size()) * 72 / dpi);
        view.print(pdf, pageRect);
    }

    // A line that moved to the next page is also drawn at the foot of its first one, clipped
    // away there (its top touches the rectangle's bottom): only what lies in the rectangle
    // reaches the paper.
    const std::vector<PrintedWord> printed = pdfWords(path);
    const QRectF slack = area.adjusted(-1, -1, 1, 1);  // the glyphs' side bearings
    QStringList onPaper;
    QList<int> pagesWithText;
    // Both start at the opposite edge, so the first word found replaces them.
    double top = area.bottom();
    double right = area.left();
    for (const PrintedWord& word : printed) {
        // The centre decides which side of the edge a word belongs to, so one that only touches
        // the rectangle is skipped, and one that is mostly inside but sticks out fails the next
        // check.
        if (!area.contains(word.box.center()))
            continue;
        EXPECT_TRUE(slack.contains(word.box)) << word.text.toStdString() << " sticks out of the rectangle";
        onPaper << word.text;
        if (!pagesWithText.contains(word.page))
            pagesWithText << word.page;
        if (word.page == 1)
            top = std::min(top, word.box.top());
        right = std::max(right, word.box.right());
    }
    ASSERT_FALSE(printed.empty());
    // Words come in page order, so the last one has the highest page number; the ASSERT above
    // keeps back() off an empty list.
    const int pages = printed.back().page;
    EXPECT_GE(pages, 2) << "the text is longer than one page";
    EXPECT_EQ(pagesWithText.size(), pages) << "text on every page";
    // pdftotext may give the words of a right-to-left line in another order than they were
    // written. Sorting both lists removes that difference but keeps duplicates, so a word printed
    // twice still fails.
    onPaper.sort();
    words.sort();
    EXPECT_EQ(onPaper.join(' ').toStdString(), words.join(' ').toStdString()) << "every word once";
    EXPECT_NEAR(top, area.top(), 2) << "the text starts at the rectangle's top";
    EXPECT_NEAR(right, area.right(), 2) << "right-to-left lines start at the rectangle's right";
}

}  // namespace
