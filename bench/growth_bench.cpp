// How reading grows with the size of a book: the reader on the books 1, 10 and 100 times ours
// that tools/bigbook/bigbook.py writes, named on the command line. Reading is meant to be linear,
// so each step of ten in size should cost about ten times as much.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "rtf/reader.h"

namespace {

std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReadBook(benchmark::State& state, const std::string& rtf)
{
    for (auto _ : state) {
        const rtf::Document document = rtf::read(rtf);
        benchmark::DoNotOptimize(document.paragraphs.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // What is left after the benchmark's own options: the three books, smallest first.
    if (argc != 4) {
        std::fputs("usage: growth_bench [benchmark options] BOOK1X BOOK10X BOOK100X\n", stderr);
        return 2;
    }
    static std::string books[3];
    const char* names[3] = {"ReadBook/1x", "ReadBook/10x", "ReadBook/100x"};
    for (int i = 0; i < 3; ++i) {
        books[i] = readFile(argv[i + 1]);
        if (books[i].empty()) {
            std::fprintf(stderr, "growth_bench: cannot read %s\n", argv[i + 1]);
            return 1;
        }
        benchmark::RegisterBenchmark(names[i], ReadBook, books[i])->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
