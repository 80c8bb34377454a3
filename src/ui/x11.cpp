/*
 * Rewrites two properties of a window just before it is mapped: the start state in its hints and
 * the modal mark in its list of states. prepareMapping asks for both current values, then passes
 * each reply to a helper that alters one part and writes the whole property back, so the rest of
 * it survives. Without an X11 connection nothing is sent. The atoms are cached in unguarded
 * statics, so calls belong on one thread.
 */
#include "ui/x11.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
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
    // Null on a platform other than X11, and also before the application object exists; callers
    // take null as nothing to do.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates each reply with malloc and leaves it to the caller, so it is released with free,
// not delete.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* x, std::string_view name)
{
    // With false the server creates a name it does not know yet, so XCB_ATOM_NONE later means that
    // the request failed.
    return xcb_intern_atom(x, false, static_cast<uint16_t>(name.size()), name.data());
}

xcb_atom_t atomOf(xcb_connection_t* x, xcb_intern_atom_cookie_t cookie)
{
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

Owned<xcb_get_property_reply_t> propertyOf(xcb_connection_t* x, xcb_get_property_cookie_t cookie)
{
    return {xcb_get_property_reply(x, cookie, nullptr), &std::free};
}

struct StateAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t modal = XCB_ATOM_NONE;
    bool known() const { return state != XCB_ATOM_NONE && modal != XCB_ATOM_NONE; }
};

// An atom names the same thing for as long as the connection lasts: asked once, not at every
// showing of every window.
StateAtoms stateAtoms(xcb_connection_t* x)
{
    static xcb_connection_t* askedOn = nullptr;
    static StateAtoms atoms;
    // A pair with a failed half does not count as cached and is asked for again at the next call.
    if (askedOn == x && atoms.known())
        return atoms;
    const xcb_intern_atom_cookie_t state = askAtom(x, "_NET_WM_STATE");
    const xcb_intern_atom_cookie_t modal = askAtom(x, "_NET_WM_STATE_MODAL");
    atoms = {.state = atomOf(x, state), .modal = atomOf(x, modal)};
    askedOn = x;
    return atoms;
}

void startNormal(xcb_connection_t* x, xcb_window_t id, const Owned<xcb_get_property_reply_t>& reply)
{
    // Only a complete property is touched: nine fields of 4 bytes, 36 in all. A missing or shorter
    // one is left as it is.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != kHintFields * 4)
        return;
    std::array<std::uint32_t, kHintFields> hints;
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof hints);
    // The start state counts only while its flag is set, and any value but iconic is kept.
    if (!(hints[kFlags] & kStateHint) || hints[kInitialState] != kIconicState)
        return;
    hints[kInitialState] = kNormalState;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields,
                        hints.data());
}

void setModal(xcb_connection_t* x, xcb_window_t id, const StateAtoms& atoms,
              const Owned<xcb_get_property_reply_t>& reply, bool modal)
{
    std::vector<xcb_atom_t> states;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(first, first + xcb_get_property_value_length(reply.get()) / 4);
    }
    // Removing the mark first keeps it from being listed twice when it was already there, and is
    // all that clearing it takes.
    std::erase(states, atoms.modal);
    if (modal)
        states.push_back(atoms.modal);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
}

}  // namespace

void prepareMapping(const QWindow& window, bool modal)
{
    xcb_connection_t* x = connection();
    // winId() would create a native window where there is none yet, hence the check on handle()
    // first.
    if (!x || !window.handle())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Each window shown waits on the server before it is mapped: every question goes out before
    // the first answer is awaited, so that is one round trip (two the first time, with the atoms).
    const xcb_get_property_cookie_t hints =
        xcb_get_property(x, false, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    const StateAtoms atoms = stateAtoms(x);
    const std::optional<xcb_get_property_cookie_t> states =
        atoms.known() ? std::optional(xcb_get_property(x, false, id, atoms.state, XCB_ATOM_ATOM, 0, 64)) : std::nullopt;
    startNormal(x, id, propertyOf(x, hints));
    if (states)
        setModal(x, id, atoms, propertyOf(x, *states), modal);
}

}  // namespace ui::x11
