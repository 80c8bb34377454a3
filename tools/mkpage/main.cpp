// mkpage SOURCE OUTPUT: one page of a book as the program embeds it (pageconvert.h).
#include <QFile>

#include <csignal>
#include <iostream>
#include <string>

#include <unistd.h>

#include "error/error.h"
#include "pageconvert.h"
#include "text/readfile.h"

namespace {

// A page is at most text::kMaxDocumentSize, read only once its size is known to be within it, and
// its conversion is linear; the clock is for what nothing else bounds (a page on a stalled disk).
constexpr unsigned kSeconds = 60;

std::string outOfTime;

void onAlarm(int)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, outOfTime.data(), outOfTime.size());
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mkpage SOURCE OUTPUT\n";
        return 2;
    }
    outOfTime = std::string(argv[1]) + ":1: converting it takes longer than " + std::to_string(kSeconds) + " s\n";
    std::signal(SIGALRM, onAlarm);
    ::alarm(kSeconds);
    QByteArray page;
    try {
        const std::string bytes = text::readDocument(argv[1]);
        page = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const kitab::Error& error) {
        std::cerr << argv[1] << ":1: the page cannot be read (" << error.what() << ")\n";
        return 1;
    }
    const QByteArray converted = mkpage::convertPage(page);
    QFile output(QFile::decodeName(argv[2]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(converted) != converted.size() ||
        !output.flush()) {
        std::cerr << argv[2] << ": cannot be written (" << output.errorString().toStdString() << ")\n";
        return 1;
    }
    return 0;
}
