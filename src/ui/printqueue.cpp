#include "ui/printqueue.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include <cups/cups.h>
#include <dlfcn.h>

#include "error/error.h"
#include "error/messages.h"

namespace ui {

namespace {

// libcups is loaded on the first print rather than linked: linked, it and the security libraries
// it brings (GnuTLS, Kerberos) are loaded and set up on every start, which cost a third of the
// time to the painted splash, for the one feature most runs never use.
struct Cups {
    decltype(&::cupsGetNamedDest) getNamedDest;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsGetOption) getOption;
    decltype(&::cupsLastError) lastError;
    decltype(&::cupsGetJobs2) getJobs;
    decltype(&::cupsFreeJobs) freeJobs;
    decltype(&::cupsServer) server;
    decltype(&::cupsEncryption) encryption;
    decltype(&::ippPort) port;
    decltype(&::httpConnect2) connect;
    decltype(&::httpClose) close;
};

template <typename Function>
void resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function)
        throw kitab::Error(kitab::format(kitab::message::kPrintingLibraryLacks, name));
}

Cups loadCups()
{
    // Version 2 is libcups's interface since CUPS 1.2, and the one the header above declares.
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw kitab::Error(kitab::message::kNoPrintingLibrary);
    Cups cups{};
    resolve(library, "cupsGetNamedDest", cups.getNamedDest);
    resolve(library, "cupsFreeDests", cups.freeDests);
    resolve(library, "cupsGetOption", cups.getOption);
    resolve(library, "cupsLastError", cups.lastError);
    resolve(library, "cupsGetJobs2", cups.getJobs);
    resolve(library, "cupsFreeJobs", cups.freeJobs);
    resolve(library, "cupsServer", cups.server);
    resolve(library, "cupsEncryption", cups.encryption);
    resolve(library, "ippPort", cups.port);
    resolve(library, "httpConnect2", cups.connect);
    resolve(library, "httpClose", cups.close);
    return cups;  // the library stays loaded for the rest of the run
}

// Loaded once; a failure is told and tried again on the next print.
const Cups& cups()
{
    static const Cups loaded = loadCups();
    return loaded;
}

struct DestFree {
    void operator()(cups_dest_t* dest) const { cups().freeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// The same wait libcups gives its own default connection.
constexpr int kConnectTimeoutMs = 30000;

[[noreturn]] void throwUnreachable()
{
    throw kitab::Error(kitab::message::kPrintServerUnreachable);
}

// libcups answers a server that is gone and a printer that is missing alike, with a null
// result: the connection is made first so that the two read differently.
DestPtr namedDest(http_t* server, const char* queue, const char* instance)
{
    DestPtr dest(cups().getNamedDest(server, queue, instance));
    if (!dest) {
        if (cups().lastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            throwUnreachable();
        if (!queue)
            throw kitab::Error(kitab::message::kNoDefaultPrinter);
        throw kitab::Error(kitab::format(kitab::message::kUnknownPrinter, queue));
    }
    return dest;
}

std::string option(const cups_dest_t& dest, const char* name)
{
    const char* value = cups().getOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

// Our own jobs on a queue, finished ones included: the server keeps them for a while, so the job
// just sent is there whatever became of it.
class OwnJobs {
public:
    OwnJobs(http_t* server, const std::string& queue)
        : count_(cups().getJobs(server, &list_, queue.c_str(), 1, CUPS_WHICHJOBS_ALL))
    {
        if (count_ < 0)
            throwUnreachable();
    }
    ~OwnJobs() { cups().freeJobs(count_, list_); }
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
    cups().close(server);
}

PrintQueue::Server PrintQueue::connect()
{
    Server server(cups().connect(cups().server(), cups().port(), nullptr, AF_UNSPEC, cups().encryption(), 1,
                                 kConnectTimeoutMs, nullptr));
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
        throw kitab::Error(kitab::format(kitab::message::kPrinterNotAccepting, queue_));
    if (option(*dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED))
        throw kitab::Error(kitab::format(kitab::message::kPrinterIsStopped, queue_));
    const OwnJobs jobs(server_.get(), queue_);
    jobBefore_ = jobs.newest() ? jobs.newest()->id : 0;
}

void PrintQueue::checkJobTaken() const
{
    const OwnJobs jobs(server_.get(), queue_);
    const cups_job_t* sent = jobs.newest();
    if (!sent || sent->id <= jobBefore_)
        throw kitab::Error(kitab::format(kitab::message::kJobNotTaken, queue_));
    if (sent->state == IPP_JSTATE_CANCELED)
        throw kitab::Error(kitab::format(kitab::message::kJobCancelled, queue_));
    if (sent->state == IPP_JSTATE_ABORTED)
        throw kitab::Error(kitab::format(kitab::message::kJobAborted, queue_));
}

}  // namespace ui
