#include "ui/printqueue.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include <cups/cups.h>

#include "error/error.h"

namespace ui {

namespace {

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// The same wait libcups gives its own default connection.
constexpr int kConnectTimeoutMs = 30000;

[[noreturn]] void throwUnreachable()
{
    throw kitab::Error("The print server cannot be reached");
}

// libcups answers a server that is gone and a printer that is missing alike, with a null
// result: the connection is made first so that the two read differently.
DestPtr namedDest(http_t* server, const char* queue, const char* instance)
{
    DestPtr dest(cupsGetNamedDest(server, queue, instance));
    if (!dest) {
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            throwUnreachable();
        if (!queue)
            throw kitab::Error("There is no default printer currently selected");
        throw kitab::Error(kitab::format("The printer %s is not known to the print server", queue));
    }
    return dest;
}

std::string option(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

// Our own jobs on a queue, finished ones included: the server keeps them for a while, so the job
// just sent is there whatever became of it.
class OwnJobs {
public:
    OwnJobs(http_t* server, const std::string& queue)
        : count_(cupsGetJobs2(server, &list_, queue.c_str(), 1, CUPS_WHICHJOBS_ALL))
    {
        if (count_ < 0)
            throwUnreachable();
    }
    ~OwnJobs() { cupsFreeJobs(count_, list_); }
    OwnJobs(const OwnJobs&) = delete;
    OwnJobs& operator=(const OwnJobs&) = delete;

    const cups_job_t* newest() const
    {
        const std::span<const cups_job_t> jobs(list_, static_cast<size_t>(count_));
        const auto it = std::ranges::max_element(jobs, {}, &cups_job_t::id);
        return it == jobs.end() ? nullptr : &*it;
    }

private:
    cups_job_t* list_ = nullptr;
    int count_;
};

}  // namespace

void PrintQueue::ServerClose::operator()(http_t* server) const
{
    httpClose(server);
}

PrintQueue::Server PrintQueue::connect()
{
    Server server(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
    if (!server)
        throwUnreachable();
    return server;
}

PrintQueue::PrintQueue(Server server, std::string queue, std::string instance)
    : server_(std::move(server)), queue_(std::move(queue)), instance_(std::move(instance))
{
}

PrintQueue::PrintQueue(const QString& printerName)
    : PrintQueue(connect(), printerName.section('/', 0, 0).toStdString(), printerName.section('/', 1).toStdString())
{
}

PrintQueue PrintQueue::defaultQueue()
{
    Server server = connect();
    const DestPtr dest = namedDest(server.get(), nullptr, nullptr);
    return PrintQueue(std::move(server), dest->name, dest->instance ? dest->instance : "");
}

QString PrintQueue::printerName() const
{
    QString name = QString::fromStdString(queue_);
    if (!instance_.empty())
        name += '/' + QString::fromStdString(instance_);
    return name;
}

void PrintQueue::checkReady()
{
    const DestPtr dest = namedDest(server_.get(), queue_.c_str(), instance_.empty() ? nullptr : instance_.c_str());
    if (option(*dest, "printer-is-accepting-jobs") == "false")
        throw kitab::Error(kitab::format("The printer %s is not accepting jobs", queue_));
    if (option(*dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED))
        throw kitab::Error(kitab::format("The printer %s is stopped", queue_));
    const OwnJobs jobs(server_.get(), queue_);
    jobBefore_ = jobs.newest() ? jobs.newest()->id : 0;
}

void PrintQueue::checkJobTaken() const
{
    const OwnJobs jobs(server_.get(), queue_);
    const cups_job_t* sent = jobs.newest();
    if (!sent || sent->id <= jobBefore_)
        throw kitab::Error(kitab::format("The printer %s did not take the job", queue_));
    if (sent->state == IPP_JSTATE_CANCELED)
        throw kitab::Error(kitab::format("The print job on %s was cancelled", queue_));
    if (sent->state == IPP_JSTATE_ABORTED)
        throw kitab::Error(kitab::format("The print job on %s was aborted", queue_));
}

}  // namespace ui
