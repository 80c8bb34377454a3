#include <functional>

#include <QTest>
#include <gtest/gtest.h>

#include "ui/listbox.h"

namespace {

// The click's handler may open a modal window, so it runs after the event that made the click,
// whichever way the click came.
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
