#include "ui/timer.h"

#include "ui/application.h"

namespace ui {

Timer::Timer(int intervalMs, std::function<void()> onTimer) : onTimer_(std::move(onTimer))
{
    timer_.setInterval(intervalMs);
    // A coarse timer may fire 5% late: the splash's three seconds should be three seconds.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { guard(onTimer_); });
}

void Timer::setEnabled(bool enabled)
{
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

}  // namespace ui
