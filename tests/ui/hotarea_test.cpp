/*
 * Moves and clicks a simulated mouse over two neighbouring hot areas on one form, then works one
 * of them through Qt's accessibility interface. The pointer shape is read from the form, which
 * changes it as areas are entered and left. Clicks and accessible presses both reach the clicked
 * signal through the event queue, so the checks wait for them.
 */
#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include "test_form.h"
#include "ui/application.h"
#include "ui/hotarea.h"

namespace {

// Two areas that touch, like the main menu's minimise and close buttons.
struct TwoAreas : testing::Test {
    // Declared before the form, which needs it: members are built in this order and destroyed in
    // reverse.
    ui::Application app;
    TestForm form{app, {.clientSize = {200, 100}}};
    // The form is the parent and deletes both areas. Their rectangles cover x from 100 to 132 and
    // from 134 to 166.
    ui::HotArea* minimise = new ui::HotArea(&form, {100, 6, 33, 25}, u"minimise");
    ui::HotArea* close = new ui::HotArea(&form, {134, 5, 33, 25}, u"close");

    void SetUp() override
    {
        form.show();
        // Parks the pointer outside both areas, so that a test starts with the arrow whatever the
        // previous one left.
        QTest::mouseMove(&form, {10, 80});
    }
    Qt::CursorShape cursor() const { return form.cursor().shape(); }
};

TEST_F(TwoAreas, PointerTurnsToTheHandOverAnAreaAndStaysWhenMovingStraightToATouchingOne)
{
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
    QTest::mouseMove(&form, {120, 15});
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);
    // x = 133 lies in the single column between the rectangles. The hand is checked after the next
    // move, once the pointer is in the second area.
    QTest::mouseMove(&form, {133, 15});
    QTest::mouseMove(&form, {134, 15});
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);
    EXPECT_FALSE(close->testAttribute(Qt::WA_SetCursor)) << "the area's own cursor stays the default";
}

TEST_F(TwoAreas, LeavingAnAreaRestoresTheDefaultPointer)
{
    QTest::mouseMove(&form, {140, 15});
    ASSERT_EQ(cursor(), Qt::PointingHandCursor);
    QTest::mouseMove(&form, {140, 60});
    EXPECT_EQ(cursor(), Qt::ArrowCursor);

    QTest::mouseMove(&form, {140, 15});
    ASSERT_EQ(cursor(), Qt::PointingHandCursor);
    QTest::mouseMove(&form, {300, 300});  // out of the window
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(TwoAreas, AClickRunsTheActionAndTheAreaNeverTakesTheFocus)
{
    int clicks = 0;
    QObject::connect(close, &ui::HotArea::clicked, [&] { ++clicks; });
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 1000));
    QTest::mouseClick(close, Qt::RightButton);
    // Gives a click wrongly queued by the right button time to arrive; checking at once would pass
    // even if one were on its way.
    QTest::qWait(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(close->accessibleName(), "close");
}

}  // namespace

namespace {

TEST_F(TwoAreas, AssistiveTechnologySeesANamedPushButtonWhosePressActionClicks)
{
    int clicks = 0;
    QObject::connect(close, &ui::HotArea::clicked, [&] { ++clicks; });
    // Both are asked, because an area made before the accessible support was in place could be
    // reported with another role.
    for (ui::HotArea* area : {minimise, close})  // the first area made, too
        EXPECT_EQ(QAccessible::queryAccessibleInterface(area)->role(), QAccessible::Button);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), "close");
    // Agrees with the areas' NoFocus policy: assistive technology must not offer to move the focus
    // there.
    EXPECT_FALSE(button->state().focusable);

    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0) << "the press is queued like a click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 1000));

    // The window lists its areas among its children, so a screen reader finds them.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    // Asserted because the loop below dereferences it.
    ASSERT_NE(window, nullptr);
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i)
        names << window->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("minimise") && names.contains("close")) << names.join(',').toStdString();
}

}  // namespace
