// artwork DESCRIPTION OUTDIR: paints the five window pictures of the book DESCRIPTION describes,
// each also at twice its size (NAME@2x.jpg, for screens of twice the density), and the program
// icon at every size the desktop asks for, into OUTDIR.
#include "book.h"
#include "lettering.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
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

void writeScalableIcon(const QDir& dir, const char* file)
{
    const QByteArray svg = pictures::scalableIcon();
    QFile out(dir.filePath(QString::fromLatin1(file)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(svg) != svg.size())
        throw std::runtime_error("Cannot write " + out.fileName().toStdString());
    std::printf("%s\n", file);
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
            {"splash.jpg", [] { return pictures::splash(1); }},
            {"main.jpg", [] { return pictures::mainMenu(1); }},
            {"book.jpg", [] { return pictures::bookWindow(1); }},
            {"search.jpg", [] { return pictures::searchWindow(1); }},
            {"page.jpg", [] { return pictures::pageWindow(1); }},
            {"splash@2x.jpg", [] { return pictures::splash(2); }},
            {"main@2x.jpg", [] { return pictures::mainMenu(2); }},
            {"book@2x.jpg", [] { return pictures::bookWindow(2); }},
            {"search@2x.jpg", [] { return pictures::searchWindow(2); }},
            {"page@2x.jpg", [] { return pictures::pageWindow(2); }},
            {"icon.png", [] { return pictures::icon(48); }},
            {"icon-64.png", [] { return pictures::icon(64); }},
            {"icon-128.png", [] { return pictures::icon(128); }},
            {"icon-256.png", [] { return pictures::icon(256); }},
        };
        for (const Output& output : outputs)
            writePicture(dir, output);
        writeScalableIcon(dir, "icon.svg");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artwork: %s\n", error.what());
        return 1;
    }
    return 0;
}
