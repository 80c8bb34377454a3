// The reader's memory on hostile input: whatever a file repeats, reading it takes at most ten
// times its size. This binary counts every byte allocated through operator new, so that the
// peak of one read can be measured; it runs on the sanitizer build too, whose allocator
// serves the counted blocks.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rtf/reader.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Each block carries its size in front, padded to keep the caller's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = liveBytes += size;
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    liveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* pointer) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

namespace {

// The most a read held at once beyond what was allocated before it, its result included.
std::size_t peakOfRead(const std::string& bytes)
{
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    {
        const rtf::Document doc = rtf::read(bytes);
        EXPECT_FALSE(doc.paragraphs.empty());
    }
    return peakBytes.load() - before;
}

// About `size` bytes of RTF: a header, then pieces from `piece(i)` for i = 0, 1, ...
std::string generated(const std::string& header, const std::function<std::string(std::size_t)>& piece,
                      std::size_t size = 1 << 20)
{
    std::string rtf = "{\\rtf1" + header;
    for (std::size_t i = 0; rtf.size() < size; ++i)
        rtf += piece(i);
    return rtf + "}";
}

// About `size` bytes of the unit over and over.
std::string times(const std::string& unit, std::size_t size = 1 << 20)
{
    std::string repeated;
    while (repeated.size() < size)
        repeated += unit;
    return repeated;
}

std::string document(const std::string& body)
{
    return "{\\rtf1 " + body + "}";
}

// A hundred fonts and a hundred colours for the formats below to choose from.
std::string tables()
{
    std::string rtf = "{\\fonttbl";
    for (int f = 0; f < 100; ++f)
        rtf += "{\\f" + std::to_string(f) + " Font" + std::to_string(f) + ";}";
    rtf += "}{\\colortbl;";
    for (int c = 1; c < 100; ++c)
        rtf += "\\red" + std::to_string(c) + ";";
    return rtf + "}";
}

// Every piece a new character format: one attribute changes at a time, through all of
// font, colour, size, bold, italic and underline.
std::string everyCharFormat(std::size_t i)
{
    const std::string size = "\\fs" + std::to_string(10 + i % 90);
    i /= 90;
    const std::string flags =
        std::string(i & 1 ? "\\b" : "\\b0") + (i & 2 ? "\\i" : "\\i0") + (i & 4 ? "\\ul" : "\\ul0");
    i /= 8;
    return flags + "\\f" + std::to_string(i % 100) + "\\cf" + std::to_string(i / 100 % 100) + size + " a";
}

std::string everyCharFormatCheaply(std::size_t i)
{
    // After the first of each ninety, only the size changes: six bytes a new format.
    return i % 90 == 0 ? everyCharFormat(i) : "\\fs" + std::to_string(10 + i % 90) + "a";
}

// Every paragraph a new paragraph format, one indent changing at a time.
std::string everyParagraphFormat(std::size_t i)
{
    const std::string left = "\\li" + std::to_string(i % 10);
    i /= 10;
    return left + "\\ri" + std::to_string(i % 10) + "\\fi" + std::to_string(i / 10 % 10) + "\\sb" +
           std::to_string(i / 100 % 10) + "\\sa" + std::to_string(i / 1000 % 100) + "\\\n";
}

std::string everyParagraphFormatCheaply(std::size_t i)
{
    return i % 10 == 0 ? everyParagraphFormat(i) : "\\li" + std::to_string(i % 10) + "\\\n";
}

struct MemoryCase {
    const char* name;
    std::function<std::string()> rtf;
};

void PrintTo(const MemoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderMemory : public testing::TestWithParam<MemoryCase> {};

// Ten times the input, beside a fixed part: the group stack and the tables' first blocks.
constexpr std::size_t kFixedBytes = 256 << 10;

TEST_P(ReaderMemory, PeakStaysWithinTenTimesTheInput)
{
    const std::string rtf = GetParam().rtf();
    const std::size_t peak = peakOfRead(rtf);
    RecordProperty("peak_per_input_byte", std::to_string(double(peak) / double(rtf.size())));
    EXPECT_LE(peak, 10 * rtf.size() + kFixedBytes) << "input " << rtf.size() << " bytes, peak " << peak
                                                   << " bytes: " << double(peak) / double(rtf.size()) << " times";
}

const MemoryCase kHostile[] = {
    // A long font name used by many runs: each run once held a copy of it.
    {"font_name_and_runs",
     [] {
         const std::string name(256 << 10, 'A');
         return "{\\rtf1{\\fonttbl{\\f0 " + name + ";}}\\f0 " + times("{\\b a}b", 32 << 10) + "}";
     }},
    {"text", [] { return document(times("abcdefgh")); }},
    {"paragraphs", [] { return document(times("\\par")); }},
    {"paragraphs_by_line_break", [] { return document(times("\\\n")); }},
    {"paragraphs_of_a_letter", [] { return document(times("a\\par ")); }},
    {"runs_by_toggle", [] { return document(times("\\b a\\b0 b")); }},
    {"runs_by_group", [] { return document(times("{\\b a}b")); }},
    {"cells_and_rows", [] { return document(times("\\intbl a\\cell\\row ")); }},
    {"unicode", [] { return document(times("\\u1575?")); }},
    {"footnotes", [] { return document(times("{\\footnote a\\par b}")); }},
    {"footnote_numbers", [] { return document("{\\footnote" + times("\\chftn") + "}"); }},
    {"char_formats", [] { return generated(tables(), everyCharFormat); }},
    {"char_formats_cheaply", [] { return generated(tables(), everyCharFormatCheaply); }},
    {"paragraph_formats", [] { return generated(" ", everyParagraphFormat); }},
    {"paragraph_formats_cheaply", [] { return generated(" ", everyParagraphFormatCheaply); }},
    {"fonts_defined",
     [] { return generated("{\\fonttbl", [](std::size_t i) { return "\\f" + std::to_string(i) + ";"; }); }},
    {"fonts_defined_and_used",
     [] {
         return generated(" ", [](std::size_t i) {
             const std::string n = std::to_string(i);
             return "{\\fonttbl\\f" + n + " " + n + ";}\\f" + n + " a";
         });
     }},
    {"empty_colours", [] { return document("{\\colortbl" + times(";") + "}"); }},
    {"defined_colours", [] { return document("{\\colortbl" + times("\\red;") + "}"); }},
    {"nested_groups", [] { return "{\\rtf1 " + std::string(1 << 20, '{') + "x"; }},
};
INSTANTIATE_TEST_SUITE_P(Hostile, ReaderMemory, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
