// artwork DESCRIPTION OUTDIR: paints the five window pictures and the program icon of the book
// DESCRIPTION describes into OUTDIR.
#include "book.h"
#include "lettering.h"
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {

struct Output {
    const char* file;
    std::function<QImage()> paint;
};

void writePicture(const QDir& dir, const Output& output)
{
    const QImage image = output.paint();
    const QString path = dir.filePath(QString::fromLatin1(output.file));
    // Quality 92 keeps the gold hairlines clean; the program's decoder wants baseline JPEG,
    // which is what Qt writes unless asked for progressive.
    const bool saved = path.endsWith(QLatin1String(".jpg"))
                           ? image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 92)
                           : image.save(path, "PNG");
    if (!saved)
        throw std::runtime_error("Cannot write " + path.toStdString());
    std::printf("%s %dx%d\n", output.file, image.width(), image.height());
}

}  // namespace

int main(int argc, char* argv[])
{
    // Painting needs no screen; the offscreen platform keeps the tool usable on a build host.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: artwork DESCRIPTION OUTDIR\n");
        return 2;
    }
    try {
        lettering::requireAmiri();
        book::read(argv[1]);
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        if (!dir.exists())
            throw std::runtime_error("No such folder: " + std::string(argv[2]));
        const Output outputs[] = {
            {"splash.jpg", pictures::splash},   {"main.jpg", pictures::mainMenu},
            {"book.jpg", pictures::bookWindow}, {"search.jpg", pictures::searchWindow},
            {"page.jpg", pictures::pageWindow}, {"icon.png", pictures::icon},
        };
        for (const Output& output : outputs)
            writePicture(dir, output);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artwork: %s\n", error.what());
        return 1;
    }
    return 0;
}
