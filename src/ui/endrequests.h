// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned into a call from the
// event loop, so that the program ends as it does from its own menu and puts back what it changed
// on the desktop.
#pragma once

#include <functional>

#include <QObject>

namespace ui {

class EndRequests : public QObject {
public:
    // While this lives, each such signal calls `requested` with the signal's number, from the event
    // loop; one lives at a time. Where the signals cannot be caught, they end the program as usual.
    explicit EndRequests(std::function<void(int signal)> requested, QObject* parent = nullptr);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

private:
    void readSignals();

    std::function<void(int)> requested_;
    int readEnd_ = -1;
};

}  // namespace ui
