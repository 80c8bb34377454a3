// Shows arbitrary bytes as a page, the whole way the page window does: read from a file in a
// folder of its own that also holds a picture and a style sheet, decoded, laid out to its end
// and drawn. Run it with -timeout: a page that takes seconds to show is a finding too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include "ui/webview.h"

namespace {

QString pagePath;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();  // the harness cannot run without its folder
}

void makeFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    if (!picture.save(folder.filePath(QStringLiteral("picture.png"))))
        std::abort();
    writeFile(folder.filePath(QStringLiteral("style.css")),
              "body { direction: rtl; font-size: 14pt } td { padding: 2px; border: 1px solid }");
    pagePath = folder.filePath(QStringLiteral("page.htm"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "page_view_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    makeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeFile(pagePath, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ui::WebView view(nullptr);
    view.resize(560, 420);
    view.navigate(pagePath);
    view.document()->size();  // the whole page laid out, not just what shows
    view.grab();
    QCoreApplication::processEvents();
    return 0;
}
