// The web view: charsets, direction, what it reads from disk, and where its links lead.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "error/error.h"
#include "error/messages.h"
#include "test_folder.h"
#include "ui/webview.h"

using namespace std::string_literals;

// Failure messages show the text, not its UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// gtest finds this printer by argument-dependent lookup, and QUrl lives in the global namespace,
// so it has to stay outside the unnamed namespace below. Moved in there, it would no longer be
// picked up and a failed URL comparison would print something else.
inline void PrintTo(const QUrl& url, std::ostream* out)
{
    *out << url.toString().toStdString();
}

namespace {

// The heading and the sentence that the charset fixtures share. Whatever encoding a file is stored
// in, its page has to come out as these two strings with one line break between them, so the
// fixtures and these constants must be changed together.
const QString kTitle = QString::fromUtf8("الكتاب المضيء");
const QString kSaying = QString::fromUtf8("قال الشيخ: القراءة صحبة، والكتاب خير جليس (1444 هـ).");

QString fixture(const char* name)
{
    // KITAB_SOURCE_DIR has to be a quoted string literal, because the compiler joins it to the
    // path that follows. The name is read as Latin-1, so it should be plain ASCII.
    return QStringLiteral(KITAB_SOURCE_DIR "/tests/html/fixtures/") + QString::fromLatin1(name);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps the bytes exactly as given, which the charset pages depend on. The stream
    // is a temporary, so it is flushed and closed at the end of the statement and the page can be
    // read at once. An existing file is replaced, and the loops below rely on that when they
    // rewrite page.htm.
    std::ofstream(path, std::ios::binary) << bytes;
}

QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(DecodeHtml, FollowsTheByteOrderMarkThenTheDeclaredCharsetThenUtf8ThenWindows1256)
{
    // 0xE3 is meem in windows-1256 and kaf in ISO-8859-6: it tells which table was used.
    const QString meem = QString::fromUtf8("م");
    // The same letter in the other encodings used below: D9 83 in UTF-8 and the unit 0643 in
    // UTF-16, stored as 43 06 or 06 43 by byte order. A kaf therefore shows that the intended
    // decoder ran, while a meem shows the windows-1256 fallback.
    const QString kaf = QString::fromUtf8("ك");
    struct Case {
        const char* what;
        std::string bytes;
        QString expected;
    };
    // The expected text keeps the meta tags, since decoding only turns bytes into characters, but
    // it has no byte order mark. Inputs with zero bytes need the s suffix: without it the string
    // would end at the first zero, and "<\0p\0>" would shrink to "<". The 2100 spaces push the
    // meta beyond byte 2048.
    const Case cases[] = {
        {"UTF-8 mark, over a meta naming another charset", "\xEF\xBB\xBF<meta charset=iso-8859-6>\xD9\x83",
         "<meta charset=iso-8859-6>" + kaf},
        {"UTF-16LE mark", "\xFF\xFE\x43\x06"s, kaf},
        {"UTF-16BE mark", "\xFE\xFF\x06\x43"s, kaf},
        {"UTF-16LE without a mark, opening with a tag", "<\0p\0>\0\x43\x06"s, "<p>" + kaf},
        {"UTF-16BE without a mark, opening with a tag", "\0<\0p\0>\x06\x43"s, "<p>" + kaf},
        {"meta charset, double quotes", "<meta charset=\"iso-8859-6\">\xE3", "<meta charset=\"iso-8859-6\">" + kaf},
        {"meta charset, single quotes, upper case and spaces", "<META CHARSET = 'ISO-8859-6' >\xE3",
         "<META CHARSET = 'ISO-8859-6' >" + kaf},
        {"meta charset unquoted, self-closed", "<meta charset=iso-8859-6 />\xE3", "<meta charset=iso-8859-6 />" + kaf},
        {"http-equiv Content-Type", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-6\">\xE3",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-6\">" + kaf},
        {"content before http-equiv", "<meta content='text/html;charset=iso-8859-6' http-equiv='content-type'>\xE3",
         "<meta content='text/html;charset=iso-8859-6' http-equiv='content-type'>" + kaf},
        {"content without http-equiv declares nothing", "<meta content=\"text/html; charset=iso-8859-6\">\xE3",
         "<meta content=\"text/html; charset=iso-8859-6\">" + meem},
        {"a meta inside a comment declares nothing", "<!-- <meta charset=iso-8859-6> -->\xE3",
         "<!-- <meta charset=iso-8859-6> -->" + meem},
        {"a meta past the first 2 KB declares nothing", std::string(2100, ' ') + "<meta charset=iso-8859-6>\xE3",
         QString(2100, u' ') + "<meta charset=iso-8859-6>" + meem},
        {"declared UTF-8: a bad byte becomes U+FFFD", "<meta charset=utf-8>\xD9\x83\xFF",
         "<meta charset=utf-8>" + kaf + QChar(0xFFFD)},
        {"declared UTF-16 in readable ASCII is UTF-8", "<meta charset=utf-16>\xD9\x83", "<meta charset=utf-16>" + kaf},
        {"unknown charset: valid UTF-8 stays UTF-8", "<meta charset=x-none>\xD9\x83", "<meta charset=x-none>" + kaf},
        {"unknown charset: other bytes are windows-1256", "<meta charset=x-none>\xE3", "<meta charset=x-none>" + meem},
        {"undeclared valid UTF-8", "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8", QString::fromUtf8("كتاب")},
        {"undeclared, not UTF-8: windows-1256", "\xDF\xCA\xC7\xC8", QString::fromUtf8("كتاب")},
        {"nothing at all", "", QString()},
    };
    // Pointer and length are passed together so that zero bytes inside a UTF-16 case count as
    // data. In the last case the length is 0 but the pointer is not null, and Qt treats a null
    // QString and an empty one as equal, so either result passes.
    for (const Case& c : cases)
        EXPECT_EQ(ui::decodeHtml(QByteArrayView(c.bytes.data(), qsizetype(c.bytes.size()))), c.expected) << c.what;
}

// The order of the members matters. The view is a member and also a child of the window, so it has
// to be declared after it: members are destroyed in reverse, and the view then leaves its parent
// before the window goes. The other way round, the window would delete a child that is not on the
// heap.
struct View : testing::Test {
    TestFolder testFolder;
    QWidget window;
    ui::WebView view{&window};
    View()
    {
        window.resize(600, 400);
        // No layout manages the view, so its size is fixed here at 600 by 400. The window stays
        // hidden, and a test that needs painting, real geometry or scrolling has to show it.
        view.setGeometry(0, 0, 600, 400);
    }
};

TEST_F(View, ShowsEachFixturePageInItsCharsetAndWhateverItsMarkupAllows)
{
    const QString replacement(QChar(0xFFFD));
    struct Case {
        const char* file;
        QString expected;
    };
    const Case cases[] = {
        {"windows1256_http_equiv.htm", kTitle + "\n" + kSaying},
        {"utf8_meta_charset.htm", kTitle + "\n" + kSaying},
        {"undeclared_utf8.htm", kTitle + "\n" + kSaying},
        {"undeclared_windows1256.htm", kTitle + "\n" + kSaying},
        {"invalid_utf8_bytes.htm",
         kTitle + "\n" + QString::fromUtf8("قال") + replacement + QString::fromUtf8("الشيخ ") + replacement},
        // The line breaks inside the unclosed heading and paragraph are spaces, as in a browser.
        {"broken_markup.htm", kTitle + " \n" + QString::fromUtf8("قال الشيخ: القراءة صحبة \nوالكتاب خير جليس")},
    };
    // One view loads all the pages in turn, so each must fully replace the one before. Only the
    // outer white space is trimmed; the space before the line break in the broken page is part of
    // what is checked.
    for (const Case& c : cases) {
        view.navigate(fixture(c.file));
        EXPECT_EQ(view.text().trimmed(), c.expected) << c.file;
        EXPECT_EQ(view.document()->toPlainText(), view.text()) << c.file;
    }
}

// The page's own sizes: explicit ones in points or pixels, a heading's relative one and the default
// font, all zoom together; a picture keeps its size, and the zoom holds for the next page.
TEST_F(View, ZoomSetsEveryTextSizeOfThePageAndHoldsForTheNextPage)
{
    const std::filesystem::path page = testFolder / "sizes.htm";
    writeFile(page, "<html dir=rtl><head><meta charset=utf-8><style>p.pt { font-size: 12pt } p.px { font-size: 20px }"
                    "</style></head><body><h1>عنوان</h1><p class=pt>نقاط</p><p class=px>نقط</p><p>بلا حجم</p>"
                    "<p><img src=dot.png width=40 height=30></p></body></html>");
    // The file is 4 by 4 while the page asks for 40 by 30, so the width of 40 checked later can
    // only come from the markup.
    QImage(4, 4, QImage::Format_RGB32).save(qpath(testFolder / "dot.png"));
    window.show();
    // A cursor's charFormat() describes the character before it, so the cursor is put one past the
    // start of the word to read its first letter. Resolving against the default font fills in what
    // the format leaves unset, as in the paragraph with no size, and QFontInfo gives points and
    // pixels alike as pixels.
    const auto fontAt = [&](const char* word) {
        const QTextCursor found = view.document()->find(QString::fromUtf8(word));
        QTextCursor inside(view.document());
        inside.setPosition(found.selectionStart() + 1);
        return QFontInfo(inside.charFormat().font().resolve(view.document()->defaultFont())).pixelSize();
    };
    const char* words[] = {"عنوان", "نقاط", "نقط", "بلا حجم"};
    view.navigate(qpath(page));
    // The sizes before any zoom, in the order of words. They are measured rather than written
    // down, because the pixel size of a font given in points depends on the screen's resolution.
    std::vector<int> own;
    for (const char* word : words)
        own.push_back(fontAt(word));

    // Five steps reach exactly 200 percent, so the expected size is simply double. The tolerance
    // of 2 covers rounding: a word that measured 20 pixels may now measure 38 to 42.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_EQ(view.zoomPercent(), 200);
    for (std::size_t i = 0; i < std::size(words); ++i)
        EXPECT_NEAR(fontAt(words[i]), 2 * own[i], 2) << words[i];
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0) << "the text wraps inside the view";
    // Qt stores a picture in the text as one object replacement character. The found cursor stands
    // just after it, so its charFormat() is the picture's own format.
    const QTextCursor image = view.document()->find(QString(QChar::ObjectReplacementCharacter));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.charFormat().toImageFormat().width(), 40) << "the picture keeps its size";

    // Loading the page again sets its text afresh with the sizes from the markup, so the zoom has
    // to be applied once more to the new text and not only kept as a number.
    view.navigate(qpath(page));
    for (std::size_t i = 0; i < std::size(words); ++i)
        EXPECT_NEAR(fontAt(words[i]), 2 * own[i], 2) << "the next page, " << words[i];
    // The wheel with Ctrl steps as the keys do.
    const QPointF centre = view.viewport()->rect().center();
    // An angle delta of 120 is one notch of a wheel. The event goes to the viewport, where a
    // scroll area gets its wheel events, and the one notch takes 200 percent to 250.
    QWheelEvent wheel(centre, view.viewport()->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(view.zoomPercent(), 250);
    QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
    // These comparisons are exact, unlike those above. Sizes worked out backwards from the
    // rounded, zoomed ones could end up a pixel off, so the page's own sizes have to survive every
    // step.
    for (std::size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(fontAt(words[i]), own[i]) << "back at the page's own size, " << words[i];
}

TEST_F(View, AFileThatCannotBeReadIsAnErrorAndTheLastPageStays)
{
    TestFolder folder;
    const std::filesystem::path missing = folder / "no_such_page.htm";
    // A folder with the name of a page: its name and its existence both look right, so only a
    // check of the file's type can tell it apart.
    const std::filesystem::path aFolder = folder.folder("page.htm");
    const struct {
        std::filesystem::path path;
        std::string_view message;
    } cases[] = {{missing, kitab::message::kCannotOpenFile}, {aFolder, kitab::message::kNotARegularFile}};
    view.navigate(fixture("utf8_meta_charset.htm"));
    const QString shown = view.text();
    // If the first page had shown nothing, the comparisons below would hold for an empty view and
    // prove nothing.
    ASSERT_FALSE(shown.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        try {
            // This call has to throw. If it returns, the next line records the failure and the
            // loop goes on to the other case. An exception of another type is not caught here and
            // fails the test through gtest.
            view.navigate(qpath(c.path));
            ADD_FAILURE() << "no error";
        } catch (const kitab::Error& error) {
            // The message is compared as a whole, with the path formatted into it, so it has to
            // name the file that could not be shown.
            EXPECT_EQ(error.what(), kitab::format(c.message, c.path.string()));
        }
        EXPECT_EQ(view.text(), shown);
    }
}

TEST_F(View, ALongPageShowsItsFirstScreenFirstAndAllOfItOnceTheLoopTurnsOrSomethingReachesPastIt)
{
    // The table and the anchor come after 150 paragraphs, far below a view 400 pixels high, so
    // both belong to the part that the first paint does not need.
    std::string html = "<html dir=\"rtl\"><head><meta charset=\"utf-8\"></head><body>"
                       "<p><a href=\"#end\">إلى الآخر</a></p>";
    for (int i = 0; i < 150; ++i)
        html += "<p>فقرة " + std::to_string(i) + " من صفحة طويلة تقرأ على مهل حتى آخرها</p>";
    html += "<table><tr><td>خلية أولى</td><td>خلية ثانية</td></tr></table>";
    html += "<p><a name=\"end\"></a>الآخر</p></body></html>";
    const std::filesystem::path page = testFolder / "long.htm";
    writeFile(page, html);
    window.show();
    QCoreApplication::processEvents();
    // A block counts as laid out when it is visible and its layout has at least one line. One
    // block that is still held back makes the whole answer false.
    const auto wholeAndLaidOut = [this] {
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            if (!block.isVisible() || block.layout()->lineCount() == 0)
                return false;
        return true;
    };
    // The first link's caption also contains the searched word, so the search starts 10 characters
    // before the end of the document. From the beginning it would find the link and report on the
    // top of the page.
    const auto endInView = [this] {
        const QTextCursor end =
            view.document()->find(QString::fromUtf8("الآخر"), view.document()->characterCount() - 10);
        return view.viewport()->rect().contains(view.cursorRect(end).center());
    };

    struct Reach {
        const char* what;
        std::function<void()> act;
    };
    // Two ways to go beyond the first screen without waiting for the event loop. Each has to
    // complete the page itself before it scrolls, as there is no anchor or last line to reach
    // until then.
    const Reach reaches[] = {
        {"the link to the last paragraph", [this] { view.openLink(QUrl(QStringLiteral("#end"))); }},
        {"End", [this] { QTest::keyClick(&view, Qt::Key_End); }},
    };
    for (const Reach& reach : reaches) {
        SCOPED_TRACE(reach.what);
        view.navigate(qpath(page));
        // repaint() paints at once and does not return to the event loop, so the first screen is
        // drawn while the rest of the page is still pending. Processing events here instead could
        // complete the page and break the next assertion.
        view.viewport()->repaint();
        ASSERT_FALSE(view.pageComplete()) << "only the first screen is laid out for the first paint";
        EXPECT_TRUE(view.text().endsWith(QString::fromUtf8("الآخر"))) << "the text is the whole page's";
        reach.act();
        EXPECT_TRUE(view.pageComplete());
        EXPECT_TRUE(endInView());
    }

    // Now nothing reaches past the first screen, and the event loop alone has to finish the page.
    // The limit of 10 seconds turns a page that never completes into a failure rather than a hang.
    view.navigate(qpath(page));
    QElapsedTimer clock;
    clock.start();
    while (!view.pageComplete() && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(wholeAndLaidOut());
    EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "still at its top";
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_TRUE(endInView()) << "the scroll bar reaches the end";
    // value(0) gives null when there is no child frame, and qobject_cast passes null through, so a
    // lost table stops at the assertion and not in a crash. In the mirrored table the columns are
    // reversed: the second cell of the source is at column 0 and the first at column 1.
    const QTextTable* table = qobject_cast<QTextTable*>(view.document()->rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QString::fromUtf8("خلية ثانية"))
        << "a table held back is still mirrored";
}

TEST_F(View, ARightToLeftPageLaysOutEveryBlockFromTheRightUnlessItSaysOtherwise)
{
    view.navigate(fixture("directions.htm"));
    window.show();
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(view.document()->defaultTextOption().textDirection(), Qt::RightToLeft);

    const QTextDocument& document = *view.document();
    const qreal width = document.textWidth();
    const qreal margin = document.documentMargin();
    struct Case {
        const char* what;
        Qt::LayoutDirection direction;
        Qt::Alignment alignment;
        bool touchesRight, touchesLeft;
    };
    // The rows follow the order of the paragraphs in the fixture, and the loop walks both in step.
    // AlignAbsolute is part of the expectation because Qt otherwise swaps left and right in a
    // right-to-left paragraph, so that a plain AlignLeft would sit at the right edge.
    const Case cases[] = {
        {"no alignment", Qt::RightToLeft, Qt::AlignRight | Qt::AlignAbsolute, true, false},
        {"CSS text-align: right is the right side", Qt::RightToLeft, Qt::AlignRight | Qt::AlignAbsolute, true, false},
        {"align=left is the left side", Qt::RightToLeft, Qt::AlignLeft | Qt::AlignAbsolute, false, true},
        {"centred", Qt::RightToLeft, Qt::AlignHCenter, false, false},
        {"dir=ltr paragraph starts at the left", Qt::LeftToRight, Qt::AlignLeft | Qt::AlignAbsolute, false, true},
    };
    QTextBlock block = document.begin();
    for (const Case& c : cases) {
        ASSERT_TRUE(block.isValid()) << c.what;
        EXPECT_EQ(block.textDirection(), c.direction) << c.what;
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.alignment) << c.what;
        // naturalTextRect() covers the text itself, not the full width of the line, so it shows
        // which side the words really touch. With a width of 600 and a margin of 4, touching the
        // right means an edge beyond 591, and touching the left means one below 9. A centred line
        // must do neither.
        const QRectF line = block.layout()->lineAt(0).naturalTextRect();
        EXPECT_EQ(width - margin - line.right() < 5, c.touchesRight) << c.what << " right edge " << line.right();
        EXPECT_EQ(line.left() - margin < 5, c.touchesLeft) << c.what << " left edge " << line.left();
        block = block.next();
    }
}

TEST_F(View, ARightToLeftTableStartsItsRowsAtTheRightSpansIncluded)
{
    view.navigate(fixture("tables.htm"));
    window.show();
    QTextDocument& document = *view.document();
    // Gives the rectangle of the block that holds the text, in document coordinates, so cells can
    // be compared across rows. The text must be found nowhere earlier on the page. The check is an
    // EXPECT because ASSERT cannot be used in a lambda that returns a value.
    const auto cellText = [&](const char* text) {
        const QTextCursor found = document.find(QString::fromUtf8(text));
        EXPECT_FALSE(found.isNull()) << text;
        return document.documentLayout()->blockBoundingRect(found.block());
    };
    const QRectF first = cellText("أول"), second = cellText("ثان"), third = cellText("ثالث");
    const QRectF fourth = cellText("رابع"), fifth = cellText("خامس");
    const QRectF sixth = cellText("سادس"), seventh = cellText("سابع");
    // The first cell has to lie wholly to the right of the second, and the second of the third:
    // the left edge of one is beyond the right edge of the next, so the cells may not even
    // overlap.
    EXPECT_GT(first.left(), second.right());
    EXPECT_GT(second.left(), third.right());
    EXPECT_GT(first.width(), 1.5 * second.width()) << "the half-width column went with its cell";
    EXPECT_GT(fourth.width(), first.width()) << "the two-column cell covers the first two";
    EXPECT_GT(fourth.left(), third.right());
    EXPECT_LT(fifth.right(), fourth.left());
    EXPECT_NEAR(sixth.right(), first.right(), 2) << "under the row-spanning cell's column the row goes on";
    EXPECT_NEAR(seventh.right(), second.right(), 2);
    EXPECT_EQ(document.find(QString::fromUtf8("سابع")).charFormat().fontWeight(), QFont::Bold);
    EXPECT_LT(cellText("one").right(), cellText("two").left()) << "a left-to-right table stays as it is";
    // Reordering the cells moves their contents about, so each text is counted over the whole
    // page: 0 would mean a cell was lost and 2 that it was copied and left behind.
    for (const char* cell : {"أول", "ثان", "ثالث", "رابع", "خامس", "سادس", "سابع"})
        EXPECT_EQ(view.text().count(QString::fromUtf8(cell)), 1) << cell << ": each cell's text once";
}

// How deep tables sit in the document the view lays out.
int tableDepth(QTextFrame* frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child) + (qobject_cast<QTextTable*>(child) ? 1 : 0));
    return deepest;
}

// Tables nested `levels` deep, each with a cell naming its level before the cell that holds the next.
std::string nestedTables(int levels, const char* open = "<table border=1><tr>")
{
    std::string html = "<html dir=\"rtl\"><body>";
    for (int level = 1; level <= levels; ++level)
        html += open + "<td>level"s + std::to_string(level) + "</td><td>";
    html += "\xD9\x86\xD9\x87\xD8\xA7\xD9\x8A\xD8\xA9";  // نهاية
    for (int level = 1; level <= levels; ++level)
        html += "</td></tr></table>";
    return html + "</body></html>";
}

// Qt's layout time doubles with every level of tables, so past the cap tables show as text: the
// bound is in the document's shape, and no word of the page is lost.
TEST_F(View, TablesNestedPastTheCapShowAsTextAndNothingIsLost)
{
    const std::filesystem::path folder = testFolder.folder("nested");
    struct Case {
        const char* what;
        std::string html;
        int depth;   // of the document shown
        int levels;  // words "level<n>" on the page
    };
    // The first case shows that nothing is flattened too early, and the next two that a spaced tag
    // in capitals counts like a plain one. The tables side by side outnumber the cap three times
    // but never nest, so a count that went up at each opening tag and not down at the closing one
    // would fail here.
    const Case cases[] = {
        {"at the cap", nestedTables(ui::kMaxTableNesting), ui::kMaxTableNesting, ui::kMaxTableNesting},
        {"past it", nestedTables(16), ui::kMaxTableNesting, 16},
        {"past it, tags in capitals and spaced", nestedTables(40, "< TABLE border=1><TR>"), ui::kMaxTableNesting, 40},
        {"many tables side by side",
         "<html><body>" +
             [] {
                 std::string tables;
                 for (int n = 1; n <= 3 * ui::kMaxTableNesting; ++n)
                     tables += "<table><tr><td>level" + std::to_string(n) + "</td></tr></table>";
                 return tables;
             }() +
             "</body></html>",
         1, 3 * ui::kMaxTableNesting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, so the view has to read it again even though the
        // path has not changed.
        writeFile(folder / "page.htm", c.html);
        view.navigate(qpath(folder / "page.htm"));
        EXPECT_EQ(tableDepth(view.document()->rootFrame()), c.depth);
        const QString text = view.text();
        for (int level = 1; level <= c.levels; ++level)
            EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("level%1\\b").arg(level))), 1) << level;
        if (c.depth > 1) {
            EXPECT_EQ(text.count(QString::fromUtf8("نهاية")), 1);
        }
    }
}

TEST_F(View, ArabicTextIsSetInANaskhFaceWhateverWindowsFaceThePageNames)
{
    const std::filesystem::path folder = testFolder.folder("fonts");
    // The families that are accepted, without preferring one, so at least one of them has to be
    // installed where the test runs.
    const QStringList naskh = {"Amiri", "Scheherazade", "KacstBook", "KacstOne"};
    struct Case {
        const char* what;
        std::string style;
    };
    const Case cases[] = {
        {"no font named", ""},
        {"Simplified Arabic", "font-family: 'Simplified Arabic'"},
        {"Traditional Arabic, then serif", "font-family: \"Traditional Arabic\", serif"},
    };
    for (const Case& c : cases) {
        writeFile(folder / "page.htm", "<html dir=rtl><head><meta charset=utf-8></head><body><p style=\"" + c.style +
                                           "\">كتاب</p></body></html>");
        view.navigate(qpath(folder / "page.htm"));
        const QTextCursor word = view.document()->find(QString::fromUtf8("كتاب"));
        // QFontInfo reports the font that was really matched, whereas the format's own font would
        // only repeat the name that was asked for.
        const QFontInfo face(word.charFormat().font());
        EXPECT_TRUE(naskh.contains(face.family())) << c.what << ": " << face.family().toStdString();
        EXPECT_GE(face.pixelSize(), 15) << c.what << ": a browser's medium size, not the window's 11 pixels";
    }
}

TEST_F(View, TheDirectionComesFromHtmlOrBodyAndAPageThatNamesNoneLeavesItToTheParagraphs)
{
    const std::filesystem::path folder = testFolder.folder("direction");
    struct Case {
        const char* what;
        std::string html;
        Qt::LayoutDirection view, text;
    };
    // Two directions are expected for each page: that of the widget and that of the document's
    // text. They part when the page names none: the widget then follows the window, left to right
    // here, while the text is left on automatic so that each paragraph decides for itself.
    const Case cases[] = {
        {"body", "<html><body dir=rtl><p>x</p></body></html>", Qt::RightToLeft, Qt::RightToLeft},
        {"html, quoted in capitals", "<HTML DIR='RTL'><body><p>x</p></body></html>", Qt::RightToLeft, Qt::RightToLeft},
        {"body overrides html", "<html dir=\"rtl\"><body dir=\"ltr\"><p>x</p></body></html>", Qt::LeftToRight,
         Qt::LeftToRight},
        {"none: the window's direction and per-paragraph text", "<html><body><p>x</p></body></html>", Qt::LeftToRight,
         Qt::LayoutDirectionAuto},
        {"a dir on a later tag is the paragraph's own", "<html><body><p dir=rtl>x</p></body></html>", Qt::LeftToRight,
         Qt::LayoutDirectionAuto},
    };
    // The same view is used throughout, and the pages that name no direction come after one set
    // left to right. A text direction left over from that page would show up as a wrong result.
    for (const Case& c : cases) {
        writeFile(folder / "page.htm", c.html);
        view.navigate(qpath(folder / "page.htm"));
        EXPECT_EQ(view.layoutDirection(), c.view) << c.what;
        EXPECT_EQ(view.document()->defaultTextOption().textDirection(), c.text) << c.what;
    }
}

// Only exact matches count, each adding 1, so a picture that was blended or smoothed would lose
// pixels from the total. The image is read one pixel at a time, which is quick enough for a view
// of this size.
int countPixels(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

TEST_F(View, ReadsPicturesFromThePagesFolderAndNothingElse)
{
    const std::filesystem::path root = testFolder.folder("resources");
    const std::filesystem::path folder = root / "page";
    std::filesystem::create_directories(folder / "page_files");
    // Every place a picture could come from gets its own colour, so the count of a colour tells
    // where a picture was read from. PNG keeps the colours exact. A failed assertion in here
    // leaves only the lambda, not the test.
    const auto picture = [](QColor colour, const std::filesystem::path& path) {
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(qpath(path), "PNG"));
    };
    picture(Qt::red, folder / "page_files" / "beside.png");
    picture(Qt::blue, root / "outside.png");
    writeFile(root / "outside.css", "p { color: blue; }");
    // The link's own path is inside the page's folder and only its target is outside, so comparing
    // the path as written would let it through; the link has to be resolved first.
    std::filesystem::create_symlink(root / "outside.png", folder / "page_files" / "link.png");
    // A picture only the process's current folder holds: Qt would read it if the view let it.
    std::filesystem::create_directories(root / "cwd" / "page_files");
    picture(Qt::green, root / "cwd" / "page_files" / "cwd.png");
    writeFile(folder / "not_a_picture.png", "<html>");
    writeFile(folder / "page.htm",
              "<html><body><p>"
              "<img src=\"page_files/beside.png\"><img src=\"../outside.png\"><img src=\"page_files/link.png\">"
              "<img src=\"page_files/cwd.png\"><img src=\"file://" +
                  (root / "outside.png").string() +
                  "\">"
                  "<img src=\"not_a_picture.png\"><img src=\"http://127.0.0.1:9/remote.png\">"
                  "</p></body></html>");

    const QString previous = QDir::currentPath();
    // The current folder stays changed during both loading and painting, as pictures may be read
    // at either time. It belongs to the whole process and other tests depend on it, so nothing
    // between here and the line that restores it may leave the test early.
    ASSERT_TRUE(QDir::setCurrent(qpath(root / "cwd")));
    view.navigate(qpath(folder / "page.htm"));
    window.show();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir::setCurrent(previous);

    // The 900 pixels mean that the picture is shown once, whole and at its own size. This needs a
    // screen where one pixel of the picture is one pixel of the grab.
    EXPECT_EQ(countPixels(shown, Qt::red), 30 * 30) << "the picture beside the page is shown";
    EXPECT_EQ(countPixels(shown, Qt::blue), 0) << "nothing outside the page's folder, by path or by link";
    EXPECT_EQ(countPixels(shown, Qt::green), 0) << "nothing from the current folder";
    // A blank of one pixel would go unnoticed in the grabbed image, so the document is asked for
    // the resource directly.
    const QVariant remote = view.document()->resource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/x.png"));
    EXPECT_EQ(remote.value<QImage>().size(), QSize(1, 1)) << "a blank stands in for what is not fetched";
    const QVariant css = view.document()->resource(QTextDocument::StyleSheetResource, QUrl("../outside.css"));
    EXPECT_TRUE(css.toByteArray().isEmpty()) << "nor a style sheet from outside";
}

// What the view hands on to the desktop, in order.
struct HandedOn : QObject {
    QList<QUrl> opened;
};

struct Links : View {
    HandedOn browser;
    const std::filesystem::path folder = testFolder.folder("links");
    Links()
    {
        // Connected before the page is loaded, so that an address handed on during loading, with
        // no click at all, would be recorded too and spoil the expected lists.
        QObject::connect(&view, &ui::WebView::linkLeavesBook, &browser,
                         [this](const QUrl& address) { browser.opened.append(address); });
        std::string html = "<html dir=\"rtl\"><head><meta charset=\"utf-8\"></head><body>"
                           "<p><a href=\"#end\">إلى الآخر</a></p>"
                           "<p><a href=\"https://example.org/\">موقع المؤسسة</a></p>"
                           "<p><a href=\"mailto:info@example.org\">البريد</a></p>"
                           "<p><a href=\"http://example.org/old\">الموقع القديم</a></p>"
                           "<p><a href=\"other.htm\">صفحة أخرى</a></p>"
                           "<p><a href=\"file:///etc/passwd\">ملف على القرص</a></p>";
        // These paragraphs make the page much taller than the view, so reaching the anchor has to
        // move the scroll bar, while the links stay on the first screen where they can be clicked.
        for (int i = 0; i < 80; ++i)
            html += "<p>فقرة " + std::to_string(i) + "</p>";
        html += "<p><a name=\"end\"></a>الآخر</p></body></html>";
        writeFile(folder / "page.htm", html);
        writeFile(folder / "other.htm", "<html><body><p>other</p></body></html>");
        view.navigate(qpath(folder / "page.htm"));
        window.show();
    }
    // Clicks the middle of the caption, well within the link whichever way the text runs.
    // cursorRect() gives viewport coordinates, so the click is sent to the viewport and the
    // caption has to be scrolled into view already. A caption that is not found ends only this
    // helper, and the test goes on.
    void click(const char* caption)
    {
        const QTextCursor found = view.document()->find(QString::fromUtf8(caption));
        ASSERT_FALSE(found.isNull()) << caption;
        QTextCursor middle(view.document());
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(middle).center());
    }
};

TEST_F(Links, ALinkWithinThePageScrollsToItsAnchor)
{
    const QString page = view.text();
    ASSERT_EQ(view.verticalScrollBar()->value(), 0);
    click("إلى الآخر");
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    const QTextCursor end = view.document()->find(QString::fromUtf8("الآخر"), view.document()->characterCount() - 10);
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect(end).center())) << "the anchor is in view";
    EXPECT_EQ(view.text(), page);
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(Links, ALinkOutOfThePageGoesToTheDesktopsBrowserAndTheViewStays)
{
    const QString page = view.text();
    click("موقع المؤسسة");
    click("البريد");
    click("الموقع القديم");
    click("صفحة أخرى");
    click("ملف على القرص");
    // The whole list is compared, so it checks the order and also that the last two clicks, on the
    // neighbouring page and on the local file, added nothing.
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl("https://example.org/"), QUrl("mailto:info@example.org"),
                                           QUrl("http://example.org/old")}))
        << "local files are neither opened by the desktop nor shown";
    EXPECT_EQ(view.text(), page) << "neither the outside links nor a local file replace the page";
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// The accessible tree, one line a node: "role name" with children indented, as a screen reader
// walks it.
void describeTree(QAccessibleInterface* node, int depth, QStringList& lines)
{
    static const QMap<QAccessible::Role, QString> roles{
        {QAccessible::Document, "document"}, {QAccessible::Heading, "heading"}, {QAccessible::Paragraph, "paragraph"},
        {QAccessible::Link, "link"},         {QAccessible::Table, "table"},     {QAccessible::Row, "row"},
        {QAccessible::Cell, "cell"},
    };
    lines << QString(depth * 2, u' ') + roles.value(node->role(), "other") + ' ' + node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        describeTree(node->child(i), depth + 1, lines);
}

// Loads its own page over the one from Links but keeps the recording of addresses handed on. The
// first link is partly bold, which splits it into two runs of text, and the 3000 letters at the
// end give the view something to scroll when the second heading is the target.
struct PageStructure : Links {
    PageStructure()
    {
        writeFile(
            folder / "structure.htm",
            "<html dir=\"rtl\"><head><meta charset=\"utf-8\"><title>المؤلفات</title></head><body>"
            "<p><img src=\"ornament.png\" alt=\"\"></p><h1>مؤلفات الشيخ</h1>"
            "<p>انظر <a href=\"#part2\">الباب <b>الثاني</b></a> أو <a href=\"https://example.org/\">الفهرس</a>.</p>"
            "<table><tr><td>الاسم</td><td>سليمان</td></tr><tr><td>المولد</td><td>1942</td></tr></table>"
            "<h2><a name=\"part2\"></a>الباب الثاني</h2><p>" +
                std::string(3000, 'x') + "</p></body></html>");
        view.navigate(qpath(folder / "structure.htm"));
        view.setAccessibleName(QString::fromUtf8("الصفحة"));
    }
    QStringList tree()
    {
        QStringList lines;
        describeTree(QAccessible::queryAccessibleInterface(&view), 0, lines);
        return lines;
    }
};

// Headings, paragraphs with their links, a table of rows and cells, in reading order; a link
// split over runs is one link.
TEST_F(PageStructure, ThePageReachesAScreenReaderAsHeadingsLinksAndTables)
{
    // Paragraphs, tables and rows have no name of their own, so their lines end in the space after
    // the role. The opening paragraph with only a picture has no line, which makes the heading
    // child 0, the paragraph child 1 and the table child 2 in the lookups below.
    const QStringList expected{
        "document الصفحة",
        "  heading مؤلفات الشيخ",
        "  paragraph ",
        "    link الباب الثاني",
        "    link الفهرس",
        "  table ",
        "    row ",
        "      cell الاسم",
        "      cell سليمان",
        "    row ",
        "      cell المولد",
        "      cell 1942",
        "  heading الباب الثاني",
        "  paragraph ",
    };
    EXPECT_EQ(tree(), expected) << tree().join('\n').toStdString() << "; a picture alone is not a paragraph";

    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(page->text(QAccessible::Description), QString::fromUtf8("المؤلفات")) << "the page's title";
    QAccessibleInterface* table = page->child(2);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 2);
    EXPECT_EQ(table->tableInterface()->columnCount(), 2);
    // Accessible columns follow the reading order: column 0 is the first cell of the row as
    // written, although a right-to-left table is mirrored in the document itself.
    QAccessibleInterface* born = table->tableInterface()->cellAt(1, 0);
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->text(QAccessible::Name), QString::fromUtf8("المولد"));
    EXPECT_EQ(born->tableCellInterface()->rowIndex(), 1);
    // The same interface object is expected, not merely an equal one, so that moving from the
    // table to a cell and back ends where it began.
    EXPECT_EQ(born->tableCellInterface()->table(), table);

    QAccessibleInterface* paragraph = page->child(1);
    ASSERT_NE(paragraph->textInterface(), nullptr);
    EXPECT_EQ(paragraph->textInterface()->text(0, paragraph->textInterface()->characterCount()),
              QString::fromUtf8("انظر الباب الثاني أو الفهرس."));
    // The picture takes position 0 and the paragraph break after it position 1, so the heading
    // starts at 2. Its length comes from the heading's own node, which ties the positions in the
    // node to those of the whole page.
    const int heading = page->child(0)->textInterface()->characterCount();
    EXPECT_EQ(page->textInterface()->text(2, 2 + heading), QString::fromUtf8("مؤلفات الشيخ"))
        << "the page's whole text, positions as the view counts them";

    // A new page is a new tree.
    view.navigate(qpath(folder / "other.htm"));
    // The accessible name belongs to the view and stays when the page changes, while nothing of
    // the old headings, links or table may remain.
    EXPECT_EQ(tree(), (QStringList{"document الصفحة", "  paragraph "}));
}

// A link's press follows it as a click does; Tab moves the focus a screen reader sees from link to
// link (the focus event itself is read over the AT-SPI bus, in the end-to-end test).
TEST_F(PageStructure, ALinkPressesThroughItsActionAndTabToItSendsItsFocus)
{
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&view);
    QAccessibleInterface* inside = page->child(1)->child(0);
    QAccessibleInterface* outside = page->child(1)->child(1);
    ASSERT_EQ(inside->role(), QAccessible::Link);
    ASSERT_NE(inside->actionInterface(), nullptr);
    EXPECT_EQ(inside->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_EQ(inside->text(QAccessible::Value), "#part2");

    // The effect may come only after the action has returned, so the wait keeps the event loop
    // running for up to 2 seconds and ends as soon as the view has scrolled.
    inside->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.verticalScrollBar()->value() > 0; }, 2000))
        << "the link within the page scrolls to its anchor";
    outside->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.opened.isEmpty(); }, 2000));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://example.org/")});

    // Keyboard focus exists only in an active window, so the window is activated before the view
    // takes the focus. The text cursor then goes to the start, because the presses above may have
    // moved it, and the first Tab has to land on the first link.
    QApplication::setActiveWindow(&window);
    view.setFocus();
    view.moveCursor(QTextCursor::Start);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(inside->state().focused);
    // The focus has to read the same from both ends: the link reports itself as focused, and the
    // page names that very link as its focused child. After the second Tab the first link must
    // have given it up.
    EXPECT_EQ(page->focusChild(), inside);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(outside->state().focused);
    EXPECT_FALSE(inside->state().focused);
    EXPECT_EQ(page->focusChild(), outside);
}

}  // namespace
