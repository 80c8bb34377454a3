#include "ui/desktoplayout.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
// xcb's XKB header names a field "explicit", which C++ reserves; Qt's own xcb code does the same.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace ui {

namespace {

struct ContextUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapUnref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapUnref>;

Keymap keymapOf(xcb_connection_t* connection, int32_t keyboard)
{
    const std::unique_ptr<xkb_context, ContextUnref> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return nullptr;
    return Keymap(xkb_x11_keymap_new_from_device(context.get(), connection, keyboard, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

QStringList layoutNames(xkb_keymap& keymap)
{
    QStringList names;
    for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts(&keymap); ++layout)
        names.append(QString::fromUtf8(xkb_keymap_layout_get_name(&keymap, layout)));
    return names;
}

bool lockGroup(xcb_connection_t* connection, int32_t keyboard, int group)
{
    const xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
        connection, static_cast<xcb_xkb_device_spec_t>(keyboard), 0, 0, 1, static_cast<uint8_t>(group), 0, 0, 0);
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie),
                                                                           &std::free);
    return !error;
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

bool selectDesktopArabicLayout()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers to the X11 interface too, with no connection behind it.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return false;
    const int32_t keyboard = xkb_x11_get_core_keyboard_device_id(connection);
    if (keyboard < 0)
        return false;
    const Keymap keymap = keymapOf(connection, keyboard);
    if (!keymap)
        return false;
    const std::optional<int> arabic = arabicLayoutAmong(layoutNames(*keymap));
    return arabic && lockGroup(connection, keyboard, *arabic);
}

}  // namespace ui
