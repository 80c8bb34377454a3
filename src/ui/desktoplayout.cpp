#include "ui/desktoplayout.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QPointer>
// xcb's XKB header names a field "explicit", which C++ reserves; Qt's own xcb code does the same.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include "ui/keyboardgroups.h"

namespace ui {

namespace {

struct ContextUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapUnref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapUnref>;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The core keyboard of the X server, on the connection Qt's windows use.
class DesktopKeyboard {
public:
    // None where there is no X connection or no XKB on it.
    static std::optional<DesktopKeyboard> open();

    QStringList layoutNames() const;
    int lockedGroup() const;
    void lockGroup(int group) const;

private:
    DesktopKeyboard(xcb_connection_t* connection, int32_t device) : connection_(connection), device_(device) {}

    xcb_connection_t* connection_;
    int32_t device_;
};

std::optional<DesktopKeyboard> DesktopKeyboard::open()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers to the X11 interface too, with no connection behind it.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return std::nullopt;
    return DesktopKeyboard(connection, device);
}

QStringList DesktopKeyboard::layoutNames() const
{
    const std::unique_ptr<xkb_context, ContextUnref> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return {};
    const Keymap keymap(
        xkb_x11_keymap_new_from_device(context.get(), connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return {};
    QStringList names;
    for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts(keymap.get()); ++layout)
        names.append(QString::fromUtf8(xkb_keymap_layout_get_name(keymap.get(), layout)));
    return names;
}

int DesktopKeyboard::lockedGroup() const
{
    const auto device = static_cast<xcb_xkb_device_spec_t>(device_);
    const Owned<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(connection_, xcb_xkb_get_state(connection_, device), nullptr), &std::free);
    return state ? state->lockedGroup : 0;
}

void DesktopKeyboard::lockGroup(int group) const
{
    // Checked, so that the request has reached the server when this returns: the last one is made
    // as the program ends.
    const xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
        connection_, static_cast<xcb_xkb_device_spec_t>(device_), 0, 0, 1, static_cast<uint8_t>(group), 0, 0, 0);
    std::free(xcb_request_check(connection_, cookie));
}

// Follows the program's focus with the desktop's keyboard group, until the program ends.
class DesktopArabicLayout : public QObject {
public:
    DesktopArabicLayout(DesktopKeyboard keyboard, int arabic, QObject* parent);

    void chooseArabic() { select(groups_.choose(arabic_, keyboard_.lockedGroup())); }

private:
    void stateChanged(Qt::ApplicationState state);
    void ended();
    void select(std::optional<int> group) const;

    DesktopKeyboard keyboard_;
    int arabic_;
    KeyboardGroups groups_;
};

DesktopArabicLayout::DesktopArabicLayout(DesktopKeyboard keyboard, int arabic, QObject* parent)
    : QObject(parent), keyboard_(keyboard), arabic_(arabic), groups_(arabic)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &DesktopArabicLayout::stateChanged);
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, &DesktopArabicLayout::ended);
    stateChanged(QGuiApplication::applicationState());
}

void DesktopArabicLayout::stateChanged(Qt::ApplicationState state)
{
    const int current = keyboard_.lockedGroup();
    select(state == Qt::ApplicationActive ? groups_.focusGained(current) : groups_.focusLost(current));
}

void DesktopArabicLayout::ended()
{
    // Nothing after the event loop may take the keyboard again.
    disconnect(qGuiApp, nullptr, this, nullptr);
    select(groups_.focusLost(keyboard_.lockedGroup()));
}

void DesktopArabicLayout::select(std::optional<int> group) const
{
    if (group)
        keyboard_.lockGroup(*group);
}

QPointer<DesktopArabicLayout>& desktopArabicLayout()
{
    static QPointer<DesktopArabicLayout> layout;
    return layout;
}

}  // namespace

std::optional<int> arabicLayoutAmong(const QStringList& layoutNames)
{
    // XKB names a layout in English, its variant in brackets: "Arabic (Syria)", "Arabic (QWERTY)".
    for (int layout = 0; layout < layoutNames.size(); ++layout) {
        const QString& name = layoutNames[layout];
        if (name == u"Arabic" || name.startsWith(u"Arabic ("))
            return layout;
    }
    return std::nullopt;
}

bool useDesktopArabicLayout()
{
    QPointer<DesktopArabicLayout>& layout = desktopArabicLayout();
    if (layout) {
        layout->chooseArabic();
        return true;
    }
    const std::optional<DesktopKeyboard> keyboard = DesktopKeyboard::open();
    if (!keyboard)
        return false;
    const std::optional<int> arabic = arabicLayoutAmong(keyboard->layoutNames());
    if (!arabic)
        return false;
    layout = new DesktopArabicLayout(*keyboard, *arabic, qGuiApp);
    return true;
}

}  // namespace ui
