// What the print queue check makes of the answers of a real CUPS server, on queues of the test's
// own: the paths the book window's print tests cannot reach by printing.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include "cups_queues.h"
#include "error/error.h"
#include "error/messages.h"
#include "faulty_print_server.h"
#include "ui/printqueue.h"

namespace {

struct PrintQueueCheck : testing::Test {
    void SetUp() override
    {
        if (const std::string why = CupsQueue::unavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
    // A job of ours with nothing in it yet: the server holds it until its document comes.
    static int createJob(const CupsQueue& queue)
    {
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.name().c_str(), "print", 0, nullptr);
        EXPECT_GT(id, 0) << cupsLastErrorString();
        return id;
    }
    static std::string errorText(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const kitab::Error& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(PrintQueueCheck, TellsAJobThatWasTakenFromNoneAndFromOneThatWasCancelled)
{
    const CupsQueue queue("Jobs");
    createJob(queue);
    ui::PrintQueue check(QString::fromStdString(queue.name()));
    check.checkReady();
    EXPECT_EQ(errorText([&] { check.checkJobTaken(); }), kitab::format(kitab::message::kJobNotTaken, queue.name()))
        << "a job from before the check is not the one sent";

    const int sent = createJob(queue);
    EXPECT_EQ(errorText([&] { check.checkJobTaken(); }), "(no error)");

    ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.name().c_str(), sent, 0), IPP_STATUS_OK) << cupsLastErrorString();
    EXPECT_EQ(errorText([&] { check.checkJobTaken(); }), kitab::format(kitab::message::kJobCancelled, queue.name()));
}

TEST_F(PrintQueueCheck, AMissingQueueOrDefaultIsNamedAsSuch)
{
    const std::string missing = "KitabMissing-" + std::to_string(::getpid());
    EXPECT_EQ(errorText([&] { ui::PrintQueue(QString::fromStdString(missing)).checkReady(); }),
              kitab::format(kitab::message::kUnknownPrinter, missing));
    const UserDefaultPrinter printer(missing);
    EXPECT_EQ(errorText([] { ui::PrintQueue::defaultQueue(); }), kitab::message::kNoDefaultPrinter);
}

// A window that counts how often it is painted.
struct PaintCounter : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};

struct ServerFaultCase {
    FaultyPrintServer::Fault fault;
    std::string_view expected;  // the message, its %s the server
    bool waitsTheLimit;         // false when the fault shows at once
};

class PrintServerFault : public testing::TestWithParam<ServerFaultCase> {};

// A server that never answers, or answers without end, costs the reader the limit and no more,
// with the windows painted and the timers run all the while; one whose answer is garbage is
// named as such at once, not taken for a missing printer.
TEST_P(PrintServerFault, IsToldWithinTheLimitWhileTheWindowsGoOn)
{
    const ServerFaultCase& fault = GetParam();
    const FaultyPrintServer server(fault.fault);
    const ScopedEnv cupsServer("CUPS_SERVER", server.address());
    const ScopedEnv lpdest("LPDEST", "KitabNowhere");
    const ScopedEnv printer("PRINTER", "KitabNowhere");

    PaintCounter window;
    window.resize(100, 100);
    window.show();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] {
        ++ticks;
        window.update();
    });
    ticker.start(20);

    constexpr std::chrono::milliseconds limit{1000};
    QElapsedTimer clock;
    clock.start();
    std::string text = "(no error)";
    try {
        ui::PrintQueue::defaultQueue(limit);
    } catch (const kitab::Error& e) {
        text = e.what();
    }
    const auto took = std::chrono::milliseconds(clock.elapsed());

    EXPECT_EQ(text, kitab::format(fault.expected, server.address()));
    EXPECT_LT(took, limit + std::chrono::milliseconds(1500)) << "the wait is not held to the limit";
    if (fault.waitsTheLimit) {
        EXPECT_GE(took, limit);
        // A tick every 20 ms: a window thread that only waited would run none of them.
        EXPECT_GE(ticks, 10) << "the timers stopped during the wait";
        EXPECT_GE(window.paints, 10) << "the window was not painted during the wait";
    }

    // Nothing goes on reading from the server once the reader has been told: what the server
    // had under way when the connection closed may still count, and then the sending stops.
    const auto stillSending = [&] {
        const long long sent = server.bytesSent();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return server.bytesSent() != sent;
    };
    bool sending = true;
    for (int round = 0; round < 10 && sending; ++round)
        sending = stillSending();
    EXPECT_FALSE(sending) << "the answer is still being read";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrintServerFault,
    testing::Values(ServerFaultCase{FaultyPrintServer::Fault::Silent, kitab::message::kPrintServerSilent, true},
                    ServerFaultCase{FaultyPrintServer::Fault::EndlessHeaders, kitab::message::kPrintServerSilent, true},
                    ServerFaultCase{FaultyPrintServer::Fault::EndlessBody, kitab::message::kPrintServerSilent, true},
                    ServerFaultCase{FaultyPrintServer::Fault::Garbage, kitab::message::kPrintServerGarbled, false}),
    [](const testing::TestParamInfo<ServerFaultCase>& info) {
        std::string name(FaultyPrintServer::nameOf(info.param.fault));
        std::erase(name, '-');
        return name;
    });

}  // namespace
