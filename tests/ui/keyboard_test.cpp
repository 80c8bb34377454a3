/*
 * Sends key events to widgets while the Arabic layout is on, and checks the text that results. The
 * layout works on the whole application: once activated it stays in place for later widgets and
 * tests, which is why the fixture turns it on before a test and off afterwards. Line edits get the
 * Arabic character for a key's position or, failing that, for its US character, while other
 * widgets, shortcuts, pasted text and composed input keep theirs. Alt with Shift switches the
 * layout. The last tests look for an Arabic layout among the desktop's own.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "ui/desktoplayout.h"
#include "ui/keyboard.h"

namespace {

// Types `keys` as on a US keyboard: capitals and the upper symbols with Shift held.
void typeOnUsKeyboard(QWidget* widget, const QString& keys)
{
    // The US symbols that need Shift. Capitals are recognised separately by isUpper().
    static const QString shiftedSymbols = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    for (QChar key : keys) {
        const bool shift = key.isUpper() || shiftedSymbols.contains(key);
        QTest::keyClick(widget, key.toLatin1(), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// A key press as the window system delivers it, with the key's position and the system layout's text.
void pressAt(QWidget* widget, quint32 keycode, const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    // The key is left unknown and the keycode goes in as the native scan code, so just the
    // position, the text and the modifiers can decide the result.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, modifiers, keycode, 0, 0, text);
    QApplication::sendEvent(widget, &press);
}

// Qt strings are compared as std::string so that a failure prints the Arabic itself.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

struct ArabicLayout : testing::Test {
    QLineEdit edit;

    void SetUp() override
    {
        ui::activateArabicLayout();
        edit.show();
    }
    // The filter outlives the test; leave Latin behind for the other tests of this program.
    void TearDown() override
    {
        // Toggling flips the state, so it must be skipped when a test has already ended in Latin;
        // otherwise it would turn Arabic on for the next one.
        if (ui::arabicLayoutActive())
            ui::toggleKeyboardLayout();
    }
};

struct TypingCase {
    const char* keys;
    const char* typed;
};

// The keys go in with no native position, so this table covers the lookup by US character. A case
// may yield more characters than keys: b alone types lam and alef.
TEST_F(ArabicLayout, TermBoxTypesTheArabicOfEachKey)
{
    const TypingCase cases[] = {
        {"hl", "ام"},           {"fhf", "باب"},        {"fQ", "ب\u064E"},  // Shift+q after a letter adds a fatha
        {"`~", "ذ\u0651"},      {"b", "\u0644\u0627"},                     // the lam-alef keys, plain and with Shift
        {"B", "\u0644\u0622"},  {"T", "\u0644\u0625"}, {"G", "\u0644\u0623"}, {"1234567890", "1234567890"},
        {"()", ")("},            // mirrored parentheses on Shift+9 and Shift+0
        {"!@-=\\|", "!@-=\\|"},  // keys the layout leaves as on the US layout
        {"DF<>?", "][,.؟"},     {"k l", "ن م"},
    };
    for (const auto& [keys, typed] : cases) {
        edit.clear();
        typeOnUsKeyboard(&edit, QString::fromLatin1(keys));
        EXPECT_EQ(utf8(edit.text()), typed) << "keys " << keys;
    }
}

TEST_F(ArabicLayout, LamAlefArrivesAsOneInsertion)
{
    // Counts edits, not characters: two keys make two signals although three characters are typed.
    // Two insertions for the lam-alef would make it three.
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    typeOnUsKeyboard(&edit, "hb");
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(utf8(edited.at(1).at(0).toString()), "ا\u0644\u0627");
    // Two steps are needed to remove the pair, which leaves the alef of the first key.
    edit.backspace();
    edit.backspace();
    EXPECT_EQ(utf8(edit.text()), "ا") << "two characters in the box, not one glyph";
}

// One key press as another system layout would deliver it: the position, the text that layout
// gives, and what must end up in the box.
struct PositionCase {
    const char* layout;
    quint32 keycode;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    const char* typed;
};

// Position 24 turns a French "a" into the letter of the US q key. A Russian letter at the same
// position passes unchanged, while é, a Latin letter, is still replaced. The slash at 106 stays a
// slash: a known position outside the layout must not fall back to the US character, which would
// make it ظ.
TEST_F(ArabicLayout, KeyPositionWinsOverTheSystemLayoutsCharacter)
{
    const PositionCase cases[] = {
        {"AZERTY a at US q", 24, "a", {}, "ض"},
        {"AZERTY m at US ;", 47, "m", {}, "ك"},
        {"AZERTY é at US 2", 11, "é", {}, "2"},
        {"US shifted h", 43, "H", Qt::ShiftModifier, "أ"},
        {"keypad slash", 106, "/", Qt::KeypadModifier, "/"},
        {"position outside the layout", 106, "/", {}, "/"},
        {"Russian й at US q", 24, "й", {}, "й"},
    };
    for (const PositionCase& c : cases) {
        edit.clear();
        pressAt(&edit, c.keycode, QString::fromUtf8(c.text), c.modifiers);
        EXPECT_EQ(utf8(edit.text()), c.typed) << c.layout;
    }
}

// The arguments are the position, the character and whether Shift is held. Position 0 means none
// is known, and the character decides. An empty result tells the caller to let the key through as
// it is.
TEST(ArabicForKey, IsEmptyWhenTheKeyAlreadyTypesItsCharacter)
{
    EXPECT_EQ(utf8(ui::arabicForKey(0, u'H', false)), "ا") << "Caps Lock does not pick the shifted column";
    // Position 43 is the h key, so its letter wins although the character says x.
    EXPECT_EQ(utf8(ui::arabicForKey(43, u'x', false)), "ا");
    EXPECT_EQ(utf8(ui::arabicForKey(0, u'9', false)), "");
    EXPECT_EQ(utf8(ui::arabicForKey(0, u'!', true)), "");
    EXPECT_EQ(utf8(ui::arabicForKey(10, u'1', false)), "");
    EXPECT_EQ(utf8(ui::arabicForKey(65, u' ', false)), "") << "space is not in the layout";
    EXPECT_EQ(utf8(ui::arabicForKey(0, u'/', false)), "ظ");
}

TEST_F(ArabicLayout, TextThatArrivesNonLatinPassesThrough)
{
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QStringLiteral("ب"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QStringLiteral("ж"), Qt::NoModifier);
    EXPECT_EQ(utf8(edit.text()), "بж");

    // A commit from an input method is no key press, so its Latin letters go in as they are. The
    // paste below must not be converted either.
    QInputMethodEvent composed;
    composed.setCommitString("fh");
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(utf8(edit.text()), "بжfh");

    QApplication::clipboard()->setText("hl");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(utf8(edit.text()), "بжfhhl");
}

TEST_F(ArabicLayout, ShortcutsAndKeysWithCtrlOrAltKeepTheirMeaning)
{
    typeOnUsKeyboard(&edit, "hl");
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(utf8(edit.selectedText()), "ام");
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    // Moves to the end and drops the selection, so that the paste adds a second copy instead of
    // replacing the first.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(utf8(edit.text()), "امام");

    QTest::keyClick(&edit, 'h', Qt::AltModifier);
    QTest::keyClick(&edit, 'h', Qt::MetaModifier);
    EXPECT_EQ(utf8(edit.text()), "امامhh") << "the line edit's own handling of the keys, not an Arabic letter";
}

TEST_F(ArabicLayout, ActivatingAgainTypesEachKeyOnce)
{
    // SetUp has already activated the layout, so this is the second call. It must not add another
    // filter.
    ui::activateArabicLayout();
    typeOnUsKeyboard(&edit, "Dh");
    EXPECT_EQ(utf8(edit.text()), "]ا") << "a second filter would retype the ] as >";
}

TEST_F(ArabicLayout, ViewsAndListsKeepTheirKeys)
{
    QTextEdit view;
    view.show();
    typeOnUsKeyboard(&view, "hl");
    EXPECT_EQ(utf8(view.toPlainText()), "hl");

    QListWidget list;
    list.addItems({"apple", "banana"});
    list.show();
    // A list jumps to the item that starts with the typed letter. Converted to lam-alef, the key
    // would match neither name.
    QTest::keyClick(&list, 'b');
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(utf8(list.currentItem()->text()), "banana");

    QLineEdit readOnly("hl");
    readOnly.setReadOnly(true);
    readOnly.show();
    // Neither the Latin letters nor their Arabic counterparts may get into a read-only box.
    typeOnUsKeyboard(&readOnly, "fh");
    EXPECT_EQ(utf8(readOnly.text()), "hl");
}

// A key clicked while the given modifiers are already down; the key itself is not among them,
// except as its case shows.
struct Chord {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers held;
};

TEST_F(ArabicLayout, AltShiftTogglesToLatinAndBack)
{
    const Chord toggles[] = {
        {"Alt then Shift", Qt::Key_Shift, Qt::AltModifier},
        {"Shift then Alt", Qt::Key_Alt, Qt::ShiftModifier},
        {"Shift then Meta (xkb's Alt with Shift)", Qt::Key_Meta, Qt::ShiftModifier},
    };
    for (const auto& [name, key, held] : toggles) {
        edit.clear();
        typeOnUsKeyboard(&edit, "h");
        // The click sends a press and a release, so a completed chord must switch the layout
        // exactly once. The h before, between and after the two chords leaves a trace of each
        // state: Arabic, Latin, Arabic.
        QTest::keyClick(&edit, key, held);
        EXPECT_FALSE(ui::arabicLayoutActive()) << name;
        typeOnUsKeyboard(&edit, "h");
        QTest::keyClick(&edit, key, held);
        EXPECT_TRUE(ui::arabicLayoutActive()) << name;
        typeOnUsKeyboard(&edit, "h");
        EXPECT_EQ(utf8(edit.text()), "اhا") << name;
    }
}

// Held keys repeat: X11 sends a release and a press for every repeat, Windows a press alone.
TEST_F(ArabicLayout, AltShiftHeldDownTogglesOnceWhenItIsLetGo)
{
    // QTest::keyClick cannot mark an event as a repeat, so the events are built here.
    const auto send = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held, bool repeat) {
        QKeyEvent event(type, key, held, QString(), repeat);
        QApplication::sendEvent(&edit, &event);
    };
    const Qt::KeyboardModifiers both = Qt::AltModifier | Qt::ShiftModifier;
    for (const bool releaseOnRepeat : {true, false}) {
        SCOPED_TRACE(releaseOnRepeat ? "release and press on each repeat" : "press alone on each repeat");
        ASSERT_TRUE(ui::arabicLayoutActive());
        send(QEvent::KeyPress, Qt::Key_Alt, {}, false);
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier, false);
        for (int repeat = 0; repeat < 3; ++repeat) {
            if (releaseOnRepeat)
                send(QEvent::KeyRelease, Qt::Key_Shift, both, true);
            // A repeated press must not count as a new chord, nor a repeated release as letting
            // go; otherwise the layout would flicker while the keys are held.
            send(QEvent::KeyPress, Qt::Key_Shift, both, true);
            EXPECT_TRUE(ui::arabicLayoutActive()) << "still held after repeat " << repeat;
        }
        // The first release that is not a repeat ends the chord. The Alt release after it must not
        // toggle again, or the layout would be back to Arabic at the check.
        send(QEvent::KeyRelease, Qt::Key_Shift, both, false);
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, false);
        EXPECT_FALSE(ui::arabicLayoutActive());
        // Puts Arabic back for the next pass, which asserts it at its start.
        ui::toggleKeyboardLayout();
    }
}

TEST_F(ArabicLayout, OtherChordsDoNotToggle)
{
    // Shift or Alt is not enough alone, Ctrl does not stand in for Alt, and another key pressed
    // with both held is an ordinary shortcut.
    const Chord others[] = {
        {"Alt+Shift+X", Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier},
        {"Ctrl+Shift", Qt::Key_Shift, Qt::ControlModifier},
        {"Shift alone", Qt::Key_Shift, {}},
        {"Alt alone", Qt::Key_Alt, {}},
    };
    for (const auto& [name, key, held] : others) {
        QTest::keyClick(&edit, key, held);
        EXPECT_TRUE(ui::arabicLayoutActive()) << name;
    }
}

TEST_F(ArabicLayout, ToggleAndActivateSetTheLayout)
{
    ui::toggleKeyboardLayout();
    ASSERT_FALSE(ui::arabicLayoutActive());
    typeOnUsKeyboard(&edit, "h");
    // Activating sets the layout instead of flipping it: here it leaves Latin, while in a test
    // that starts in Arabic it changes nothing.
    ui::activateArabicLayout();
    EXPECT_TRUE(ui::arabicLayoutActive());
    typeOnUsKeyboard(&edit, "h");
    EXPECT_EQ(utf8(edit.text()), "hا");
}

// The desktop's layout names in group order, and the zero-based index expected, or nothing.
struct DesktopLayoutsCase {
    QStringList names;
    std::optional<int> arabic;
};

// The first match wins even when a later name is exactly "Arabic": with German, Arabic (Syria) and
// Arabic the answer is 1. A variant in brackets counts, but the word must end there, so "Arabica"
// does not.
TEST(DesktopLayout, FindsTheArabicGroupByItsXkbName)
{
    const DesktopLayoutsCase cases[] = {
        {{"English (US)", "Arabic"}, 1},
        {{"Arabic (AZERTY)", "French"}, 0},
        {{"German", "Arabic (Syria)", "Arabic"}, 1},
        {{"English (US)"}, std::nullopt},
        {{}, std::nullopt},
        // Arabic script, not the Arabic layout; and a name that only begins like it.
        {{"English (US)", "Persian", "Urdu (Pakistan)"}, std::nullopt},
        {{"Arabica"}, std::nullopt},
    };
    for (const auto& [names, arabic] : cases)
        EXPECT_EQ(ui::arabicLayoutAmong(names), arabic) << utf8(names.join(", "));
}

TEST(DesktopLayout, NothingToSelectOffX11)
{
    // False tells the caller that no desktop layout was selected; it is a normal answer where
    // there is no X11 keyboard, not an exception.
    EXPECT_FALSE(ui::useDesktopArabicLayout()) << "the offscreen platform has no desktop keyboard";
}

}  // namespace
