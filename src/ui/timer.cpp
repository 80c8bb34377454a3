#include "ui/timer.h"

#include "ui/bind.h"

namespace ui {

Timer::Timer(int intervalMs, std::function<void()> onTimer)
{
    timer_.setInterval(intervalMs);
    // A coarse timer may fire 5% late: the splash's three seconds should be three seconds.
    timer_.setTimerType(Qt::PreciseTimer);
    bindEvent(&timer_, &QTimer::timeout, &timer_, std::move(onTimer));
}

void Timer::setEnabled(bool enabled)
{
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

}  // namespace ui
