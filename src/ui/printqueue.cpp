#include "ui/printqueue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include "error/error.h"
#include "error/messages.h"
#include "ui/boundedwait.h"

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
    decltype(&::httpGetFd) socket;
    decltype(&::ippNewRequest) newRequest;
    decltype(&::cupsDoRequest) doRequest;
    decltype(&::ippDelete) deleteAnswer;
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
    resolve(library, "httpGetFd", cups.socket);
    resolve(library, "ippNewRequest", cups.newRequest);
    resolve(library, "cupsDoRequest", cups.doRequest);
    resolve(library, "ippDelete", cups.deleteAnswer);
    return cups;  // the library stays loaded for the rest of the run
}

// Loaded once; a failure is told and tried again on the next print. Thread-safe, as the
// requests run on threads of their own.
const Cups& cups()
{
    static const Cups loaded = loadCups();
    return loaded;
}

// The server as the messages name it: a host with its port, or the local socket's path.
std::string serverName()
{
    const std::string server = cups().server();
    return server.starts_with('/') ? server : server + ":" + std::to_string(cups().port());
}

struct DestFree {
    void operator()(cups_dest_t* dest) const { cups().freeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

[[noreturn]] void throwUnreachable()
{
    throw kitab::Error(kitab::message::kPrintServerUnreachable);
}

// What the last request on this thread ran into, when the server is at fault: libcups takes an
// answer it cannot read (not HTTP, not IPP) for an internal error.
void throwIfServerFault(const std::string& server)
{
    const ipp_status_t status = cups().lastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        throwUnreachable();
    if (status == IPP_STATUS_ERROR_INTERNAL)
        throw kitab::Error(kitab::format(kitab::message::kPrintServerGarbled, server));
}

// libcups answers a server that is gone, one that answers garbage and a printer that is missing
// alike, with a null result and "not found": a request of our own, whose failure libcups does
// not hide, tells them apart.
void throwIfServerCannotAnswer(http_t* http, const std::string& server)
{
    if (ipp_t* answer = cups().doRequest(http, cups().newRequest(IPP_OP_CUPS_GET_DEFAULT), "/")) {
        cups().deleteAnswer(answer);
        return;
    }
    throwIfServerFault(server);
}

DestPtr namedDest(http_t* server, const std::string& serverName, const char* queue, const char* instance)
{
    DestPtr dest(cups().getNamedDest(server, queue, instance));
    if (!dest) {
        if (cups().lastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            throwUnreachable();
        throwIfServerCannotAnswer(server, serverName);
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
    OwnJobs(http_t* server, const std::string& serverName, const std::string& queue)
        : count_(cups().getJobs(server, &list_, queue.c_str(), 1, CUPS_WHICHJOBS_ALL))
    {
        if (count_ < 0) {
            throwIfServerFault(serverName);
            throwUnreachable();
        }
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

// Made and used on the request threads, one request at a time; the window thread only cuts it.
struct PrintQueue::Connection {
    const std::chrono::milliseconds limit;

    explicit Connection(std::chrono::milliseconds answerLimit) : limit(answerLimit) {}
    ~Connection()
    {
        if (http_)
            cups().close(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // On the request's thread: connects, within the limit. The server is read here, where
    // libcups reads the environment afresh (it keeps what it read once per thread).
    void open()
    {
        const std::string name = serverName();
        setServer(name);
        http_t* made = cups().connect(cups().server(), cups().port(), nullptr, AF_UNSPEC, cups().encryption(), 1,
                                      static_cast<int>(limit.count()), nullptr);
        if (!made)
            throwUnreachable();
        const std::lock_guard lock(mutex_);
        http_ = made;
        const int fd = cups().socket(made);
        peerSize_ = sizeof peer_;
        if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer_), &peerSize_) != 0)
            peerSize_ = 0;
    }
    // The request's thread's own, once open.
    http_t* http() const { return http_; }

    std::string server()
    {
        const std::lock_guard lock(mutex_);
        return server_;
    }
    kitab::Error silence() { return kitab::Error(kitab::format(kitab::message::kPrintServerSilent, server())); }
    // A request that ran out of time asks nothing more.
    void throwIfCut()
    {
        const std::lock_guard lock(mutex_);
        if (cut_)
            throw kitab::Error(kitab::format(kitab::message::kPrintServerSilent, server_));
    }

    // On the window thread, once the limit passed, and again until the request ends: its socket
    // is shut, so the request sees the connection end whether it waits for an answer or reads
    // one that never ends. libcups connects anew when a connection ends under it; each new one
    // is cut the same way. Its descriptor is read while the request may be replacing it, so a
    // socket is shut only when it still leads to the print server.
    void cutOff() noexcept
    {
        const std::lock_guard lock(mutex_);
        cut_ = true;
        if (!http_)
            return;
        const int fd = cups().socket(http_);
        if (fd >= 0 && leadsToServer(fd))
            ::shutdown(fd, SHUT_RDWR);
    }

    // One exchange with the server, job(connection) run on a thread of its own within the
    // limit. Past it the connection is cut, and stays so: a request left to end may still hold it.
    template <typename Result, typename Job>
    static Result ask(const std::shared_ptr<Connection>& connection, Job job)
    {
        connection->throwIfCut();
        auto result = std::make_shared<std::optional<Result>>();
        const bool answered = runWithLimit([connection, result, job] { result->emplace(job(*connection)); },
                                           [connection] { connection->cutOff(); }, connection->limit);
        if (!answered)
            throw connection->silence();
        return std::move(**result);
    }

private:
    void setServer(const std::string& name)
    {
        const std::lock_guard lock(mutex_);
        server_ = name;
    }
    bool leadsToServer(int fd) const
    {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        return peerSize_ > 0 && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
               size == peerSize_ && std::memcmp(&peer, &peer_, size) == 0;
    }

    std::mutex mutex_;
    http_t* http_ = nullptr;
    std::string server_;
    sockaddr_storage peer_{};
    socklen_t peerSize_ = 0;
    bool cut_ = false;
};

std::shared_ptr<PrintQueue::Connection> PrintQueue::connect(std::chrono::milliseconds limit)
{
    auto connection = std::make_shared<Connection>(limit);
    Connection::ask<bool>(connection, [](Connection& made) {
        made.open();
        return true;
    });
    return connection;
}

PrintQueue::PrintQueue(std::shared_ptr<Connection> connection, std::string queue, std::string instance)
    : connection_(std::move(connection)), queue_(std::move(queue)), instance_(std::move(instance))
{
}

PrintQueue::PrintQueue(const QString& printerName, std::chrono::milliseconds limit)
    : PrintQueue(connect(limit), printerName.section('/', 0, 0).toStdString(),
                 printerName.section('/', 1).toStdString())
{
}

PrintQueue PrintQueue::defaultQueue(std::chrono::milliseconds limit)
{
    std::shared_ptr<Connection> connection = connect(limit);
    using Name = std::pair<std::string, std::string>;
    auto [queue, instance] = Connection::ask<Name>(connection, [](Connection& server) {
        const DestPtr dest = namedDest(server.http(), server.server(), nullptr, nullptr);
        return Name(dest->name, dest->instance ? dest->instance : "");
    });
    return PrintQueue(std::move(connection), std::move(queue), std::move(instance));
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
    jobBefore_ = Connection::ask<int>(connection_, [queue = queue_, instance = instance_](Connection& server) {
        const DestPtr dest =
            namedDest(server.http(), server.server(), queue.c_str(), instance.empty() ? nullptr : instance.c_str());
        if (option(*dest, "printer-is-accepting-jobs") == "false")
            throw kitab::Error(kitab::format(kitab::message::kPrinterNotAccepting, queue));
        if (option(*dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED))
            throw kitab::Error(kitab::format(kitab::message::kPrinterIsStopped, queue));
        const OwnJobs jobs(server.http(), server.server(), queue);
        return jobs.newest() ? jobs.newest()->id : 0;
    });
}

void PrintQueue::checkJobTaken() const
{
    Connection::ask<bool>(connection_, [queue = queue_, jobBefore = jobBefore_](Connection& server) {
        const OwnJobs jobs(server.http(), server.server(), queue);
        const cups_job_t* sent = jobs.newest();
        if (!sent || sent->id <= jobBefore)
            throw kitab::Error(kitab::format(kitab::message::kJobNotTaken, queue));
        if (sent->state == IPP_JSTATE_CANCELED)
            throw kitab::Error(kitab::format(kitab::message::kJobCancelled, queue));
        if (sent->state == IPP_JSTATE_ABORTED)
            throw kitab::Error(kitab::format(kitab::message::kJobAborted, queue));
        return true;
    });
}

}  // namespace ui
