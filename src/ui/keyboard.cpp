#include "ui/keyboard.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>

#include "ui/desktoplayout.h"

namespace ui {

namespace {

// One key of the main block: where it sits, what the US layout prints on it, what Arabic (101)
// types. Keys the Arabic layout leaves as on the US layout are listed too, so that a user whose
// system layout is not US still gets the US characters there (AZERTY's digit row, for one).
struct Key {
    quint32 keycode;  // xkb keycode: evdev code + 8
    char16_t us, usShifted;
    std::u16string_view arabic, arabicShifted;
};

// clang-format off
constexpr std::array keys{
    Key{49, u'`',  u'~', u"ذ",            u"\u0651"},        // shadda
    Key{10, u'1',  u'!', u"1",            u"!"},
    Key{11, u'2',  u'@', u"2",            u"@"},
    Key{12, u'3',  u'#', u"3",            u"#"},
    Key{13, u'4',  u'$', u"4",            u"$"},
    Key{14, u'5',  u'%', u"5",            u"%"},
    Key{15, u'6',  u'^', u"6",            u"^"},
    Key{16, u'7',  u'&', u"7",            u"&"},
    Key{17, u'8',  u'*', u"8",            u"*"},
    Key{18, u'9',  u'(', u"9",            u")"},             // mirrored in right-to-left text
    Key{19, u'0',  u')', u"0",            u"("},
    Key{20, u'-',  u'_', u"-",            u"_"},
    Key{21, u'=',  u'+', u"=",            u"+"},
    Key{24, u'q',  u'Q', u"ض",            u"\u064E"},        // fatha
    Key{25, u'w',  u'W', u"ص",            u"\u064B"},        // fathatan
    Key{26, u'e',  u'E', u"ث",            u"\u064F"},        // damma
    Key{27, u'r',  u'R', u"ق",            u"\u064C"},        // dammatan
    Key{28, u't',  u'T', u"ف",            u"\u0644\u0625"},  // lam with alef hamza below
    Key{29, u'y',  u'Y', u"غ",            u"إ"},
    Key{30, u'u',  u'U', u"ع",            u"\u2018"},
    Key{31, u'i',  u'I', u"ه",            u"÷"},
    Key{32, u'o',  u'O', u"خ",            u"×"},
    Key{33, u'p',  u'P', u"ح",            u"؛"},
    Key{34, u'[',  u'{', u"ج",            u"<"},
    Key{35, u']',  u'}', u"د",            u">"},
    Key{51, u'\\', u'|', u"\\",           u"|"},
    Key{38, u'a',  u'A', u"ش",            u"\u0650"},        // kasra
    Key{39, u's',  u'S', u"س",            u"\u064D"},        // kasratan
    Key{40, u'd',  u'D', u"ي",            u"]"},
    Key{41, u'f',  u'F', u"ب",            u"["},
    Key{42, u'g',  u'G', u"ل",            u"\u0644\u0623"},  // lam with alef hamza above
    Key{43, u'h',  u'H', u"ا",            u"أ"},
    Key{44, u'j',  u'J', u"ت",            u"\u0640"},        // tatweel
    Key{45, u'k',  u'K', u"ن",            u"،"},
    Key{46, u'l',  u'L', u"م",            u"/"},
    Key{47, u';',  u':', u"ك",            u":"},
    Key{48, u'\'', u'"', u"ط",            u"\""},
    Key{52, u'z',  u'Z', u"ئ",            u"~"},
    Key{53, u'x',  u'X', u"ء",            u"\u0652"},        // sukun
    Key{54, u'c',  u'C', u"ؤ",            u"}"},
    Key{55, u'v',  u'V', u"ر",            u"{"},
    Key{56, u'b',  u'B', u"\u0644\u0627", u"\u0644\u0622"},  // lam-alef, lam with alef madda
    Key{57, u'n',  u'N', u"ى",            u"آ"},
    Key{58, u'm',  u'M', u"ة",            u"\u2019"},
    Key{59, u',',  u'<', u"و",            u","},
    Key{60, u'.',  u'>', u"ز",            u"."},
    Key{61, u'/',  u'?', u"ظ",            u"؟"},
};
// clang-format on

const Key* keyAt(quint32 keycode)
{
    const auto* key = std::ranges::find(keys, keycode, &Key::keycode);
    return key == keys.end() ? nullptr : key;
}

const Key* keyTypingOnUsLayout(QChar character)
{
    const auto* key =
        std::ranges::find_if(keys, [character](const Key& k) { return character == k.us || character == k.usShifted; });
    return key == keys.end() ? nullptr : key;
}

// A character some Latin layout types, as opposed to one of an Arabic or other layout, an input
// method's composition, or a control key's text (Backspace, Return, Tab).
bool typedOnLatinLayout(const QString& text)
{
    return text.size() == 1 && text.front() > u' ' && text.front() < u'\u0250' && text.front().isPrint();
}

class ArabicKeyboard : public QObject {
public:
    using QObject::QObject;

    bool arabic() const { return arabic_; }
    void setArabic(bool arabic) { arabic_ = arabic; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followLayoutChord(const QKeyEvent& key);
    bool retype(QLineEdit& edit, QKeyEvent& key);

    bool arabic_ = true;
    bool chordArmed_ = false;
    const QEvent* retyped_ = nullptr;  // our own replacement, on its way to the line edit
};

bool ArabicKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!keyEvent || event == retyped_)
        return false;
    // One key event visits the window, then the focus widget and maybe its parents; the chord and
    // the rewrite below are written so that seeing it more than once changes nothing.
    auto& key = static_cast<QKeyEvent&>(*event);
    followLayoutChord(key);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    return arabic_ && edit && event->type() == QEvent::KeyPress && retype(*edit, key);
}

// Shift with Alt toggles on the release, so that Alt+Shift+letter shortcuts never switch layout.
// With Shift held, xkb turns Alt into Meta on most keyboards, hence Meta counts as Alt here.
void ArabicKeyboard::followLayoutChord(const QKeyEvent& key)
{
    const bool shiftKey = key.key() == Qt::Key_Shift;
    const bool altKey = key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta;
    if (key.type() == QEvent::KeyPress) {
        const Qt::KeyboardModifiers held = key.modifiers();
        chordArmed_ =
            (shiftKey && (held & (Qt::AltModifier | Qt::MetaModifier))) || (altKey && held.testFlag(Qt::ShiftModifier));
        return;
    }
    if ((shiftKey || altKey) && chordArmed_ && !key.isAutoRepeat()) {
        chordArmed_ = false;
        arabic_ = !arabic_;
    }
}

bool ArabicKeyboard::retype(QLineEdit& edit, QKeyEvent& key)
{
    constexpr Qt::KeyboardModifiers commands =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    const QString text = key.text();
    if (edit.isReadOnly() || (key.modifiers() & commands) || !typedOnLatinLayout(text))
        return false;
    const QString arabicText =
        arabicForKey(key.nativeScanCode(), text.front(), key.modifiers().testFlag(Qt::ShiftModifier));
    if (arabicText.isEmpty())
        return false;

    // One event carrying the whole text, so a lam-alef is a single insertion and a single undo.
    QKeyEvent arabicKey(QEvent::KeyPress, key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                        key.nativeModifiers(), arabicText, key.isAutoRepeat(), static_cast<quint16>(key.count()),
                        key.device());
    const QScopedValueRollback<const QEvent*> ownEvent(retyped_, &arabicKey);
    QCoreApplication::sendEvent(&edit, &arabicKey);
    key.setAccepted(arabicKey.isAccepted());
    return true;
}

QPointer<ArabicKeyboard>& keyboard()
{
    static QPointer<ArabicKeyboard> installed;
    return installed;
}

}  // namespace

void activateArabicLayout()
{
    QPointer<ArabicKeyboard>& installed = keyboard();
    // Rewriting keys over the desktop's own Arabic layout would type Arabic in both of its states.
    if (useDesktopArabicLayout()) {
        if (installed)
            installed->setArabic(false);
        return;
    }
    if (!installed) {
        installed = new ArabicKeyboard(qApp);
        qApp->installEventFilter(installed);
    }
    installed->setArabic(true);
}

bool arabicLayoutActive()
{
    return keyboard() && keyboard()->arabic();
}

void toggleKeyboardLayout()
{
    if (arabicLayoutActive())
        keyboard()->setArabic(false);
    else
        activateArabicLayout();
}

QString arabicForKey(quint32 nativeScanCode, QChar usCharacter, bool shift)
{
    // A known position wins: it is what the user's fingers pressed, whatever the system layout
    // made of it; an unknown one (the keypad, say) is never remapped by its character.
    const Key* key = nativeScanCode != 0 ? keyAt(nativeScanCode) : keyTypingOnUsLayout(usCharacter);
    if (!key)
        return {};
    const std::u16string_view typed = shift ? key->arabicShifted : key->arabic;
    if (typed.size() == 1 && typed.front() == usCharacter)
        return {};
    return QStringView(typed).toString();
}

}  // namespace ui
