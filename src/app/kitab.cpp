// Program entry. The only arguments read are --help and --version, which answer on standard
// output without opening a window; everything else is left to Qt. The environment picks the
// window system, and the working folder where a later copy finds the running one.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <QApplication>

#include "app/program.h"
#include "app/translations.h"
#include "app/windowsystem.h"
#include "content/identity.h"
#include "content/resources.h"
#include "content/runningcopy.h"
#include "content/workdir.h"

namespace {

// Answers --help or --version; returns false for any other command line.
bool answerInformationRequest(int argc, char** argv)
{
    const std::string name(content::programName());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", name.c_str(), KITAB_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // The pages are about the author, the publisher and the author's works, in that order.
            static constexpr std::array<const char*, content::kMaxPageCount> pages = {
                "a page about the author",
                "two pages about the author and the publisher",
                "three pages about the author, the publisher and the author's works",
            };
            const std::string_view title = content::englishTitle();
            const std::string book =
                title.empty() ? std::string("an Arabic book") : "the Arabic book \"" + std::string(title) + "\"";
            std::printf("Usage: %s [--help | --version]\n"
                        "Reads %s: a main menu, the book\n"
                        "window with its sections, find next, copy and print, a whole-book search\n"
                        "and %s.\n"
                        "\n"
                        "  -h, --help     print this help and exit\n"
                        "      --version  print the version and exit\n",
                        name.c_str(), book.c_str(), pages.at(static_cast<std::size_t>(content::pageCount() - 1)));
            return true;
        }
    }
    return false;
}

// A second start of the same book by the same user: the running copy comes to the front and this
// one ends, as a desktop reader does.
int bringRunningCopyForward(content::RunningCopy& copy)
{
    // Long enough for a running copy busy with a print or a whole-book search to look up.
    if (copy.askToComeForward(std::chrono::seconds(10)))
        return 0;
    std::fprintf(stderr, "%s: another copy of the book is running and does not answer\n",
                 std::string(content::programName()).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (answerInformationRequest(argc, argv))
        return std::fflush(stdout) == 0 ? 0 : 1;
    if (!askForWindowSystem())
        return 1;
    // Before any window: a later copy ends without showing one, or touching a working file.
    content::RunningCopy copy(content::WorkingDir::usualPath());
    if (copy.role() == content::RunningCopy::Role::later)
        return bringRunningCopyForward(copy);
    QApplication qt(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(content::desktopId()));
    installArabicQtTranslations(qt);
    const content::Catalogue catalogue(content::embeddedResources());
    try {
        Program program(catalogue, content::WorkingDir::forCurrentUser());
        program.answerLaterCopies(copy);
        return program.run();
    } catch (const std::exception& e) {
        // A window that cannot be made (a broken picture) leaves nothing to run.
        ui::showError(QString::fromUtf8(e.what()));
        return 1;
    }
}
