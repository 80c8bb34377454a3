#include "ui/boundedwait.h"

#include <condition_variable>
#include <csignal>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace ui {

namespace {

// What the window thread and the work's thread share; it lives as long as either needs it.
struct Shared {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
    std::exception_ptr error;
    QEventLoop* waiter = nullptr;  // read and written on the window thread only
};

// After the limit, how long the work gets to end before it is left to itself, and how often
// abandon is called meanwhile (what it stopped may start again, as a connection made anew).
constexpr std::chrono::milliseconds kAbandonGrace{500};
constexpr std::chrono::milliseconds kAbandonAgain{20};

void runOnItsThread(const std::shared_ptr<Shared>& shared)
{
    // A write to a connection cut under it fails with EPIPE; the signal would end the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    try {
        shared->work();
    } catch (...) {
        shared->error = std::current_exception();
    }
    shared->work = nullptr;  // what it holds goes now, on this thread
    const std::lock_guard lock(shared->mutex);
    shared->done = true;
    // Only while the window thread still waits: then the application, and the loop, are there.
    if (!shared->abandoned) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared] {
                if (shared->waiter)
                    shared->waiter->quit();
            },
            Qt::QueuedConnection);
    }
    shared->ended.notify_all();
}

// The pointer says the program is busy, as it is: input waits until the answer comes.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

bool runWithLimit(std::function<void()> work, const std::function<void()>& abandon, std::chrono::milliseconds limit)
{
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    QEventLoop loop;
    shared->waiter = &loop;
    std::thread worker(runOnItsThread, shared);
    {
        const BusyCursor busy;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    shared->waiter = nullptr;

    std::unique_lock lock(shared->mutex);
    if (!shared->done) {
        shared->abandoned = true;
        const auto giveUp = std::chrono::steady_clock::now() + kAbandonGrace;
        while (!shared->done && std::chrono::steady_clock::now() < giveUp) {
            lock.unlock();
            abandon();
            lock.lock();
            shared->ended.wait_for(lock, kAbandonAgain, [&] { return shared->done; });
        }
        const bool ended = shared->done;
        lock.unlock();
        if (ended)
            worker.join();
        else
            worker.detach();
        return false;
    }
    lock.unlock();
    worker.join();
    if (shared->error)
        std::rethrow_exception(shared->error);
    return true;
}

}  // namespace ui
