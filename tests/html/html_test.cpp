// The page window with the program's own three pages: unpacking, showing, deleting, and the look.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "content/resources.h"
#include "content/shape.h"
#include "cups_queues.h"
#include "error/error.h"
#include "error/messages.h"
#include "html/html.h"
#include "message_boxes.h"
#include "test_folder.h"
#include "text/codepage.h"
#include "ui/application.h"

namespace {

// The page's main heading, read from the embedded bytes with the code page table alone.
QString heading(const content::Resource& page)
{
    const std::u16string text = text::decode(1256, {reinterpret_cast<const char*>(page.data), page.size});
    static const QRegularExpression h1(QStringLiteral("<h1[^>]*>([^<]*)</h1>"));
    return h1.match(QString::fromStdU16String(text)).captured(1).trimmed();
}

struct PageWindow : testing::Test {
    ui::Application app;
    content::Catalogue catalogue{content::embeddedResources()};
    TestFolder folder;
    content::WorkingDir workdir{folder / "work"};
    Thtmlf htmlf{app, catalogue, workdir};

    // Shows page k; `whileShown` runs inside the modal call, then the window is closed as the
    // back area would. A window that never shows fails the test instead of hanging it.
    void show(int page, const std::function<void()>& whileShown)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            whileShown();
            htmlf.Label3->click();
        });
        QTimer::singleShot(10000, [&] { htmlf.closeForm(); });
        htmlf.showPage(page);
        EXPECT_TRUE(ran);
    }
};

class EachPage : public PageWindow, public testing::WithParamInterface<int> {};

TEST_P(EachPage, IsWrittenWhileShownInTheViewAndDeletedOnClose)
{
    const int page = GetParam();
    const auto file = workdir.pageFile(page);
    const QString title = heading(catalogue.find("htm", "first" + std::to_string(page)));
    ASSERT_FALSE(title.isEmpty());
    show(page, [&] {
        EXPECT_TRUE(htmlf.isVisible());
        EXPECT_TRUE(htmlf.isShowingModal());
        EXPECT_EQ(htmlf.size(), QSize(800, 600));
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(htmlf.WebBrowser1->geometry(), QRect(47, 66, 706, 481));
        EXPECT_TRUE(htmlf.WebBrowser1->isVisible());
        const QString text = htmlf.WebBrowser1->text();
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
        EXPECT_FALSE(text.contains(u'<')) << "markup is read, not shown";
        EXPECT_FALSE(text.contains(QStringLiteral("font-family"))) << "the style sheet is applied, not shown";
        EXPECT_FALSE(text.contains(QChar(0xFFFD))) << "every byte decodes";
        EXPECT_EQ(htmlf.WebBrowser1->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    });
    EXPECT_FALSE(htmlf.isVisible());
    EXPECT_FALSE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Pages, EachPage, testing::Range(1, content::kMaxPageCount + 1));

TEST_F(PageWindow, TheSameEntryTwiceShowsTheSamePageAndAnotherEntryInBetweenReplacesIt)
{
    QStringList texts;
    for (const int page : {2, 1, 2})
        show(page, [&] { texts.append(htmlf.WebBrowser1->text()); });
    ASSERT_EQ(texts.size(), 3);
    EXPECT_FALSE(texts[0].isEmpty());
    EXPECT_EQ(texts[0], texts[2]);
    EXPECT_NE(texts[0], texts[1]);
}

TEST_F(PageWindow, TheViewIsFirstInTheTabOrder)
{
    QWidget* first = htmlf.nextInFocusChain();
    while (first != &htmlf && !(first->focusPolicy() & Qt::TabFocus))
        first = first->nextInFocusChain();
    EXPECT_EQ(first, htmlf.WebBrowser1);
}

TEST_F(PageWindow, AMissingPageAbandonsTheEntryBeforeTheWindowShows)
{
    std::vector<content::Resource> table;
    for (const content::Resource& r : content::embeddedResources()) {
        if (std::strcmp(r.name, "FIRST2") != 0)
            table.push_back(r);
    }
    const content::Catalogue withoutPage2(table);
    Thtmlf window(app, withoutPage2, workdir);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = window.isVisible();
        window.closeForm();
    });
    try {
        window.showPage(2);
        ADD_FAILURE() << "no error";
    } catch (const kitab::Error& error) {
        EXPECT_EQ(error.what(), kitab::format(kitab::message::kResourceNotFound, "first2"));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(std::filesystem::exists(workdir.pageFile(2)));

    // Through the program's guard, the reader sees the error box and the program goes on.
    MessageBoxes boxes;
    ui::guard([&] { window.showPage(2); });
    EXPECT_EQ(boxes.texts,
              QStringList{QString::fromStdString(kitab::format(kitab::message::kResourceNotFound, "first2"))});
}

// A page of the test's own with a link to the web and one to mail, and a stand-in for the
// desktop's opener alone on PATH that writes down what it was asked and ends with the status
// given (shell built-ins only).
struct PageLinks : PageWindow {
    const std::filesystem::path bin = folder.folder("bin");
    const std::filesystem::path asked = folder / "asked";
    std::optional<ScopedEnv> path;

    PageLinks()
    {
        std::string html = "<html dir=\"rtl\"><head><meta charset=\"utf-8\"></head><body>"
                           "<p><a href=\"https://example.org/%D9%83%D8%AA%D8%A8\">موقع المؤسسة</a></p>"
                           "<p><a href=\"mailto:info@example.org\">البريد</a></p>";
        for (int i = 0; i < 80; ++i)
            html += "<p>فقرة " + std::to_string(i) + "</p>";
        std::ofstream(folder / "links.htm") << html << "</body></html>";
        // Nothing else: the desktop's own opener, where it is installed, is never reached.
        path.emplace("PATH", bin.string());
    }
    // No stand-in at all: no program on PATH opens anything.
    void standIn(int status)
    {
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >>'" << asked.string() << "'\nexit "
                                        << status << "\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    }
    std::string whatWasAsked() const
    {
        std::ifstream in(asked);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool openerRunning() const { return !htmlf.findChildren<QProcess*>().isEmpty(); }

    // Shows the page, scrolled down a little, and follows the link captioned `caption`; `then`
    // runs inside the modal call once the opener has ended.
    void follow(const char* caption, const std::function<void()>& then)
    {
        show(1, [&] {
            ui::WebView& view = *htmlf.WebBrowser1;
            view.navigate(QString::fromStdString((folder / "links.htm").string()));
            QCoreApplication::processEvents();
            const QTextCursor found = view.document()->find(QString::fromUtf8(caption));
            ASSERT_FALSE(found.isNull()) << caption;
            QTextCursor middle(view.document());
            middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(middle).center());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !openerRunning(); }, 10000)) << "the opener did not end";
            QCoreApplication::processEvents();
            then();
        });
    }
};

TEST_F(PageLinks, ALinkToTheWebGoesToTheDesktopsOpenerAndTheProgramMinimisesUntilRestored)
{
    standIn(0);
    MessageBoxes boxes;
    follow("موقع المؤسسة", [&] {
        EXPECT_EQ(whatWasAsked(), "https://example.org/%D9%83%D8%AA%D8%A8\n") << "the address alone, as written";
        EXPECT_TRUE(app.minimized()) << "the browser is seen, not hidden under the windows";
        EXPECT_TRUE(htmlf.isMinimized());
        const QString page = htmlf.WebBrowser1->text();
        app.restore();
        EXPECT_TRUE(htmlf.isVisible());
        EXPECT_FALSE(htmlf.isMinimized());
        EXPECT_TRUE(htmlf.isShowingModal());
        EXPECT_EQ(htmlf.WebBrowser1->text(), page) << "the page stays as it was";
    });
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
}

TEST_F(PageLinks, AnAddressNoProgramOpensIsAnErrorBoxNamingItOverThePageRestored)
{
    const struct {
        std::optional<int> status;  // the stand-in's, or none on PATH
        const char* caption;
        const char* address;  // as the box names it
    } cases[] = {
        {4, "موقع المؤسسة", "https://example.org/كتب"},
        {3, "البريد", "mailto:info@example.org"},
        {std::nullopt, "البريد", "mailto:info@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + std::string(c.status ? " status " + std::to_string(*c.status) : " no opener"));
        std::filesystem::remove(bin / "xdg-open");
        std::filesystem::remove(asked);
        if (c.status)
            standIn(*c.status);
        MessageBoxes boxes;
        follow(c.caption, [&] {
            EXPECT_EQ(boxes.texts, QStringList{QString::fromStdString(
                                       kitab::format(kitab::message::kNoProgramForAddress, c.address))});
            EXPECT_FALSE(app.minimized());
            EXPECT_TRUE(htmlf.isVisible());
            EXPECT_FALSE(htmlf.isMinimized());
        });
        EXPECT_EQ(!whatWasAsked().empty(), c.status.has_value());
    }
}

// The text lines of a picture of the view (runs of rows with ink) and how far each stays from
// the left and the right edges.
struct LineGaps {
    std::vector<int> left, right;
};

LineGaps lineGaps(const QImage& view, QRgb background)
{
    LineGaps gaps;
    int top = 0;
    int left = view.width();
    int right = view.width();
    const auto endLine = [&](int y) {
        // Dots and marks above or below a line can stand apart from it: too short to be a line.
        if (left < view.width() && y - top >= 6) {
            gaps.left.push_back(left);
            gaps.right.push_back(right);
        }
        left = right = view.width();
        top = y + 1;
    };
    for (int y = 0; y < view.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(view.constScanLine(y));
        const auto ink = [&](QRgb pixel) { return qGray(pixel) < qGray(background) - 60; };
        const auto first = std::find_if(row, row + view.width(), ink);
        if (first == row + view.width()) {
            endLine(y);
            continue;
        }
        const auto last = std::find_if(std::reverse_iterator(row + view.width()), std::reverse_iterator(row), ink);
        left = std::min(left, int(first - row));
        right = std::min(right, int(last - std::reverse_iterator(row + view.width())));
    }
    endLine(view.height());
    return gaps;
}

TEST_P(EachPage, LooksRightAlignedInTheWindow)
{
    QImage shot;
    QRect viewport;
    show(GetParam(), [&] {
        shot = htmlf.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QWidget* port = htmlf.WebBrowser1->viewport();
        viewport = QRect(port->mapTo(&htmlf, QPoint(0, 0)), port->size());
    });
    ASSERT_EQ(shot.size(), QSize(800, 600));
    ASSERT_TRUE(QRect(47, 66, 706, 481).contains(viewport));
    const QImage view = shot.copy(viewport);
    const QRgb background = view.pixel(1, 1);  // inside the document's margin
    EXPECT_GT(qGray(background), 200) << "the page's light paper colour";

    const LineGaps gaps = lineGaps(view, background);
    const std::size_t lines = gaps.left.size();
    ASSERT_GE(lines, 5u) << "text fills the view";
    std::size_t nearRight = 0;
    std::size_t hangFromRight = 0;
    std::size_t hangFromLeft = 0;
    double left = 0;
    double right = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        nearRight += gaps.right[i] < 40;
        hangFromRight += gaps.left[i] > gaps.right[i] + 20;
        hangFromLeft += gaps.right[i] > gaps.left[i] + 20;
        left += gaps.left[i];
        right += gaps.right[i];
    }
    EXPECT_GT(nearRight * 2, lines) << "most lines end at the right edge";
    EXPECT_GE(hangFromRight, 2u) << "short lines hang from the right";
    EXPECT_GT(hangFromRight, 3 * hangFromLeft);
    EXPECT_GT(left, 2 * right) << "the left margin is the wider";
}

}  // namespace
