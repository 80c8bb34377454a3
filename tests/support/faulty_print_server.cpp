#include "faulty_print_server.h"

#include <array>
#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::string_view_literals;

struct FaultName {
    FaultyPrintServer::Fault fault;
    std::string_view name;
};
constexpr std::array kFaultNames{
    FaultName{FaultyPrintServer::Fault::Silent, "silent"},
    FaultName{FaultyPrintServer::Fault::EndlessHeaders, "endless-headers"},
    FaultName{FaultyPrintServer::Fault::EndlessBody, "endless-body"},
    FaultName{FaultyPrintServer::Fault::Garbage, "garbage"},
};

// IPP's encoding of one attribute value: tag, name, value, each length first (big-endian).
std::string ippAttribute(char tag, std::string_view name, std::string_view value)
{
    std::string out(1, tag);
    out += static_cast<char>(name.size() >> 8);
    out += static_cast<char>(name.size() & 0xff);
    out += name;
    out += static_cast<char>(value.size() >> 8);
    out += static_cast<char>(value.size() & 0xff);
    out += value;
    return out;
}

// The start of a well-formed answer to any request: version 2.0, successful, request 1, the
// operation attributes, and a printer group whose first attribute never ends.
std::string endlessIppStart()
{
    std::string out("\x02\x00\x00\x00\x00\x00\x00\x01\x01"sv);
    out += ippAttribute('\x47', "attributes-charset", "utf-8");
    out += ippAttribute('\x48', "attributes-natural-language", "en");
    out += '\x04';
    out += ippAttribute('\x42', "printer-name", "Kitab");
    return out;
}

// Waits until fd is ready for events or the server stops; false once it stops.
bool waitFor(int fd, short events, int wake)
{
    std::array<pollfd, 2> fds{pollfd{fd, events, 0}, pollfd{wake, POLLIN, 0}};
    while (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return fds[1].revents == 0;
}

// Reads the request's header, so the answer comes after the question as a server's would.
bool readRequestHeader(int client, int wake)
{
    std::string seen;
    std::array<char, 4096> buffer{};
    while (seen.find("\r\n\r\n") == std::string::npos) {
        if (!waitFor(client, POLLIN, wake))
            return false;
        const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            return false;
        seen.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool FaultyPrintServer::sendAll(int client, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (!waitFor(client, POLLOUT, wake_[0]))
            return false;
        const ssize_t n = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        bytesSent_ += n;
    }
    return true;
}

// Takes whatever comes until the client goes or the server stops.
void FaultyPrintServer::drain(int client) const
{
    std::array<char, 4096> buffer{};
    while (waitFor(client, POLLIN, wake_[0]) && ::recv(client, buffer.data(), buffer.size(), 0) > 0) {
    }
}

// The same bytes again and again until the client goes or the server stops.
void FaultyPrintServer::sendForever(int client, std::string_view unit)
{
    std::string block;
    while (block.size() < 65536)
        block += unit;
    while (sendAll(client, block)) {
    }
}

FaultyPrintServer::FaultyPrintServer(Fault fault) : fault_(fault)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen on the loopback address");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

FaultyPrintServer::~FaultyPrintServer()
{
    (void)::write(wake_[1], "x", 1);
    acceptor_.join();
    for (std::thread& client : clients_)
        client.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string FaultyPrintServer::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

FaultyPrintServer::Fault FaultyPrintServer::byName(std::string_view name)
{
    for (const FaultName& known : kFaultNames) {
        if (known.name == name)
            return known.fault;
    }
    throw std::invalid_argument("no such fault: " + std::string(name));
}

std::string_view FaultyPrintServer::nameOf(Fault fault)
{
    for (const FaultName& known : kFaultNames) {
        if (known.fault == fault)
            return known.name;
    }
    return "?";
}

void FaultyPrintServer::acceptLoop()
{
    while (waitFor(listener_, POLLIN, wake_[0])) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++connections_;
        clients_.emplace_back([this, client] {
            serve(client);
            ::close(client);
        });
    }
}

void FaultyPrintServer::serve(int client)
{
    if (!readRequestHeader(client, wake_[0]))
        return;
    switch (fault_) {
    case Fault::Silent: drain(client); break;
    case Fault::EndlessHeaders:
        if (sendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"))
            sendForever(client, "X-Kitab-Padding: 0123456789abcdef0123456789abcdef\r\n");
        break;
    case Fault::EndlessBody:
        if (sendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nConnection: close\r\n\r\n") &&
            sendAll(client, endlessIppStart()))
            sendForever(client, ippAttribute('\x42', "", "Kitab"));
        break;
    case Fault::Garbage:
        // Then the end of the answer, and what else comes is taken: closed with a request
        // still unread, the connection would be reset, and the garbage perhaps never read.
        if (sendAll(client, "\x16\x03\x01 not a print server \xff\xfe\r\n\r\n"sv)) {
            ::shutdown(client, SHUT_WR);
            drain(client);
        }
        break;
    }
}
