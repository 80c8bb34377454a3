// What showing a page costs in the page view, to its first paint: a shipped page beside a bare
// QTextBrowser showing it, and pages of nested tables below and past the nesting the view lays
// out (past it the cost must stay flat as nesting grows).
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <benchmark/benchmark.h>

#include "content/catalogue.h"
#include "content/identity.h"
#include "content/resources.h"
#include "ui/webview.h"

namespace {

std::filesystem::path writePage(const std::string& name, const std::string& html)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kitab-page-bench-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << html;
    return path;
}

std::string nestedTables(int levels)
{
    std::string html = "<html dir=\"rtl\"><body>";
    for (int level = 0; level < levels; ++level)
        html += "<table border=1><tr><td>\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8</td><td>";
    for (int level = 0; level < levels; ++level)
        html += "</td></tr></table>";
    return html + "</body></html>";
}

void show(benchmark::State& state, const std::filesystem::path& page)
{
    QWidget window;
    window.resize(800, 600);
    ui::WebView view(&window);
    view.setGeometry(47, 66, 706, 481);
    window.show();
    QApplication::processEvents();
    const QString path = QString::fromStdString(page.string());
    for (auto _ : state) {
        view.navigate(path);
        view.viewport()->repaint();
    }
    std::filesystem::remove(page);
}

// The peer: a bare QTextBrowser in the same place and font, given the same page's text as read
// from the same file, to its first paint.
void showBare(benchmark::State& state, const std::filesystem::path& page)
{
    QWidget window;
    window.resize(800, 600);
    QTextBrowser view(&window);
    view.setGeometry(47, 66, 706, 481);
    view.setFont(ui::pageFont());
    window.show();
    QApplication::processEvents();
    const QString path = QString::fromStdString(page.string());
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        view.setHtml(ui::decodeHtml(file.readAll()));
        view.viewport()->repaint();
    }
    std::filesystem::remove(page);
}

std::string shippedPage(int number)
{
    const content::Catalogue catalogue(content::embeddedResources());
    const content::Resource& page = catalogue.find("htm", "first" + std::to_string(number));
    return std::string(reinterpret_cast<const char*>(page.data), page.size);
}

void BareBrowser(benchmark::State& state)
{
    showBare(state, writePage("bare.htm", shippedPage(static_cast<int>(state.range(0)))));
}
BENCHMARK(BareBrowser)->DenseRange(1, content::pageCount())->Unit(benchmark::kMillisecond);

void ShippedPage(benchmark::State& state)
{
    show(state, writePage("shipped.htm", shippedPage(static_cast<int>(state.range(0)))));
}
BENCHMARK(ShippedPage)->DenseRange(1, content::pageCount())->Unit(benchmark::kMillisecond);

void NestedTables(benchmark::State& state)
{
    show(state, writePage("nested.htm", nestedTables(static_cast<int>(state.range(0)))));
}
BENCHMARK(NestedTables)->Arg(2)->Arg(ui::kMaxTableNesting)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
