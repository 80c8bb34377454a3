// A print server on the loopback address that goes wrong in one way of its choosing: it takes
// the connection and never answers, answers without end, or answers with bytes that are not
// HTTP. The print tests point CUPS_SERVER at it.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class FaultyPrintServer {
public:
    enum class Fault {
        Silent,          // reads the request, answers nothing, keeps the connection open
        EndlessHeaders,  // a status line, then header lines without end
        EndlessBody,     // a whole IPP answer's start, then one attribute's values without end
        Garbage,         // bytes that are no HTTP answer, then the connection closed
    };

    explicit FaultyPrintServer(Fault fault);
    ~FaultyPrintServer();
    FaultyPrintServer(const FaultyPrintServer&) = delete;
    FaultyPrintServer& operator=(const FaultyPrintServer&) = delete;

    // "127.0.0.1:PORT", as CUPS_SERVER takes it.
    std::string address() const;
    // Connections taken so far, and the bytes sent on them.
    int connections() const { return connections_; }
    long long bytesSent() const { return bytesSent_; }

    // The fault by its name in tests and scripts: silent, endless-headers, endless-body, garbage.
    static Fault byName(std::string_view name);
    static std::string_view nameOf(Fault fault);

private:
    void acceptLoop();
    void serve(int client);
    bool sendAll(int client, std::string_view bytes);
    void sendForever(int client, std::string_view unit);
    void drain(int client) const;

    Fault fault_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};  // written to when the server stops, so every thread sees it
    std::atomic<int> connections_ = 0;
    std::atomic<long long> bytesSent_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> clients_;
};
