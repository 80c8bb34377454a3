#include "ui/x11.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace ui::x11 {

namespace {

// The WM_HINTS property (ICCCM 4.1.2.4): nine 32-bit fields, the start state third.
constexpr std::uint32_t kStateHint = 1u << 1;
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;
constexpr std::size_t kHintFields = 9;
constexpr std::size_t kFlags = 0;
constexpr std::size_t kInitialState = 2;

xcb_connection_t* connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* x, std::string_view name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, false, static_cast<uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void startNormal(const QWindow& window)
{
    xcb_connection_t* x = connection();
    if (!x || !window.handle())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(x, false, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(x, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != kHintFields * 4)
        return;
    std::array<std::uint32_t, kHintFields> hints;
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof hints);
    if (!(hints[kFlags] & kStateHint) || hints[kInitialState] != kIconicState)
        return;
    hints[kInitialState] = kNormalState;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields,
                        hints.data());
}

void setModal(const QWindow& window, bool modal)
{
    xcb_connection_t* x = connection();
    if (!x || !window.handle())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const xcb_atom_t modalState = atom(x, "_NET_WM_STATE_MODAL");
    if (state == XCB_ATOM_NONE || modalState == XCB_ATOM_NONE)
        return;
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, false, id, state, XCB_ATOM_ATOM, 0, 64), nullptr), &std::free);
    std::vector<xcb_atom_t> states;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(first, first + xcb_get_property_value_length(reply.get()) / 4);
    }
    std::erase(states, modalState);
    if (modal)
        states.push_back(modalState);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                        states.data());
}

}  // namespace ui::x11
