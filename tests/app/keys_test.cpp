// The main menu from the keyboard, and what a screen reader reads of it, on the real program's
// windows on the offscreen platform.
#include <filesystem>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/main.h"
#include "app/program.h"
#include "book/book.h"
#include "content/resources.h"
#include "content/workdir.h"
#include "html/html.h"
#include "message_boxes.h"
#include "search/search.h"

namespace {

struct MenuKeys : testing::Test {
    content::Catalogue catalogue{content::embeddedResources()};
    content::WorkingDir workdir{testing::TempDir() + "kitab-keys"};
    Program program{catalogue, workdir};
    Tmainf& menu = program.forms().mainf();
    MessageBoxes boxes;

    void SetUp() override
    {
        menu.show();
        QApplication::setActiveWindow(&menu);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        const auto code = static_cast<Qt::Key>(key);
        if (key < 0x100 || key >= Qt::Key_Escape) {
            QTest::keyClick(menu.windowHandle(), code, modifiers);
            return;
        }
        // A letter of the Arabic layout, which QTest cannot spell out itself.
        const QString text(QChar(static_cast<char16_t>(key)));
        QTest::sendKeyEvent(QTest::Press, menu.windowHandle(), code, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, menu.windowHandle(), code, text, modifiers);
    }
    // Presses the key and returns the window it showed modally, which then gets `whileShown`
    // (by default: closed as its back caption would); null when nothing opened.
    ui::Form* opens(int key, std::function<void(ui::Form&)> whileShown = {})
    {
        return openedBy([&] { press(key); }, std::move(whileShown));
    }
    ui::Form* openedBy(const std::function<void()>& action, std::function<void(ui::Form&)> whileShown = {})
    {
        ui::Form* shown = nullptr;
        // Watched from a timer, which runs inside the window's own modal loop.
        QTimer watch;
        QElapsedTimer waited;
        waited.start();
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (ui::Form* form : program.app().forms()) {
                if (form->isShowingModal() && form != &menu)
                    shown = form;
            }
            if (!shown && waited.elapsed() < 800)
                return;
            watch.stop();
            if (!shown)
                return;
            EXPECT_FALSE(menu.isEnabled()) << "the entry's window is modal over the menu";
            if (whileShown)
                whileShown(*shown);
            else
                shown->closeForm();
        });
        watch.start();
        action();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.isActive() && (!shown || !shown->isShowingModal()); }, 5000));
        EXPECT_TRUE(menu.isEnabled());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
        return shown;
    }
    // The hot area the highlight frames on the screen, or null when it shows none.
    ui::HotArea* highlightedOnScreen() const
    {
        if (!menu.Shape1->isVisible())
            return nullptr;
        for (ui::HotArea* area : menu.keyCycle()) {
            if (area->geometry() == menu.Shape1->geometry())
                return area;
        }
        ADD_FAILURE() << "the highlight frames no hot area";
        return nullptr;
    }
};

// The cycle goes down the window as it is drawn: the five entries, the exit caption at the bottom,
// then round to the minimise button at the top. The first Down or Up, and Home and End, land on
// the entries, never on exit.
TEST_F(MenuKeys, ArrowsMoveTheHighlightDownTheEntriesExitAndMinimiseAndWrapAround)
{
    EXPECT_EQ(highlightedOnScreen(), nullptr) << "no highlight until a key asks for one";
    const std::vector<ui::HotArea*> entries = menu.entries();
    const struct {
        int key;
        ui::HotArea* expected;
    } steps[] = {
        {Qt::Key_Up, entries[4]},        {Qt::Key_Down, menu.Label11}, {Qt::Key_Down, menu.Label10},
        {Qt::Key_Down, entries[0]},      {Qt::Key_Left, entries[1]},   {Qt::Key_Right, entries[0]},
        {Qt::Key_Up, menu.Label10},      {Qt::Key_Up, menu.Label11},   {Qt::Key_Tab, menu.Label10},
        {Qt::Key_Backtab, menu.Label11}, {Qt::Key_Home, entries[0]},   {Qt::Key_End, entries[4]},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(menu.highlighted(), step.expected) << "key " << std::hex << step.key;
        EXPECT_EQ(highlightedOnScreen(), step.expected) << "key " << std::hex << step.key;
    }
    EXPECT_EQ(menu.Shape1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(menu.Shape1->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks reach the hot areas";
}

// The highlight has to show on the dark picture over every caption it frames, the small minimise
// button's included: its edge differs plainly from the picture just outside it.
TEST_F(MenuKeys, TheHighlightShowsOnEveryEntryAndCaption)
{
    for (ui::HotArea* area : menu.keyCycle()) {
        QTest::keyClick(menu.windowHandle(), Qt::Key_Tab);
        const QRect frame = menu.Shape1->geometry();
        ASSERT_EQ(frame, area->geometry()) << area->accessibleName().toStdString();
        const QImage shot = menu.grab().toImage();
        const QColor edge = shot.pixelColor(frame.center().x(), frame.top());
        const QColor outside = shot.pixelColor(frame.center().x(), std::max(0, frame.top() - 3));
        const int difference = std::abs(edge.red() - outside.red()) + std::abs(edge.green() - outside.green()) +
                               std::abs(edge.blue() - outside.blue());
        EXPECT_GT(difference, 120) << area->accessibleName().toStdString();
    }
}

TEST_F(MenuKeys, EnterOrSpaceOpensTheHighlightedEntryAndNothingBeforeOneIsChosen)
{
    EXPECT_EQ(opens(Qt::Key_Return), nullptr);
    EXPECT_EQ(opens(Qt::Key_Space), nullptr);
    press(Qt::Key_Down);
    EXPECT_EQ(opens(Qt::Key_Return), &program.forms().bookf());
    press(Qt::Key_Down);
    EXPECT_EQ(opens(Qt::Key_Space), &program.forms().searchf());
    EXPECT_EQ(opens(Qt::Key_Enter), &program.forms().searchf()) << "the keypad's Enter";
    EXPECT_EQ(menu.highlighted(), menu.Label5) << "the highlight stays where it was";
    EXPECT_EQ(opens(Qt::Key_Return), &program.forms().searchf());
}

// Each digit opens its entry at once and moves the highlight there; Escape in the window it
// opened does what its back or close does.
TEST_F(MenuKeys, EachDigitOpensItsEntryAndEscapeGivesTheMenuBack)
{
    const struct {
        int key;
        ui::Form* window;
        int page;  // of the page window, 0 otherwise
    } cases[] = {
        {Qt::Key_1, &program.forms().bookf(), 0}, {Qt::Key_2, &program.forms().searchf(), 0},
        {Qt::Key_3, &program.forms().htmlf(), 1}, {Qt::Key_4, &program.forms().htmlf(), 2},
        {Qt::Key_5, &program.forms().htmlf(), 3}, {0x0663, &program.forms().htmlf(), 1},  // Arabic-Indic three
    };
    for (const auto& entry : cases) {
        bool pageThere = false;
        ui::Form* shown = opens(entry.key, [&](ui::Form& window) {
            pageThere = entry.page == 0 || std::filesystem::exists(workdir.pageFile(entry.page));
            QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
            EXPECT_FALSE(window.isVisible()) << "Escape closes it";
        });
        EXPECT_EQ(shown, entry.window) << "key " << std::hex << entry.key;
        EXPECT_TRUE(pageThere) << "page " << entry.page;
        EXPECT_EQ(highlightedOnScreen(), menu.entries()[entry.key == 0x0663 ? 2u : std::size_t(entry.key - Qt::Key_1)]);
    }
    EXPECT_EQ(opens(Qt::Key_6), nullptr);
}

TEST_F(MenuKeys, DigitsWithControlOpenNothing)
{
    EXPECT_EQ(openedBy([&] { press(Qt::Key_1, Qt::ControlModifier); }), nullptr);
    EXPECT_EQ(openedBy([&] { press(Qt::Key_Down, Qt::AltModifier); }), nullptr);
    EXPECT_EQ(menu.highlighted(), nullptr);
}

// What a screen reader reads of the menu: a window named by its title, holding the five entries,
// the close, minimise and exit buttons, each a push button named by its caption that presses.
TEST_F(MenuKeys, TheAccessibleTreeOfTheMenuNamesTheWindowAndItsButtons)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_FALSE(window->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(window->text(QAccessible::Name), menu.windowTitle());

    QStringList buttons;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child->state().invisible)
            continue;
        if (child->role() != QAccessible::Button)
            continue;
        buttons << child->text(QAccessible::Name);
        ASSERT_NE(child->actionInterface(), nullptr);
        EXPECT_TRUE(child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    const QStringList expected{QString::fromUtf8("الفهرس"),
                               QString::fromUtf8("بحث"),
                               QString::fromUtf8("نبذة عن حياة الشيخ"),
                               QString::fromUtf8("مؤسسة الكتاب المضيء"),
                               QString::fromUtf8("بيان بمؤلفات الشيخ"),
                               QString::fromUtf8("إغلاق"),
                               QString::fromUtf8("تصغير"),
                               QString::fromUtf8("خروج")};
    EXPECT_EQ(buttons, expected);

    // Pressing through the action interface opens the entry, as a click does.
    QAccessibleInterface* search = QAccessible::queryAccessibleInterface(menu.Label5);
    EXPECT_EQ(openedBy([&] { search->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }),
              &program.forms().searchf());
}

}  // namespace
