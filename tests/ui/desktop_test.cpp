// The window layer on a real desktop: the X11 platform with openbox and a task bar. What a
// window manager or a task bar would read or ask goes through the desktop's own tools (xprop,
// wmctrl, xdotool), as theirs would.
#include <QDebug>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "test_form.h"
#include "ui/application.h"

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString hexId(WId id)
{
    return "0x" + QString::number(id, 16);
}

QString property(const QWidget& window, const char* name)
{
    return run("xprop", {"-id", hexId(window.winId()), name});
}

// The window ids an xprop line lists, in order.
QList<WId> windowIds(const QString& line)
{
    QList<WId> ids;
    static const QRegularExpression hex("0x[0-9a-f]+");
    for (const QRegularExpressionMatch& match : hex.globalMatch(line))
        ids.append(match.captured().toULongLong(nullptr, 16));
    return ids;
}

QList<WId> clients()
{
    return windowIds(run("xprop", {"-root", "_NET_CLIENT_LIST"}).section('#', 1));
}

// Bottom to top, as the window manager stacks them.
QList<WId> stacking()
{
    return windowIds(run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1));
}

// The windows are stacked in this order, from below (the task bar's own window aside).
bool stackedAs(const QList<WId>& windows)
{
    QList<WId> stacked = stacking();
    stacked.removeIf([&](WId id) { return !windows.contains(id); });
    return stacked == windows;
}

WId activeWindow()
{
    const QList<WId> ids = windowIds(run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1));
    return ids.isEmpty() ? 0 : ids.front();
}

WId transientFor(const QWidget& window)
{
    const QList<WId> ids = windowIds(property(window, "WM_TRANSIENT_FOR").section('#', 1));
    return ids.isEmpty() ? 0 : ids.front();
}

bool managed(const QWidget& window)
{
    return clients().contains(window.winId());
}

bool iconic(const QWidget& window)
{
    return property(window, "WM_STATE").contains("Iconic");
}

bool normal(const QWidget& window)
{
    return managed(window) && property(window, "WM_STATE").contains("Normal");
}

bool modal(const QWidget& window)
{
    return property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL");
}

// The entries a task bar gives the program: its managed windows not tied, through the windows
// they are transient for, to another managed window (the rule tint2 follows).
int taskBarEntries(const std::vector<const QWidget*>& windows)
{
    const QList<WId> listed = clients();
    int entries = 0;
    for (const QWidget* window : windows) {
        if (!listed.contains(window->winId()))
            continue;
        bool tied = false;
        for (const QWidget* below = window; !tied;) {
            const WId parent = transientFor(*below);
            const auto next =
                std::find_if(windows.begin(), windows.end(), [&](const QWidget* w) { return w->winId() == parent; });
            if (parent == 0 || next == windows.end())
                break;
            tied = listed.contains(parent);
            below = *next;
        }
        entries += tied ? 0 : 1;
    }
    return entries;
}

// As a task-bar click does: a pager's request to activate the window.
void activateAsTaskBar(const QWidget& window)
{
    run("xdotool", {"windowactivate", QString::number(window.winId())});
}

// The window manager's close (Alt+F4, a title-bar cross).
void closeAsWindowManager(const QWidget& window)
{
    run("wmctrl", {"-i", "-c", hexId(window.winId())});
}

// Every wait is for something the window manager is to do, and returns as soon as it is done: the
// bound is for a window manager slowed by a loaded machine (a full test run builds a whole book
// beside these tests), not a figure of speed.
bool waitFor(const std::function<bool()>& condition, int ms = 10000)
{
    return QTest::qWaitFor(condition, ms);
}

// Runs `step` inside the nested loop of the modal call that follows.
void whileModal(std::function<void()> step)
{
    QTimer::singleShot(0, std::move(step));
}

enum class Entry { Menu, Search, Book };

void PrintTo(Entry entry, std::ostream* out)
{
    static const char* const names[] = {"the menu", "the search window", "the book window"};
    *out << names[static_cast<int>(entry)];
}

struct Restoring : testing::TestWithParam<Entry> {};

// The menu, the modal search window over it and the book window shown from a hit over that:
// minimised together and restored through one entry, every window comes back in working order.
TEST_P(Restoring, ThroughAnyEntryBringsEveryWindowBackInOrderAndItsNextShowingNormal)
{
    ui::Application app;
    TestForm menu(app, {.clientSize = {640, 480}});
    TestForm search(app, {.clientSize = {640, 250}});
    TestForm book(app, {.clientSize = {800, 600}});
    const TestForm* entries[] = {&menu, &search, &book};
    const TestForm& entry = *entries[static_cast<int>(GetParam())];
    menu.show();
    ASSERT_TRUE(waitFor([&] { return normal(menu); }));
    bool checked = false;
    whileModal([&] {
        book.show();
        // The search window's own showing may still be on its way to the window manager on a
        // busy machine: a user minimises windows that are on the screen.
        EXPECT_TRUE(waitFor([&] { return normal(search) && normal(book); }));
        app.minimize();
        EXPECT_TRUE(waitFor([&] { return iconic(menu) && iconic(search) && iconic(book); }));
        QTest::qWait(300);  // a click on the task bar comes after the program has seen itself go

        activateAsTaskBar(entry);
        EXPECT_TRUE(waitFor([&] { return normal(menu) && normal(search) && normal(book); }));
        EXPECT_TRUE(waitFor([&] { return !app.minimized(); }));
        const QList<WId> order{menu.winId(), search.winId(), book.winId()};
        EXPECT_TRUE(waitFor([&] { return stackedAs(order) && activeWindow() == book.winId(); }))
            << "the book window stays over the search window, which stays over the menu; stacked "
            << QDebug::toString(stacking()).toStdString() << ", active " << activeWindow();
        EXPECT_FALSE(menu.isEnabled());
        EXPECT_TRUE(search.isShowingModal());

        // The next showing is a window on the screen, not the program minimised again.
        book.closeForm();
        book.show();
        EXPECT_TRUE(waitFor([&] { return managed(book); }));
        QTest::qWait(300);
        EXPECT_TRUE(normal(book));
        EXPECT_FALSE(app.minimized());
        book.closeForm();
        checked = true;
        search.closeForm();
    });
    search.showModal();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(menu.isEnabled());

    whileModal([&] {
        EXPECT_TRUE(waitFor([&] { return managed(search); }));
        QTest::qWait(300);
        EXPECT_TRUE(normal(search));
        EXPECT_FALSE(app.minimized());
        search.closeForm();
    });
    search.showModal();
}

std::string entryName(const testing::TestParamInfo<Entry>& info)
{
    static const char* const names[] = {"Menu", "Search", "Book"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Entries, Restoring, testing::Values(Entry::Menu, Entry::Search, Entry::Book), entryName);

// A window the window manager stacks by the program's raising alone: a plain window (a secondary
// one is a dialog, which the manager keeps over the program's others) tied to no window below.
class LooseForm : public TestForm {
public:
    explicit LooseForm(ui::Application& app, ui::FormStyle style) : TestForm(app, style)
    {
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        TestForm::showEvent(event);
        if (windowHandle())
            windowHandle()->setTransientParent(nullptr);
    }
};

// The windows above are tied, and a window manager keeps a tied window over its own: a restore
// that raised them top first would still look right there. Untied, only the order they are raised
// in puts them back as they were.
TEST(Restoring, RaisesTheWindowsFromTheBottomUpWhereNothingElseOrdersThem)
{
    ui::Application app;
    LooseForm below(app, {.clientSize = {640, 480}});
    LooseForm middle(app, {.clientSize = {640, 250}});
    LooseForm top(app, {.clientSize = {800, 600}});
    for (LooseForm* form : {&below, &middle, &top}) {
        form->show();
        ASSERT_TRUE(waitFor([&] { return normal(*form); }));
        ASSERT_EQ(transientFor(*form), 0u);
    }
    const QList<WId> order{below.winId(), middle.winId(), top.winId()};
    ASSERT_TRUE(waitFor([&] { return stackedAs(order); }));
    app.minimize();
    ASSERT_TRUE(waitFor([&] { return iconic(below) && iconic(middle) && iconic(top); }));
    QTest::qWait(300);  // a click on the task bar comes after the program has seen itself go

    // The bottom window's entry: the window manager raises it first, over the others.
    activateAsTaskBar(below);
    EXPECT_TRUE(waitFor([&] { return normal(below) && normal(middle) && normal(top) && !app.minimized(); }));
    EXPECT_TRUE(waitFor([&] { return stackedAs(order); })) << "stacked " << QDebug::toString(stacking()).toStdString()
                                                           << " where it was " << QDebug::toString(order).toStdString();
}

TEST(SecondaryWindows, AreTransientForTheWindowBelowModalWhenShownModallyAndMakeOneTaskBarEntry)
{
    ui::Application app;
    TestForm splash(app), menu(app, {.clientSize = {640, 480}}), book(app, {.clientSize = {800, 600}}),
        search(app, {.clientSize = {640, 250}});
    const std::vector<const QWidget*> windows{&splash, &menu, &book, &search};
    splash.show();
    ASSERT_TRUE(waitFor([&] { return normal(splash); }));
    EXPECT_EQ(transientFor(splash), 0u);
    whileModal([&] {
        EXPECT_TRUE(waitFor([&] { return normal(menu); }));
        EXPECT_EQ(transientFor(menu), splash.winId());
        EXPECT_TRUE(modal(menu));
        EXPECT_EQ(taskBarEntries(windows), 1);
        // The splash goes once the menu is up; the menu keeps the program's one entry.
        splash.hide();
        EXPECT_TRUE(waitFor([&] { return !managed(splash); }));
        EXPECT_EQ(taskBarEntries(windows), 1);

        whileModal([&] {
            EXPECT_TRUE(waitFor([&] { return normal(book); }));
            EXPECT_EQ(transientFor(book), menu.winId());
            EXPECT_TRUE(modal(book));
            EXPECT_EQ(taskBarEntries(windows), 1);
            book.closeForm();
        });
        book.showModal();

        whileModal([&] {
            EXPECT_TRUE(waitFor([&] { return normal(search); }));
            EXPECT_EQ(transientFor(search), menu.winId());
            EXPECT_TRUE(modal(search));
            book.show();
            EXPECT_TRUE(waitFor([&] { return normal(book); }));
            EXPECT_EQ(transientFor(book), search.winId());
            EXPECT_FALSE(modal(book)) << "shown without the modal call";
            EXPECT_EQ(taskBarEntries(windows), 1);
            book.closeForm();
            search.closeForm();
        });
        search.showModal();
        menu.closeForm();
    });
    menu.showModal();
}

TEST(Showing, AWindowAlreadyShownComesToTheTopAsANewShowing)
{
    ui::Application app;
    TestForm menu(app, {.clientSize = {640, 480}});
    TestForm search(app, {.clientSize = {640, 250}});
    TestForm book(app, {.clientSize = {800, 600}});
    menu.show();
    whileModal([&] {
        book.show();
        EXPECT_TRUE(waitFor([&] { return normal(book); }));
        run("xdotool", {"windowraise", QString::number(search.winId())});
        run("xdotool", {"windowactivate", QString::number(search.winId())});
        QTest::qWait(200);
        book.show();
        EXPECT_EQ(book.shows, 2) << "its on-show steps ran again";
        EXPECT_TRUE(waitFor([&] {
            return stackedAs({menu.winId(), search.winId(), book.winId()}) && activeWindow() == book.winId();
        }));
        book.closeForm();
        search.closeForm();
    });
    search.showModal();
}

TEST(FixedSize, TheWindowManagerIsToldSoAndOffersNoMaximiseOrResize)
{
    ui::Application app;
    TestForm page(app, {.clientSize = {792, 566}, .forcedSize = QSize(800, 600), .stretchPicture = true});
    page.show();
    ASSERT_TRUE(waitFor([&] { return normal(page); }));
    const QString hints = property(page, "WM_NORMAL_HINTS");
    EXPECT_TRUE(hints.contains("minimum size: 800 by 600")) << hints.toStdString();
    EXPECT_TRUE(hints.contains("maximum size: 800 by 600")) << hints.toStdString();
    const QString actions = property(page, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(actions.contains("MAXIMIZE")) << actions.toStdString();
    EXPECT_FALSE(actions.contains("RESIZE")) << actions.toStdString();

    run("wmctrl", {"-i", "-r", hexId(page.winId()), "-b", "add,maximized_vert,maximized_horz"});
    QTest::qWait(300);
    EXPECT_EQ(page.size(), QSize(800, 600));
    EXPECT_TRUE(run("xwininfo", {"-id", hexId(page.winId())}).contains("Width: 800"));
}

TEST(WindowManagerClose, OnAWindowThatAModalOneDisabledIsIgnored)
{
    ui::Application app;
    TestForm splash(app), menu(app, {.clientSize = {640, 480}}), book(app, {.clientSize = {800, 600}});
    splash.show();
    whileModal([&] {
        whileModal([&] {
            EXPECT_TRUE(waitFor([&] { return normal(book); }));
            closeAsWindowManager(menu);
            closeAsWindowManager(splash);
            QTest::qWait(300);
            EXPECT_TRUE(menu.isVisible());
            EXPECT_EQ(menu.closes, 0);
            EXPECT_TRUE(splash.isVisible());
            EXPECT_EQ(splash.closes, 0);
            EXPECT_TRUE(book.isShowingModal());
            book.closeForm();
        });
        book.showModal();
        menu.closeForm();
    });
    menu.showModal();
}

TEST(WindowManagerClose, OnTheMainWindowEndsTheProgram)
{
    ui::Application app;
    TestForm splash(app), menu(app, {.clientSize = {640, 480}});
    bool timedOut = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(waitFor([&] { return normal(splash); }));
        closeAsWindowManager(splash);
    });
    // A program that goes on must fail the test, not hang it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        app.terminate();
    });
    watchdog.start(5000);
    EXPECT_EQ(app.run(), 0);
    EXPECT_FALSE(timedOut) << "the program went on after its main window was closed";
    EXPECT_EQ(splash.closes, 1);
    EXPECT_FALSE(menu.isVisible());
}

}  // namespace
