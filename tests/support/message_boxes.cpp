/*
 * Looks through the top-level windows every 10 ms, notes what each visible message box says, then
 * closes it. The timer also fires in a modal box's own event loop, so a test waiting there goes
 * on.
 */
#include "message_boxes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>

MessageBoxes::MessageBoxes()
{
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start();
}

MessageBoxes::~MessageBoxes() = default;

void MessageBoxes::answer()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            texts.append(box->text());
            titles.append(box->windowTitle());
            QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
            // A box without an accessible interface still adds an entry, keeping the lists'
            // indexes in step.
            roles.append(alert ? alert->role() : -1);
            descriptions.append(alert ? alert->text(QAccessible::Description) : QString());
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        }
    }
}
