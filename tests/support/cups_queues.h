// Print queues of a test's own on the machine's CUPS server, removed when the test ends (their
// jobs go to /dev/null), and a print server that is not there. Making queues needs root and a
// running scheduler; a test without them skips.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <cups/ipp.h>

class CupsQueue {
public:
    // Why queues cannot be made here, or empty when they can.
    static std::string unavailable();

    // A raw queue that is enabled and accepting; role goes into its name, which is unique.
    explicit CupsQueue(const std::string& role);
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    const std::string& name() const { return name_; }
    void reject() const;
    void disable() const;

    struct Job {
        ipp_jstate_t state;
        std::string title;
    };
    // Every job on the queue, finished ones included.
    std::vector<Job> jobs() const;

private:
    std::string name_;
};

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    std::string old_;
};

// While it lives, libcups is pointed at a socket with nothing behind it, through the environment
// (CUPS_SERVER), as a thread that starts meanwhile reads it: the program asks the server from
// threads of its own. A thread that asked the server before keeps the one it found.
class DeadPrintServer {
public:
    explicit DeadPrintServer(const std::filesystem::path& folder);

private:
    static std::string boundSocket(const std::filesystem::path& folder);
    ScopedEnv server_;
};

// Makes the queue the user's default printer for the life of the object, through the
// environment, as libcups reads it (LPDEST before PRINTER); the machine's default is untouched.
class UserDefaultPrinter {
public:
    explicit UserDefaultPrinter(const std::string& queue) : lpdest_("LPDEST", queue), printer_("PRINTER", queue) {}

private:
    ScopedEnv lpdest_;
    ScopedEnv printer_;
};
