// mkpage SOURCE OUTPUT: one page of a book as the program embeds it (pageconvert.h).
#include <QFile>

#include <iostream>

#include "pageconvert.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mkpage SOURCE OUTPUT\n";
        return 2;
    }
    QFile source(QFile::decodeName(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::cerr << argv[1] << ":1: the page cannot be read (" << source.errorString().toStdString() << ")\n";
        return 1;
    }
    const QByteArray converted = mkpage::convertPage(source.readAll());
    QFile output(QFile::decodeName(argv[2]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(converted) != converted.size() ||
        !output.flush()) {
        std::cerr << argv[2] << ": cannot be written (" << output.errorString().toStdString() << ")\n";
        return 1;
    }
    return 0;
}
