// Binding a control's event to its window's handler. Every control event of the program is bound
// through here, so the handler runs inside the guard: an exception it throws becomes the error box
// and never unwinds into Qt's event delivery.
#pragma once

#include <type_traits>
#include <utility>

#include <QObject>

#include "ui/application.h"

namespace ui {

// QObject::connect with a context object, guarded. The signal's arguments reach the handler when
// it takes them.
template <typename Sender, typename Owner, typename... Arguments, typename Handler>
QMetaObject::Connection bindEvent(const Sender* sender, void (Owner::*signal)(Arguments...), const QObject* context,
                                  Handler handler)
{
    // A plain lambda taking the signal's own parameters: Qt then passes them all, whatever the
    // compiler makes of a generic one.
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](Arguments... arguments) {
        if constexpr (std::is_invocable_v<const Handler&, Arguments...>)
            guard([&] { handler(arguments...); });
        else
            guard([&] { handler(); });
    });
}

}  // namespace ui
