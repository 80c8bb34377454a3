// What the print server says about the queue a print goes to: whether it takes jobs before one
// is sent, and whether it took the one that was sent. Qt hands its job to CUPS and never looks
// at the answer, so without these checks a refused print would vanish without a word.
#pragma once

#include <memory>
#include <string>

#include <QString>

// libcups's connection to the print server (http_t); its header stays out of the windows.
struct _http_s;

namespace ui {

class PrintQueue {
public:
    // The user's default queue, as CUPS resolves it (LPDEST, PRINTER, lpoptions, the server's).
    // Throws kitab::Error when the server cannot be reached or no default is set.
    static PrintQueue defaultQueue();
    // A queue by the name Qt gives its printer: "queue" or "queue/instance".
    explicit PrintQueue(const QString& printerName);

    // The name as Qt knows the printer: the queue, then "/instance" when there is one.
    QString printerName() const;

    // Throws when the queue refuses new jobs or is stopped; otherwise remembers the newest job
    // of ours on it, so that checkJobTaken can tell the job that follows.
    void checkReady();
    // Throws unless a job of ours newer than the one checkReady saw is on the queue, and that
    // job was neither cancelled nor aborted.
    void checkJobTaken() const;

private:
    struct ServerClose {
        void operator()(_http_s* server) const;
    };
    using Server = std::unique_ptr<_http_s, ServerClose>;

    PrintQueue(Server server, std::string queue, std::string instance);
    static Server connect();

    Server server_;
    std::string queue_;
    std::string instance_;
    int jobBefore_ = 0;
};

}  // namespace ui
