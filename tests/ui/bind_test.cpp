/*
 * Binds throwing and non-throwing handlers to signals and a timer, and checks what comes out at
 * the far end. An exception must end as text in the recorded message boxes, while the emitting
 * call returns normally and later receivers still run. Arguments must arrive intact, and a handler
 * that takes none must still be accepted.
 */
#include <QAction>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "error/error.h"
#include "message_boxes.h"
#include "test_form.h"
#include "ui/application.h"
#include "ui/bind.h"
#include "ui/hotarea.h"
#include "ui/timer.h"

namespace {

TEST(Bind, AnExceptionFromABoundHandlerBecomesTheErrorBoxAndNeverReachesQt)
{
    ui::Application app;
    MessageBoxes boxes;
    TestForm form(app);
    auto* area = new ui::HotArea(&form, {0, 0, 50, 50}, u"area");
    int after = 0;
    ui::bindEvent(area, &ui::HotArea::clicked, &form, [] { throw kitab::Error("Cannot create file 5.rtf"); });
    // Connected after the bound handler, because Qt calls direct receivers in connection order:
    // this one runs only if the throw before it was contained.
    QObject::connect(area, &ui::HotArea::clicked, [&] { ++after; });
    EXPECT_NO_THROW(area->click());
    EXPECT_EQ(boxes.texts, QStringList{"Cannot create file 5.rtf"});
    EXPECT_EQ(after, 1) << "the signal's other receivers still run";
}

TEST(Bind, TheSignalsArgumentsReachAHandlerThatTakesThem)
{
    QWidget widget;
    QPoint received;
    ui::bindEvent(&widget, &QWidget::customContextMenuRequested, &widget, [&](const QPoint& at) { received = at; });
    emit widget.customContextMenuRequested(QPoint(7, 9));
    EXPECT_EQ(received, QPoint(7, 9));

    QAction action;
    int triggered = 0;
    // QAction::triggered carries a bool, which this handler leaves out.
    ui::bindEvent(&action, &QAction::triggered, &action, [&] { ++triggered; });
    action.trigger();
    EXPECT_EQ(triggered, 1);
}

TEST(Bind, ATimerRunsItsHandlerGuarded)
{
    ui::Application app;
    MessageBoxes boxes;
    int fired = 0;
    ui::Timer timer(20, [&] {
        ++fired;
        throw kitab::Error("Resource trial9 not found");
    });
    timer.setEnabled(true);
    // The wait runs the event loop, without which the timer could not fire. More than one tick may
    // pass before it ends, hence "at least one" below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 2000));
    timer.setEnabled(false);
    EXPECT_GE(fired, 1);
    EXPECT_EQ(boxes.texts.front(), "Resource trial9 not found");
}

}  // namespace
