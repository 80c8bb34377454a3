// One running copy per user and book: the roles the lock gives, a later copy's request reaching
// the running one, and a killed copy that stops nothing. In one process, two claims meet as two
// copies would: an flock is held per open file, and an abstract name per socket.
#include <chrono>
#include <filesystem>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/runningcopy.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using content::RunningCopy;
using namespace std::chrono_literals;

// Where the book's usual working folder is: private to the user (the lock and socket are files
// in it), or open to others, as a temporary folder someone else made (the abstract name).
enum class Place { privateFolder, foreignFolder };

struct Copies : testing::TestWithParam<Place> {
    TestFolder root;
    const fs::path folder = root / "kitab";

    Copies()
    {
        if (GetParam() == Place::foreignFolder) {
            fs::create_directory(folder);
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        }
    }

    // Answers the next request on the running copy's socket, on a thread of its own, as the
    // running copy's window loop would.
    std::thread answering(const RunningCopy& running, int& cameForward)
    {
        return std::thread([&running, &cameForward] {
            pollfd ready{.fd = running.listener(), .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, 10000) == 1)
                running.answer([&] { ++cameForward; });
        });
    }

    // A copy in a process of its own, holding its claim until killed.
    pid_t copyInAChild()
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const RunningCopy copy(folder);
            const char role = copy.role() == RunningCopy::Role::running ? 'r' : '-';
            (void)!::write(ready[1], &role, 1);
            ::pause();
            ::_exit(0);
        }
        char role = 0;
        EXPECT_EQ(::read(ready[0], &role, 1), 1);
        EXPECT_EQ(role, 'r');
        ::close(ready[0]);
        ::close(ready[1]);
        return child;
    }
};

TEST_P(Copies, TheFirstRunsAndALaterOneBringsItForwardOrSaysNobodyAnswered)
{
    const RunningCopy running(folder);
    ASSERT_EQ(running.role(), RunningCopy::Role::running);
    ASSERT_GE(running.listener(), 0);
    RunningCopy later(folder);
    ASSERT_EQ(later.role(), RunningCopy::Role::later);
    EXPECT_EQ(later.listener(), -1);

    int cameForward = 0;
    std::thread answer = answering(running, cameForward);
    EXPECT_TRUE(later.askToComeForward(5s));
    answer.join();
    EXPECT_EQ(cameForward, 1);

    // A running copy that does not look up in time (its window thread busy) is no answer.
    EXPECT_FALSE(later.askToComeForward(200ms));
}

TEST_P(Copies, AKilledCopyStopsNothingAndTheNextOneRunsAndIsFound)
{
    const pid_t child = copyInAChild();
    EXPECT_EQ(RunningCopy(folder).role(), RunningCopy::Role::later);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const RunningCopy next(folder);
    ASSERT_EQ(next.role(), RunningCopy::Role::running);
    int cameForward = 0;
    std::thread answer = answering(next, cameForward);
    EXPECT_TRUE(RunningCopy(folder).askToComeForward(5s)) << "the killed copy's socket is not in the way";
    answer.join();
    EXPECT_EQ(cameForward, 1);
}

TEST_P(Copies, TheLockEndsWithTheRunningCopy)
{
    {
        const RunningCopy first(folder);
    }
    EXPECT_EQ(RunningCopy(folder).role(), RunningCopy::Role::running);
}

INSTANTIATE_TEST_SUITE_P(Places, Copies, testing::Values(Place::privateFolder, Place::foreignFolder),
                         [](const testing::TestParamInfo<Place>& info) {
                             return info.param == Place::privateFolder ? "PrivateFolder" : "ForeignFolder";
                         });

TEST(RunningCopy, ANameAnotherUserHoldsLeavesThisCopyToRunAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking another user's part needs root";
    TestFolder root;
    const fs::path folder = root / "kitab";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);  // someone else's, as far as the program can tell
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Another user who took the folder's abstract name first.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const RunningCopy squatter(folder);
        const char role = squatter.role() == RunningCopy::Role::running ? 'r' : '-';
        (void)!::write(ready[1], &role, 1);
        ::pause();
        ::_exit(0);
    }
    char role = 0;
    ASSERT_EQ(::read(ready[0], &role, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(role, 'r');
    EXPECT_EQ(RunningCopy(folder).role(), RunningCopy::Role::alone) << "nothing is asked of a stranger";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace
