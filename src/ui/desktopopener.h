// Hands an address that leaves the book to the desktop's opener (xdg-open), which finds the
// reader's program for it, and says when no program could open it.
#pragma once

#include <QObject>
#include <QUrl>

namespace ui {

class DesktopOpener : public QObject {
    Q_OBJECT
public:
    explicit DesktopOpener(QObject* parent) : QObject(parent) {}
    // Openers still running are let go, never ended: the program they started stays.
    ~DesktopOpener() override;

    // Returns at once; failed follows when the opener cannot be started or ends with a status
    // other than 0, which it does when no program takes the address.
    void open(const QUrl& address);

signals:
    void failed(const QUrl& address);
};

}  // namespace ui
