#include "ui/endrequests.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace ui {

namespace {

constexpr std::array endSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, the one thing the handler touches: write() is safe in a signal handler, and
// the event loop wakes on the other end.
volatile std::sig_atomic_t writeEnd = -1;
std::array<struct sigaction, endSignals.size()> previous{};

extern "C" void onEndSignal(int signal)
{
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to end; one more would say nothing new.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &number, 1);
    errno = savedErrno;
}

}  // namespace

EndRequests::EndRequests(std::function<void(int signal)> requested, QObject* parent)
    : QObject(parent), requested_(std::move(requested))
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_ = ends[0];
    writeEnd = ends[1];
    auto* notifier = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndRequests::readSignals);

    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        sigaction(endSignals[i], &action, &previous[i]);
}

EndRequests::~EndRequests()
{
    if (readEnd_ < 0)
        return;
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        sigaction(endSignals[i], &previous[i], nullptr);
    close(writeEnd);
    writeEnd = -1;
    close(readEnd_);
}

void EndRequests::readSignals()
{
    unsigned char numbers[16];
    ssize_t count;
    while ((count = read(readEnd_, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            requested_(numbers[i]);
    }
}

}  // namespace ui
