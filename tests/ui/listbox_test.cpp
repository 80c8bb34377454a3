#include <functional>

#include <QTest>
#include <gtest/gtest.h>

#include "ui/listbox.h"

namespace {

// The click's handler may open a modal window, so it runs after the event that made the click,
// whichever way the click came. From the keyboard a list box acts as the classic one: the first
// Down (or Up) with nothing selected picks the first line, Home and End pick the ends and click
// them even when the line is selected already.
TEST(ListBox, EveryClickIsRaisedAfterTheEventThatMadeIt)
{
    QWidget window;
    window.resize(200, 100);
    auto* list = new ui::ListBox(&window, {0, 0, 200, 100}, 13);
    for (const char* item : {"one", "two", "three"})
        list->addItem(item);
    window.show();
    list->setFocus();
    int clicks = 0;
    QObject::connect(list, &ui::ListBox::clicked, [&] { ++clicks; });

    struct Way {
        const char* what;
        std::function<void()> click;
        int row;
    };
    const Way ways[] = {
        {"a mouse click on an item",
         [&] {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {50, 6});
         },
         0},
        {"arrow down", [&] { QTest::keyClick(list, Qt::Key_Down); }, 1},
        {"End", [&] { QTest::keyClick(list, Qt::Key_End); }, 2},
        {"End on the last line", [&] { QTest::keyClick(list, Qt::Key_End); }, 2},
        {"Home", [&] { QTest::keyClick(list, Qt::Key_Home); }, 0},
        {"Home on the first line", [&] { QTest::keyClick(list, Qt::Key_Home); }, 0},
        {"the first Down with nothing selected",
         [&] {
             list->setItemIndex(-1);
             QTest::keyClick(list, Qt::Key_Down);
         },
         0},
        {"the first Up with nothing selected",
         [&] {
             list->setItemIndex(-1);
             QTest::keyClick(list, Qt::Key_Up);
         },
         0},
        {"the first Down of the keypad",
         [&] {
             list->setItemIndex(-1);
             QTest::keyClick(list, Qt::Key_Down, Qt::KeypadModifier);
         },
         0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        clicks = 0;
        way.click();
        EXPECT_EQ(list->itemIndex(), way.row);
        EXPECT_EQ(clicks, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(clicks, 1);
    }
}

}  // namespace
