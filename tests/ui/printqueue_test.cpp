// What the print queue check makes of the answers of a real CUPS server, on queues of the test's
// own: the paths the book window's print tests cannot reach by printing.
#include <functional>
#include <string>

#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "cups_queues.h"
#include "error/error.h"
#include "error/messages.h"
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

}  // namespace
