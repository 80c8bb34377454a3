// Feeds arbitrary bytes to the RTF reader and the code-page decoders. Beyond the sanitizers'
// findings it traps when the document breaks its promises: at least one paragraph, no line
// feed inside a run, plain text as long as its parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtf/codepage.h"
#include "rtf/reader.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void readAndCheck(std::string_view bytes)
{
    rtf::Document doc;
    try {
        doc = rtf::read(bytes);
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
    const std::u16string utf16 = rtf::decode(rtf::kUtf8CodePage, bytes);
    check(rtf::decode(rtf::kUtf8CodePage, rtf::toUtf8(utf16)) == utf16);
    check(rtf::decode(1256, bytes).size() == size);
    return 0;
}
