/*
 * Drives forms through modal calls, minimising, key input, failing handlers and process signals,
 * inside one process and mostly without waiting for a window manager. A modal call blocks until
 * its window is hidden, so the checks for that state are queued beforehand and run in the nested
 * event loop, where the last step must close the window. What follows the call then checks that
 * input was given back. The application object comes first in each test that uses forms, since the
 * forms are built on it and must be destroyed before it.
 */
#include <csignal>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "error/error.h"
#include "message_boxes.h"
#include "test_form.h"
#include "ui/application.h"
#include "ui/hotarea.h"
#include "ui/timer.h"

namespace {

// Runs `step` inside the nested loop of the modal call that follows.
void whileModal(std::function<void()> step)
{
    // A zero timer fires once an event loop runs, so the step must be queued before showModal.
    // Queued after it, the step would wait for a window that nothing closes.
    QTimer::singleShot(0, std::move(step));
}

TEST(ModalShowing, DisablesOnlyWindowsEnabledAtItsStartAndReturnsWhenHidden)
{
    ui::Application app;
    TestForm menu(app), modal(app), later(app);
    menu.show();
    // Proves that the queued step ran: without it, a modal call that returned at once would skip
    // the checks inside unnoticed.
    bool checked = false;
    whileModal([&] {
        EXPECT_FALSE(menu.isEnabled());
        EXPECT_TRUE(modal.isEnabled());
        // A window shown afterwards without a modal call takes input over the modal one.
        later.show();
        EXPECT_TRUE(later.isEnabled());
        auto* area = new ui::HotArea(&later, {0, 0, 50, 50}, u"area");
        bool clicked = false;
        QObject::connect(area, &ui::HotArea::clicked, [&] { clicked = true; });
        QTest::mouseClick(area, Qt::LeftButton);
        // The area's click is delivered through the event queue, so the flag is not yet set when
        // mouseClick returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicked; }, 1000));
        later.closeForm();
        EXPECT_TRUE(modal.isVisible());
        checked = true;
        modal.closeForm();
    });
    modal.showModal();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(modal.closes, 1);
}

TEST(ModalShowing, NestedModalWindowsGiveBackInputInOrder)
{
    ui::Application app;
    TestForm menu(app), first(app), second(app);
    menu.show();
    whileModal([&] {
        // The inner step is queued from within the outer one and runs when second.showModal()
        // starts its own loop. By then both windows below are disabled.
        whileModal([&] {
            EXPECT_FALSE(menu.isEnabled());
            EXPECT_FALSE(first.isEnabled());
            second.closeForm();
        });
        second.showModal();
        // Closing the second window gives input back to the first alone. The menu was already
        // disabled when the second was shown, so it stays so until the first one's call ends.
        EXPECT_TRUE(first.isEnabled());
        EXPECT_FALSE(menu.isEnabled());
        first.closeForm();
    });
    first.showModal();
    EXPECT_TRUE(menu.isEnabled());
}

TEST(ModalShowing, TheWindowManagersCloseHidesAndNotifiesLikeTheCloseArea)
{
    ui::Application app;
    TestForm menu(app), modal(app);
    menu.show();
    // QWidget::close() sends the close event that a window manager's request would, instead of
    // going through closeForm().
    whileModal([&] { modal.close(); });
    modal.showModal();
    EXPECT_TRUE(modal.isHidden());
    EXPECT_EQ(modal.closes, 1);
    EXPECT_TRUE(menu.isEnabled());
}

TEST(Minimising, TakesAllWindowsAndRestoringOneBringsBackAllStillModal)
{
    ui::Application app;
    TestForm menu(app), modal(app), hidden(app);
    menu.show();
    whileModal([&] {
        app.minimize();
        EXPECT_TRUE(menu.isMinimized());
        EXPECT_TRUE(modal.isMinimized());
        // A form that was not showing must not be brought up by minimising the program.
        EXPECT_FALSE(hidden.isVisible());
        // The task bar restores one window; the others come back with it.
        modal.showNormal();
        EXPECT_FALSE(menu.isMinimized());
        EXPECT_FALSE(modal.isMinimized());
        EXPECT_FALSE(app.minimized());
        // Restoring must not undo the modal state: the menu is back on the screen but stays
        // disabled until the modal window closes.
        EXPECT_FALSE(menu.isEnabled());
        EXPECT_TRUE(modal.isShowingModal());
        modal.closeForm();
    });
    modal.showModal();
    EXPECT_TRUE(menu.isEnabled());
}

TEST(Showing, RunsTheOnShowStepsEveryTimeAndCentresAtTheForcedSizeOnlyOnce)
{
    ui::Application app;
    TestForm form(app, {.clientSize = {792, 603}, .forcedSize = QSize(800, 600)});
    QSize sizeDuringShow;
    // Records the size while the on-show step runs, but no check reads it; the size checks below
    // look at the form after show() has returned.
    form.onShow = [&] { sizeDuringShow = form.size(); };
    form.show();
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.size(), QSize(800, 600));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Allows two pixels in all, since the centre of an even-sized rectangle is rounded to a whole
    // pixel.
    EXPECT_LE((form.geometry().center() - centre).manhattanLength(), 2);
    EXPECT_EQ(form.Image1->pos(), QPoint(0, 0));

    // Moves the form off the centre, so that a second centring would show as a changed position.
    form.move(10, 10);
    form.hide();
    form.show();
    EXPECT_EQ(form.shows, 2);
    EXPECT_EQ(form.pos(), QPoint(10, 10));
}

TEST(KeysFirst, TheWindowSeesEachKeyOnceAndTheFocusedControlStillGetsIt)
{
    ui::Application app;
    TestForm form(app, {.clientSize = {200, 100}, .seesKeysFirst = true});
    auto* edit = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    // Through the native window, as the platform delivers them.
    QWindow* window = form.windowHandle();
    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    // The shifted Return is reported as two keys, because QTest presses Shift itself before it.
    // Four entries for three clicks also show that no key is seen twice on its way from the window
    // to the edit.
    EXPECT_EQ(form.keys, (std::vector<int>{Qt::Key_A, Qt::Key_Return, Qt::Key_Shift, Qt::Key_Return}));
    EXPECT_EQ(edit->text(), "a");

    TestForm other(app);
    other.show();
    QTest::keyClick(other.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(form.keys.size(), 4u) << "keys of another window are not this window's";
}

TEST(Guard, AnExceptionLeavingAHandlerBecomesTheErrorBoxAndTheProgramGoesOn)
{
    ui::Application app;
    MessageBoxes boxes;
    TestForm form(app);
    form.onShow = [] { throw kitab::Error("Resource trial9 not found"); };
    form.show();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(boxes.texts, QStringList{"Resource trial9 not found"});
    EXPECT_EQ(boxes.titles.front(), "ui_tests") << "the program's file name";
}

// What a process manager, a terminal or a closed session sends: the run ends through the event
// loop, even from inside a modal window's own, so that the program's way out runs.
TEST(EndSignals, EndTheRunFromAModalWindowWithTheShellsStatusForThem)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ui::Application app;
        TestForm main(app), modal(app);
        // Nothing here shows the main form, so the run has to. Its on-show step queues the modal
        // call, and the modal form's own step queues the signal, which therefore arrives two event
        // loops deep.
        main.onShow = [&] { QTimer::singleShot(0, [&] { modal.showModal(); }); };
        modal.onShow = [&] { QTimer::singleShot(0, [signal] { std::raise(signal); }); };
        // A signal left unhandled ends the test program; one handled without ending the run must
        // fail the test, not hang it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The status -1 cannot be mistaken for an expected one: 143 for SIGTERM, 130 for SIGINT
        // and 129 for SIGHUP.
        QObject::connect(&watchdog, &QTimer::timeout, [&] { app.terminate(-1); });
        watchdog.start(5000);
        EXPECT_EQ(app.run(), 128 + signal) << strsignal(signal);
        EXPECT_EQ(modal.shows, 1) << strsignal(signal);
        modal.hide();
        main.hide();
        struct sigaction after {};
        // With a null new action, sigaction only reads the current one. The default must be back
        // before the next pass makes another application.
        sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_DFL) << strsignal(signal) << " is the system's again once the run is over";
    }
}

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt)
{
    int fired = 0;
    ui::Timer timer(1000, [&] { ++fired; });
    timer.setEnabled(true);
    QTest::qWait(300);
    timer.setEnabled(true);
    // After 300 ms about 700 of the 1000 remain; a restart would put it back near 1000. The bound
    // of 800 leaves room for timer inaccuracy.
    EXPECT_LT(timer.remainingMs(), 800);
    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(fired, 0);
}

}  // namespace
