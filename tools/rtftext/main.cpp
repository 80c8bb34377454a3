// rtftext FILE: prints the plain text the book's reader finds in an RTF file, as UTF-8, one
// line per paragraph. Used to check sections and fixtures by eye and from scripts.
//
// On one section most of a run is the process starting, so it keeps to C stdio (iostreams set
// up their locale machinery before main) and is linked statically where the build allows.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "error/error.h"
#include "rtf/reader.h"
#include "text/codepage.h"
#include "text/readfile.h"

namespace {

constexpr const char* kUsage = "usage: rtftext FILE\n";

// False when the stream could not take it all.
bool put(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

void complain(std::string_view message)
{
    put(stderr, "rtftext: " + std::string(message) + '\n');
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        return put(stdout, std::string(kUsage) +
                               "Prints the plain text the book's RTF reader finds in FILE, as UTF-8, one line per\n"
                               "paragraph. Status 0 when printed, 1 when FILE cannot be read or is not RTF.\n")
                   ? 0
                   : 1;
    }
    if (argc != 2) {
        put(stderr, kUsage);
        return 2;
    }
    try {
        rtf::Document document = rtf::read(text::readDocument(argv[1]));
        std::replace(document.text.begin(), document.text.end(), u'\u2028', u'\n');
        // The plain text, paragraph by paragraph, with no copy of it but the UTF-8 one.
        std::string out;
        for (std::size_t paragraph = 0; paragraph < document.paragraphs.size(); ++paragraph) {
            if (paragraph > 0)
                out.push_back('\n');
            text::appendUtf8(out, document.paragraphText(paragraph));
        }
        // Every line ends with a newline, the last one too.
        if (!out.empty() && out.back() != '\n')
            out.push_back('\n');
        return put(stdout, out) ? 0 : 1;
    } catch (const rtf::NotRtf& error) {
        complain(std::string(argv[1]) + ": " + error.what());
        return 1;
    } catch (const kitab::Error& error) {
        complain(error.what());
        return 1;
    }
}
