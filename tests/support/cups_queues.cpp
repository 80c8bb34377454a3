/*
 * Gives tests real CUPS queues, made and removed with the CUPS command-line tools, and a print
 * server that can't be reached. A queue lasts as long as its CupsQueue: the constructor adds it,
 * reject() and disable() change its state, jobs() reads back what was sent, and the destructor
 * deletes it. unavailable() should be asked first, since the constructor throws when the queue
 * can't be made. DeadPrintServer leaves a socket file without a listener and points CUPS_SERVER at
 * it through ScopedEnv, which puts the old value back.
 */
#include "cups_queues.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <cups/cups.h>

namespace {

// The command's output when it fails; lpadmin warns on every raw queue, which is no failure.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The order counts: the exit status and code mean something only once the process has
    // finished, within 30 seconds.
    const bool ok =
        process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAll());
}

// For steps a test can't go on without: a failure becomes an exception carrying the command and
// its output.
void mustRun(const QString& program, const QStringList& arguments)
{
    if (const std::optional<QString> output = run(program, arguments))
        throw std::runtime_error((program + ' ' + arguments.join(' ') + " failed: " + *output).toStdString());
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// An empty string means queues can be made; otherwise the text is the reason they can't.
std::string CupsQueue::unavailable()
{
    if (::geteuid() != 0)
        return "making a CUPS queue needs root";
    QProcess lpstat;
    lpstat.start("lpstat", {"-r"});
    if (!lpstat.waitForFinished(10000) || !lpstat.readAllStandardOutput().contains("is running"))
        return "the CUPS scheduler is not running";
    return {};
}

CupsQueue::CupsQueue(const std::string& role)
{
    // The process id keeps names apart between test programs running at once, and the counter
    // keeps them apart within one.
    static std::atomic<int> made = 0;
    name_ = "Kitab" + role + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    // Raw: the job is handed to the device as it is, and the device keeps nothing.
    mustRun("lpadmin", {"-p", q(name_), "-E", "-v", "file:/dev/null", "-m", "raw"});
}

// Uses run() and ignores its result, because an exception leaving a destructor would end the
// program.
CupsQueue::~CupsQueue()
{
    run("lpadmin", {"-x", q(name_)});
}

// New jobs are refused from here on, unlike disable(), after which they are accepted but wait in
// the queue.
void CupsQueue::reject() const
{
    mustRun("cupsreject", {q(name_)});
}

void CupsQueue::disable() const
{
    mustRun("cupsdisable", {q(name_)});
}

std::vector<CupsQueue::Job> CupsQueue::jobs() const
{
    cups_job_t* list = nullptr;
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, name_.c_str(), 0, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        throw std::runtime_error(std::string("cannot list the jobs: ") + cupsLastErrorString());
    // Titles are copied into strings, a null one as empty, before the CUPS array is freed.
    std::vector<Job> jobs;
    for (int i = 0; i < count; ++i)
        jobs.push_back({list[i].state, list[i].title ? list[i].title : ""});
    cupsFreeJobs(count, list);
    return jobs;
}

// The socket is made while the argument is evaluated, so if that throws, CUPS_SERVER has not been
// touched.
DeadPrintServer::DeadPrintServer(const std::filesystem::path& folder) : server_("CUPS_SERVER", boundSocket(folder)) {}

std::string DeadPrintServer::boundSocket(const std::filesystem::path& folder)
{
    // Bound and closed: the socket file is there, nothing listens on it.
    const std::string path = (folder / "cups.sock").string();
    // Zeroed, so the copied path is already terminated; the size check keeps one byte free for
    // that zero.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot make the socket " + path);
    return path;
}

// had_ tells an unset variable from one set to an empty string, which the destructor must restore
// differently.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name), had_(std::getenv(name) != nullptr)
{
    // The old value is copied before setenv(), which may invalidate the pointer getenv() returned.
    if (had_)
        old_ = std::getenv(name);
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        ::setenv(name_, old_.c_str(), 1);
    else
        ::unsetenv(name_);
}
