// What reading costs on the shapes of input that stress the reader: plain text, paragraph marks,
// format changes, groups and a long font name used by many runs.
#include <string>

#include <benchmark/benchmark.h>

#include "rtf/reader.h"

namespace {

// Each case repeats a short RTF fragment into one large string, and Read times rtf::read over the
// whole of it. The string is built before the timed loop starts, so its cost stays out of the
// result.
std::string times(const std::string& unit, std::size_t size)
{
    std::string repeated;
    // Whole units only, so the result may run past size by part of a unit; an empty unit would
    // never end the loop.
    while (repeated.size() < size)
        repeated += unit;
    return repeated;
}

std::string document(const std::string& unit)
{
    return "{\\rtf1 " + times(unit, 8 << 20) + "}";
}

void Read(benchmark::State& state, const std::string& rtf)
{
    for (auto _ : state) {
        // Declared inside the loop, so freeing the document is timed too.
        const rtf::Document document = rtf::read(rtf);
        benchmark::DoNotOptimize(document.paragraphs.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}

BENCHMARK_CAPTURE(Read, text, document("abcdefgh"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, arabic_text, document("\\'c7\\'e1\\'da\\'d1\\'c8\\'ed\\'c9 "))->Unit(benchmark::kMillisecond);
// Four bytes a unit, so 8 MiB holds 2097152 marks; the next backslash ends each control word.
BENCHMARK_CAPTURE(Read, paragraphs, document("\\par"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, short_paragraphs, document("\\pard\\qr\\rtlpar word\\par "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, bold_toggles, document("\\b a\\b0 b"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, groups, document("{\\b a}b"))->Unit(benchmark::kMillisecond);
// The 262144-byte name outweighs the groups: 4682 seven-byte units, 32774 bytes.
BENCHMARK_CAPTURE(Read, long_font_name,
                  "{\\rtf1{\\fonttbl{\\f0 " + std::string(256 << 10, 'A') + ";}}\\f0 " + times("{\\b a}b", 32 << 10) +
                      "}")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
