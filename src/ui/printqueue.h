// What the print server says about the queue a print goes to: whether it takes jobs before one
// is sent, and whether it took the one that was sent. Qt hands its job to CUPS and never looks
// at the answer, so without these checks a refused print would vanish without a word.
// A server can take the connection and then never answer, or answer without end: every request
// runs off the window thread and gets a few seconds (ui/boundedwait.h), and past them the print
// is given up with "The print server %s does not answer".
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <QString>

namespace ui {

class PrintQueue {
public:
    // How long the server gets for each exchange: a print server on the desk or down the hall
    // answers in milliseconds, and a reader waits this long at most before being told.
    static constexpr std::chrono::milliseconds kAnswerLimit{5000};

    // The user's default queue, as CUPS resolves it (LPDEST, PRINTER, lpoptions, the server's).
    // Throws kitab::Error when the server cannot be reached or no default is set.
    static PrintQueue defaultQueue(std::chrono::milliseconds limit = kAnswerLimit);
    // A queue by the name Qt gives its printer: "queue" or "queue/instance".
    explicit PrintQueue(const QString& printerName, std::chrono::milliseconds limit = kAnswerLimit);

    // The name as Qt knows the printer: the queue, then "/instance" when there is one.
    QString printerName() const;

    // Throws when the queue refuses new jobs or is stopped; otherwise remembers the newest job
    // of ours on it, so that checkJobTaken can tell the job that follows.
    void checkReady();
    // Throws unless a job of ours newer than the one checkReady saw is on the queue, and that
    // job was neither cancelled nor aborted.
    void checkJobTaken() const;

private:
    // The connection, shared with the request under way: one left to end on its own keeps it.
    struct Connection;

    PrintQueue(std::shared_ptr<Connection> connection, std::string queue, std::string instance);
    static std::shared_ptr<Connection> connect(std::chrono::milliseconds limit);

    std::shared_ptr<Connection> connection_;
    std::string queue_;
    std::string instance_;
    int jobBefore_ = 0;
};

}  // namespace ui
