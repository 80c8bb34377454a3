#include "ui/accessible_hotarea.h"

#include <mutex>

#include <QAccessibleWidget>

#include "ui/hotarea.h"

namespace ui {

namespace {

class AccessibleHotArea : public QAccessibleWidget {
public:
    explicit AccessibleHotArea(HotArea* area) : QAccessibleWidget(area, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        // Queued like a mouse click, so an action that opens a modal window never runs inside
        // the screen reader's call.
        if (actionName == pressAction())
            QMetaObject::invokeMethod(static_cast<HotArea*>(widget()), &HotArea::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* hotAreaInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("ui::HotArea"))
        return new AccessibleHotArea(static_cast<HotArea*>(object));
    // A skinned window is a plain widget to Qt, which would call it a client area: a screen
    // reader announces a window, named by its title, when one opens.
    if (className == QLatin1String("ui::Form"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void describeHotAreasToAssistiveTechnology()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(hotAreaInterface); });
}

}  // namespace ui
