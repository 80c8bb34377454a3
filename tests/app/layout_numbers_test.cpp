// Every window's numbers as the program's description fixes them (client and forced sizes,
// picture sizes, hot areas, controls, list row heights), against both the table the windows and
// the artwork are laid out from (layout/layout.h) and the real windows built from it. The pictures
// are not looked at: a rectangle moved with its picture repainted to match is still caught here.
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/main.h"
#include "app/program.h"
#include "app/splash.h"
#include "book/book.h"
#include "content/resources.h"
#include "content/workdir.h"
#include "html/html.h"
#include "layout/layout.h"
#include "search/search.h"
#include "test_folder.h"
#include "ui/hotarea.h"
#include "ui/listbox.h"
#include "ui/picture.h"
#include "ui/richview.h"
#include "ui/webview.h"

namespace {

// One number of the description: what it is, the value fixed for it, what the layout table says
// and what the window built from that table has. Sizes and row heights are written as rectangles
// at (0, 0), a row height as a height alone, so that one table holds them all.
struct Number {
    std::string what;
    QRect fixed;
    QRect table;
    QRect window;
};

QRect size(QSize s)
{
    return {QPoint(), s};
}
QRect size(int width, int height)
{
    return {0, 0, width, height};
}
QRect height(int h)
{
    return {0, 0, 0, h};
}

// The height the list gives its rows, asked of a row it holds.
int rowHeight(ui::ListBox& list)
{
    const bool empty = list.count() == 0;
    if (empty)
        list.addItem(QStringLiteral("سطر"));
    const int h = list.sizeHintForRow(0);
    if (empty)
        list.clear();
    return h;
}

// A forced size is what the window has once shown.
QRect shownSize(ui::Form& form)
{
    form.show();
    QApplication::processEvents();
    const QRect s = size(form.size());
    form.hide();
    return s;
}

std::vector<Number> numbers(Program& program)
{
    const layout::Splash& ls = layout::splash;
    const layout::MainMenu& lm = layout::mainMenu;
    const layout::BookWindow& lb = layout::bookWindow;
    const layout::SearchWindow& lf = layout::searchWindow;
    const layout::PageWindow& lp = layout::pageWindow;
    Tsplashf& splash = program.forms().splashf();
    Tmainf& menu = program.forms().mainf();
    Tbookf& book = program.forms().bookf();
    Tsearchf& search = program.forms().searchf();
    Thtmlf& page = program.forms().htmlf();
    // Laid out sizes first: showing the book and page windows forces theirs.
    std::vector<Number> n = {
        {"splash client size", size(552, 316), size(ls.clientSize), size(splash.size())},
        {"splash picture size", size(550, 315), size(ls.pictureSize), size(splash.Image1->image().size())},
        {"main menu client size", size(640, 480), size(lm.clientSize), size(menu.size())},
        {"main menu picture size", size(640, 480), size(lm.pictureSize), size(menu.Image1->image().size())},
        {"main menu Label4 (contents)", {496, 56, 129, 49}, lm.entries[0], menu.Label4->geometry()},
        {"main menu Label5 (search)", {496, 136, 129, 49}, lm.entries[1], menu.Label5->geometry()},
        {"main menu Label6 (first page)", {496, 216, 129, 49}, lm.entries[2], menu.Label6->geometry()},
        {"main menu Label7 (second page)", {496, 296, 129, 49}, lm.entries[3], menu.Label7->geometry()},
        {"main menu Label8 (third page)", {496, 376, 129, 49}, lm.entries[4], menu.Label8->geometry()},
        {"main menu Label9 (close)", {604, 5, 33, 25}, lm.close.rect, menu.Label9->geometry()},
        {"main menu Label10 (minimise)", {570, 6, 33, 25}, lm.minimise.rect, menu.Label10->geometry()},
        {"main menu Label11 (exit)", {553, 456, 73, 25}, lm.exit.rect, menu.Label11->geometry()},
        {"book client size", size(792, 603), size(lb.clientSize), size(book.size())},
        {"book picture size", size(800, 600), size(lb.pictureSize), size(book.Image1->image().size())},
        {"book Label1 (close)", {761, 4, 33, 28}, lb.close.rect, book.Label1->geometry()},
        {"book Label2 (minimise)", {727, 4, 33, 28}, lb.minimise.rect, book.Label2->geometry()},
        {"book Label3 (back)", {710, 565, 65, 28}, lb.back.rect, book.Label3->geometry()},
        {"book Label4 (find)", {720, 192, 73, 33}, lb.find.rect, book.Label4->geometry()},
        {"book Label5 (print)", {32, 555, 80, 28}, lb.print.rect, book.Label5->geometry()},
        {"book ListBox1", {44, 57, 713, 112}, lb.sectionList, book.ListBox1->geometry()},
        {"book ListBox1 item height", height(13), height(lb.sectionRowHeight), height(rowHeight(*book.ListBox1))},
        {"book RichEdit1", {45, 243, 711, 308}, lb.textView, book.RichEdit1->geometry()},
        {"book Edit1", {569, 194, 141, 25}, lb.termBox, book.Edit1->geometry()},
        {"search client size", size(640, 251), size(lf.clientSize), size(search.size())},
        {"search picture size", size(640, 250), size(lf.pictureSize), size(search.Image1->image().size())},
        {"search Label1 (close)", {610, 7, 25, 20}, lf.close.rect, search.Label1->geometry()},
        {"search Label2 (minimise)", {583, 6, 29, 25}, lf.minimise.rect, search.Label2->geometry()},
        {"search Label4 (search)", {360, 24, 65, 33}, lf.search.rect, search.Label4->geometry()},
        {"search Edit1", {220, 30, 127, 21}, lf.termBox, search.Edit1->geometry()},
        {"search ListBox1", {20, 74, 601, 142}, lf.resultList, search.ListBox1->geometry()},
        {"search ListBox1 item height", height(13), height(lf.resultRowHeight), height(rowHeight(*search.ListBox1))},
        {"search RichEdit1", {8, 0, 185, 49}, lf.searchBuffer, search.RichEdit1->geometry()},
        {"page client size", size(792, 566), size(lp.clientSize), size(page.size())},
        {"page picture size", size(800, 600), size(lp.pictureSize), size(page.Image1->image().size())},
        {"page Label1 (close)", {761, 4, 33, 29}, lp.close.rect, page.Label1->geometry()},
        {"page Label2 (minimise)", {727, 4, 33, 28}, lp.minimise.rect, page.Label2->geometry()},
        {"page Label3 (back)", {700, 565, 57, 28}, lp.back.rect, page.Label3->geometry()},
        {"page WebBrowser1", {47, 66, 706, 481}, lp.webView, page.WebBrowser1->geometry()},
    };
    n.push_back({"book forced size", size(800, 600), size(lb.forcedSize), shownSize(book)});
    n.push_back({"page forced size", size(800, 600), size(lp.forcedSize), shownSize(page)});
    return n;
}

// As the description writes a rectangle: left, top, width, height.
std::string written(const QRect& r)
{
    return std::to_string(r.left()) + ", " + std::to_string(r.top()) + ", " + std::to_string(r.width()) + ", " +
           std::to_string(r.height());
}

TEST(LayoutNumbers, EveryWindowIsLaidOutAsDescribed)
{
    TestFolder folder;
    const content::Catalogue catalogue{content::embeddedResources()};
    Program program{catalogue, content::WorkingDir(folder / "work")};
    for (const Number& n : numbers(program)) {
        EXPECT_EQ(written(n.table), written(n.fixed)) << n.what << " in layout/layout.h";
        EXPECT_EQ(written(n.window), written(n.fixed)) << n.what << " in the window";
    }
}

}  // namespace
