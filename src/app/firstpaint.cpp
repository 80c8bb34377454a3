#include "app/firstpaint.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget& widget, std::function<void()> step) : QObject(&widget), step_(std::move(step))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->removeEventFilter(this);
        // Queued: the filter sees the paint before it is done, and the painted picture goes to
        // the window system only after it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                step_();
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> step_;
};

}  // namespace

void afterFirstPaint(QWidget& widget, std::function<void()> step)
{
    new FirstPaint(widget, std::move(step));
}

bool quitOnFirstPaintAsked()
{
    const char* asked = std::getenv("KITAB_QUIT_ON_FIRST_PAINT");
    return asked && *asked;
}

void reportPainted()
{
    // A round trip: the server has then drawn every request sent before it.
    QGuiApplication::sync();
    // The clock the benchmark reads when it starts the process.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted at %lld ns\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}
