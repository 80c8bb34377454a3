// bookcheck [--sections FOLDER] [--pictures FOLDER | --before-painting] DESCRIPTION: refuses every
// asset of a book the
// program could not show right, with one "file:line: cause" line each. --sections names the
// sections as the build converted them (trialN.rtf, each with its paragraph map trialN.json);
// without it the check converts them itself, into a folder of its own that goes when it ends.
// --pictures names the window pictures' folder; without it, "pictures" beside the description.
// --before-painting leaves the pictures out: the build runs the check so before the artwork, so
// that every fault of the description, its sections and pages is said before anything is painted.
#include <QApplication>
#include <QTemporaryDir>

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "bookdesc/bookdesc.h"
#include "checks.h"
#include "convert.h"
#include "findings.h"
#include "layout/layout.h"
#include "lettering.h"

namespace {

constexpr const char* kUsage =
    "usage: bookcheck [--sections FOLDER] [--pictures FOLDER | --before-painting] DESCRIPTION\n";

struct Options {
    std::optional<std::filesystem::path> sections;
    std::optional<std::filesystem::path> pictures;
    bool beforePainting = false;
    std::filesystem::path description;
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    int at = 1;
    for (; at + 1 < argc; ++at) {
        const std::string_view option = argv[at];
        if (option == "--before-painting") {
            options.beforePainting = true;
            continue;
        }
        if (at + 2 >= argc)
            return std::nullopt;
        if (option == "--sections")
            options.sections = argv[++at];
        else if (option == "--pictures")
            options.pictures = argv[++at];
        else
            return std::nullopt;
    }
    if (at != argc - 1 || (options.beforePainting && options.pictures))
        return std::nullopt;
    options.description = argv[at];
    return options;
}

struct WindowPicture {
    const char* name;
    QSize size;
    const char* window;
};

void checkBook(const bookdesc::Description& book, const std::filesystem::path& sections,
               const std::vector<bool>& converted, const std::optional<std::filesystem::path>& pictures,
               bookcheck::Findings& findings)
{
    // Without the pictures' own face every caption would measure wrong: refuse to guess.
    lettering::requireAmiri();
    bookcheck::checkTexts(book, findings);
    bookcheck::checkLettering(book, findings);
    for (std::size_t i = 0; i < book.sections.size(); ++i) {
        const bookdesc::Section& section = book.sections[i];
        if (converted[i])
            bookcheck::checkSection(section, sections / ("trial" + std::to_string(i + 1) + ".rtf"), findings);
        bookcheck::checkListTitle(book.file, section.listTitle, findings);
    }
    for (const bookdesc::Page& page : book.pages)
        bookcheck::checkPage(page, findings);
    const WindowPicture windows[] = {
        {"splash", layout::splash.pictureSize, "splash window"},
        {"main", layout::mainMenu.pictureSize, "main menu"},
        {"book", layout::bookWindow.pictureSize, "book window"},
        {"search", layout::searchWindow.pictureSize, "search window"},
        {"page", layout::pageWindow.pictureSize, "page window"},
    };
    for (const WindowPicture& picture : windows) {
        if (!pictures)
            break;
        const std::string name = picture.name;
        const std::string which = "the " + std::string(picture.window) + "'s picture";
        bookcheck::checkPicture(*pictures / (name + ".jpg"), picture.size, which, findings);
        // A book may carry each picture at twice the density too, for sharp screens.
        const std::filesystem::path sharp = *pictures / (name + "@2x.jpg");
        if (std::filesystem::exists(sharp))
            bookcheck::checkPicture(sharp, picture.size * 2, which + " at twice the density", findings);
    }
    for (std::size_t i = 0; i < book.menu.entries.size() && i < layout::mainMenu.entries.size(); ++i)
        bookcheck::checkEntryCaption(book.file, book.menu.entries[i], layout::mainMenu.entries[i], findings);
}

}  // namespace

int main(int argc, char** argv)
{
    // The check measures text but shows nothing; it must run on a build host without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Starting the platform may note, say, an unset runtime folder: nothing a publisher can act
    // on, and it would stand between the check's own lines.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage
                  << "Checks every asset of the book DESCRIPTION names as the program would show it, and\n"
                     "writes one \"file:line: cause\" line on standard error for each fault. Status 0\n"
                     "when all is well, 1 when something is wrong, 2 on a wrong command line.\n";
        return std::cout.flush() ? 0 : 1;
    }
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        const bookdesc::Description book = bookdesc::load(options->description);
        bookcheck::Findings findings;
        QTemporaryDir ownFolder;
        const std::filesystem::path sections = options->sections.value_or(ownFolder.path().toStdString());
        const std::vector<bool> converted = options->sections ? std::vector<bool>(book.sections.size(), true)
                                                              : bookcheck::convertSections(book, sections, findings);
        const std::optional<std::filesystem::path> pictures =
            options->beforePainting ? std::nullopt
                                    : std::optional(options->pictures.value_or(book.file.parent_path() / "pictures"));
        checkBook(book, sections, converted, pictures, findings);
        for (const std::string& message : findings.messages())
            std::cerr << message << '\n';
        return findings.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
