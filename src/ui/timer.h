// A window's timer: enabling a timer that is already enabled does not restart its interval.
#pragma once

#include <functional>

#include <QTimer>

namespace ui {

class Timer {
public:
    Timer(int intervalMs, std::function<void()> onTimer);

    void setEnabled(bool enabled);
    bool enabled() const { return timer_.isActive(); }
    int remainingMs() const { return timer_.remainingTime(); }

private:
    QTimer timer_;
};

}  // namespace ui
