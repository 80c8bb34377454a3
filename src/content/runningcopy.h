// One running copy of a book per user: the first copy started holds a lock that the system lets
// go of when the process ends, however it ends, and listens on a local socket; a later copy finds
// the lock taken, asks the running copy to come to the front and ends, touching no working file.
//
// The lock and the socket live in the book's usual working folder, private to the user, where
// every copy of the book looks: an flock on "running.lock" and the socket "running.socket".
// Where that folder cannot be ours (a temporary folder someone else made first), the socket alone
// is the lock, in the abstract namespace, named after the folder: binding the name is atomic and
// ends with the process. Others can see that name, so each side checks that the other is the same
// user; a name taken by someone else leaves this copy to run on its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>

namespace content {

class RunningCopy {
public:
    enum class Role {
        running,  // this process is the running copy, and listens
        later,    // another copy of this user runs: ask it to come forward
        alone,    // the place is someone else's: run, but unreached by later copies
    };

    // Claims the running copy's place for the book whose usual working folder is `folder`,
    // making that folder when it is missing.
    explicit RunningCopy(const std::filesystem::path& folder);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    Role role() const { return role_; }
    // The running copy's listening socket, to watch for readable; -1 in the other roles.
    int listener() const { return listener_; }

    // In a later copy: asks the running copy to come to the front; true once it has said so
    // within `limit`.
    bool askToComeForward(std::chrono::milliseconds limit);
    // In the running copy, once the listener is readable: takes one request, and runs
    // `comeForward` for a later copy of this user that asks for it before answering it.
    void answer(const std::function<void()>& comeForward) const;

private:
    void claimInFolder(int folder);
    void claimAbstract(const std::filesystem::path& folder);
    int connectToRunning(std::chrono::steady_clock::time_point deadline) const;

    Role role_ = Role::alone;
    int folder_ = -1;
    int lock_ = -1;
    int listener_ = -1;
    int running_ = -1;  // a connection to the running copy made while claiming, for the request
    sockaddr_un address_{};
    socklen_t addressLength_ = 0;
};

}  // namespace content
