// What a whole-book search costs beside its floor, the least work any search must do: inflating
// the sections it reads and scanning their plain text for the term. Every benchmark here reports
// the same counters, as the CSV format requires.
#include <array>
#include <filesystem>
#include <string_view>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "book/book.h"
#include "content/resources.h"
#include "content/titles.h"
#include "content/unpack.h"
#include "rtf/reader.h"
#include "search/search.h"
#include "ui/application.h"

namespace {

const content::Catalogue& catalogue()
{
    static const content::Catalogue embedded(content::embeddedResources());
    return embedded;
}

// The largest section, the one that costs most to open.
constexpr int kLargestSection = 5;

void reportLines(benchmark::State& state, int lines)
{
    state.counters["lines"] = lines;
}

void InflateSection(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string rtf = content::inflateSection(catalogue(), kLargestSection);
        bytes += rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    reportLines(state, 0);
}
BENCHMARK(InflateSection)->Unit(benchmark::kMicrosecond);

void InflateAndReadSection(benchmark::State& state)
{
    for (auto _ : state) {
        const rtf::Document document = rtf::read(content::inflateSection(catalogue(), kLargestSection));
        benchmark::DoNotOptimize(document.text.data());
    }
    reportLines(state, 0);
}
BENCHMARK(InflateAndReadSection)->Unit(benchmark::kMicrosecond);

// Each section's plain text, read once: the floor pays for inflating, not for reading RTF.
const std::array<std::u16string, content::kSectionCount>& plainTexts()
{
    static const auto texts = [] {
        std::array<std::u16string, content::kSectionCount> out;
        for (int section = 1; section <= content::kSectionCount; ++section)
            out[section - 1] = rtf::read(content::inflateSection(catalogue(), section)).plainText();
        return out;
    }();
    return texts;
}

void SearchFloor(benchmark::State& state, const char* utf8Term)
{
    const QString qterm = QString::fromUtf8(utf8Term);
    const std::u16string_view term(reinterpret_cast<const char16_t*>(qterm.utf16()), qterm.size());
    const auto& texts = plainTexts();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int section = 1; section <= content::kSectionCount && hits < Tsearchf::kHitTableSize; ++section) {
            const std::string rtf = content::inflateSection(catalogue(), section);
            benchmark::DoNotOptimize(rtf.data());
            const std::u16string_view text = texts[section - 1];
            for (std::size_t at = text.find(term); at != text.npos && hits < Tsearchf::kHitTableSize;
                 at = text.find(term, at + term.size()))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    reportLines(state, hits);
}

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
    reportLines(state, windows.searchf.ListBox1->count());
}

// Each search beside its own floor, under the same name.
BENCHMARK_CAPTURE(WholeBookSearch, rare_term, "Gutenberg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchFloor, rare_term, "Gutenberg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeBookSearch, common_word, "في")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchFloor, common_word, "في")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeBookSearch, letter_to_the_cap, "ا")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchFloor, letter_to_the_cap, "ا")->Unit(benchmark::kMicrosecond);

}  // namespace
