#include "content/runningcopy.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/workdir.h"

namespace content {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRequest = "front\n";
constexpr std::string_view kAnswer = "ok\n";
// How long the running copy waits for a request once a later copy has connected: it waits on
// the window thread, and a later copy writes its request as soon as it is connected.
constexpr std::chrono::milliseconds kRequestLimit{1000};

// The user at the other end of a connected socket is this process's user.
bool sameUser(int socket)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads until `expected` has come whole, the peer stops or the deadline passes.
bool receive(int socket, std::string_view expected, std::chrono::steady_clock::time_point deadline)
{
    std::string got;
    while (got.size() < expected.size()) {
        pollfd ready{.fd = socket, .events = POLLIN, .revents = 0};
        const int polled = ::poll(&ready, 1, remainingMs(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        char buffer[16];
        const ssize_t n = ::recv(socket, buffer, std::min(sizeof buffer, expected.size() - got.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got == expected;
}

bool send(int socket, std::string_view text)
{
    return ::send(socket, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

}  // namespace

RunningCopy::RunningCopy(const fs::path& folder)
{
    ::mkdir(folder.c_str(), 0700);
    const int fd = openPrivateFolder(folder);
    if (fd >= 0)
        claimInFolder(fd);
    else
        claimAbstract(folder);
}

RunningCopy::~RunningCopy()
{
    if (listener_ >= 0) {
        ::close(listener_);
        // Still under the lock: no copy started since can have bound a socket of its own there.
        if (folder_ >= 0)
            ::unlinkat(folder_, "running.socket", 0);
    }
    if (running_ >= 0)
        ::close(running_);
    if (lock_ >= 0)
        ::close(lock_);
    if (folder_ >= 0)
        ::close(folder_);
}

void RunningCopy::claimInFolder(int folder)
{
    folder_ = folder;
    // Through the folder's descriptor: the folder checked is the one used, and the address stays
    // short whatever the folder's path.
    const std::string socketPath = "/proc/self/fd/" + std::to_string(folder_) + "/running.socket";
    address_.sun_family = AF_UNIX;
    std::memcpy(address_.sun_path, socketPath.c_str(), socketPath.size() + 1);
    addressLength_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath.size() + 1);

    lock_ = ::openat(folder_, "running.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0)
        return;  // alone
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        role_ = errno == EWOULDBLOCK ? Role::later : Role::alone;
        return;
    }
    // A copy that was killed left its socket behind; nobody listens there any more.
    ::unlinkat(folder_, "running.socket", 0);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<const sockaddr*>(&address_), addressLength_) == 0 &&
        ::listen(listener_, 8) == 0) {
        role_ = Role::running;
        return;
    }
    // Holding the lock is what keeps later copies out, even with no socket to reach us by.
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
    role_ = Role::running;
}

void RunningCopy::claimAbstract(const fs::path& folder)
{
    // The abstract name is the folder's path after a nul byte, cut to what the address holds.
    const std::string name = folder.string().substr(0, sizeof address_.sun_path - 1);
    address_.sun_family = AF_UNIX;
    address_.sun_path[0] = '\0';
    std::memcpy(address_.sun_path + 1, name.data(), name.size());
    addressLength_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0)
        return;  // alone
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address_), addressLength_) == 0 &&
        ::listen(listener_, 8) == 0) {
        role_ = Role::running;
        return;
    }
    const bool taken = errno == EADDRINUSE;
    ::close(listener_);
    listener_ = -1;
    if (!taken)
        return;
    // Ours only when the one listening is this user; the request goes over this connection.
    running_ = connectToRunning(std::chrono::steady_clock::now() + kRequestLimit);
    if (running_ >= 0)
        role_ = Role::later;
}

int RunningCopy::connectToRunning(std::chrono::steady_clock::time_point deadline) const
{
    for (;;) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return -1;
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address_), addressLength_) == 0) {
            if (sameUser(socket))
                return socket;
            ::close(socket);
            return -1;
        }
        const int error = errno;
        ::close(socket);
        // The running copy holds the lock a moment before it listens.
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || remainingMs(deadline) == 0)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool RunningCopy::askToComeForward(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int socket = running_ >= 0 ? std::exchange(running_, -1) : connectToRunning(deadline);
    if (socket < 0)
        return false;
    const bool answered = send(socket, kRequest) && receive(socket, kAnswer, deadline);
    ::close(socket);
    return answered;
}

void RunningCopy::answer(const std::function<void()>& comeForward) const
{
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0)
        return;
    if (sameUser(socket) && receive(socket, kRequest, std::chrono::steady_clock::now() + kRequestLimit)) {
        comeForward();
        send(socket, kAnswer);
    }
    ::close(socket);
}

}  // namespace content
