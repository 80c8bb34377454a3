// What a whole-book search costs beside reading the book once: inflating the five sections,
// reading them, and the search window's full search (list filled) for a rare term and for a
// single letter that reaches the hit table's end.
#include <array>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "book/book.h"
#include "content/inflater.h"
#include "content/resources.h"
#include "content/titles.h"
#include "rtf/reader.h"
#include "search/search.h"
#include "ui/application.h"

namespace {

const content::Catalogue& catalogue()
{
    static const content::Catalogue embedded(content::embeddedResources());
    return embedded;
}

std::string inflateSection(int section)
{
    const content::Resource& r = catalogue().find("rtf", "trial" + std::to_string(section));
    content::Inflater inflater({r.data, r.size});
    std::string out;
    std::array<unsigned char, 4096> buffer;
    while (const std::size_t n = inflater.read(buffer))
        out.append(reinterpret_cast<const char*>(buffer.data()), n);
    return out;
}

void InflateFiveSections(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int section = 1; section <= content::kSectionCount; ++section) {
            const std::string rtf = inflateSection(section);
            bytes += rtf.size();
            benchmark::DoNotOptimize(rtf.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(InflateFiveSections)->Unit(benchmark::kMillisecond);

void InflateAndReadFiveSections(benchmark::State& state)
{
    for (auto _ : state) {
        for (int section = 1; section <= content::kSectionCount; ++section) {
            const rtf::Document document = rtf::read(inflateSection(section));
            benchmark::DoNotOptimize(document.text.data());
        }
    }
}
BENCHMARK(InflateAndReadFiveSections)->Unit(benchmark::kMillisecond);

struct Windows {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("kitab-bench-" + std::to_string(::getpid()));
    content::WorkingDir workdir{root};
    ui::Application app;
    Tbookf bookf{app, catalogue(), workdir};
    Tsearchf searchf{app, catalogue(), workdir, bookf};
    ~Windows() { std::filesystem::remove_all(root); }
};

void WholeBookSearch(benchmark::State& state, const char* term)
{
    Windows windows;
    windows.searchf.Edit1->setText(QString::fromUtf8(term));
    for (auto _ : state)
        windows.searchf.Label4->click();
    state.counters["lines"] = windows.searchf.ListBox1->count();
}
BENCHMARK_CAPTURE(WholeBookSearch, rare_term, "Gutenberg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeBookSearch, letter_to_the_cap, "ا")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
