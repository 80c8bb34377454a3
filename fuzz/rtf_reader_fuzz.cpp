// Feeds arbitrary bytes to the RTF reader and the code-page decoders. Beyond the sanitizers'
// findings it traps when the document breaks its promises: at least one paragraph, no line
// feed inside a run, plain text as long as its parts, and reading holds at most a bounded
// multiple of the input in memory (a small file must not take the machine's memory).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "heap_peak.h"
#include "rtf/reader.h"
#include "text/codepage.h"

namespace {

// A document may hold ten times its file at the most. Beside that goes the reader's stack of open
// groups, which a few hundred bytes of braces fill to the depth the reader stops at (110 KB).
constexpr std::size_t kHeapPerInputByte = 10;
constexpr std::size_t kHeapAllowance = 128 * 1024;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void readAndCheck(std::string_view bytes)
{
    rtf::Document doc;
    try {
        const fuzz::HeapPeak heap;
        doc = rtf::read(bytes);
        if (const auto peak = heap.peak())
            check(*peak <= kHeapAllowance + kHeapPerInputByte * bytes.size());
    } catch (const rtf::NotRtf&) {
        return;
    }
    check(!doc.paragraphs.empty());
    std::size_t length = doc.paragraphs.size() - 1;
    for (std::size_t paragraph = 0; paragraph < doc.paragraphs.size(); ++paragraph) {
        for (const rtf::RunView run : doc.runsOf(paragraph)) {
            check(run.text.find(u'\n') == std::u16string::npos);
            length += run.text.size();
        }
    }
    check(doc.plainText().size() == length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAndCheck(bytes);
    // Most mutations lose the header; read those as the body of a document as well.
    if (!bytes.starts_with("{\\rtf"))
        readAndCheck("{\\rtf1 " + std::string(bytes));

    // UTF-8 decoding is idempotent through a round trip: whatever it replaced stays replaced.
    const std::u16string utf16 = text::decode(text::kUtf8CodePage, bytes);
    check(text::decode(text::kUtf8CodePage, text::toUtf8(utf16)) == utf16);
    check(text::decode(1256, bytes).size() == size);
    return 0;
}
