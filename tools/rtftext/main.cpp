// rtftext FILE: prints the plain text the book's reader finds in an RTF file, as UTF-8, one
// line per paragraph. Used to check sections and fixtures by eye and from scripts.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "error/error.h"
#include "rtf/reader.h"
#include "text/codepage.h"
#include "text/readfile.h"

namespace {

constexpr const char* kUsage = "usage: rtftext FILE\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage
                  << "Prints the plain text the book's RTF reader finds in FILE, as UTF-8, one line per\n"
                     "paragraph. Status 0 when printed, 1 when FILE cannot be read or is not RTF.\n";
        return std::cout.flush() ? 0 : 1;
    }
    if (argc != 2) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        std::u16string text = rtf::read(text::readDocument(argv[1])).plainText();
        std::replace(text.begin(), text.end(), u'\u2028', u'\n');
        std::string out = text::toUtf8(text);
        // Every line ends with a newline, the last one too.
        if (!out.empty() && out.back() != '\n')
            out.push_back('\n');
        std::cout << out;
        std::cout.flush();
        return std::cout ? 0 : 1;
    } catch (const rtf::NotRtf& error) {
        std::cerr << "rtftext: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    } catch (const kitab::Error& error) {
        std::cerr << "rtftext: " << error.what() << '\n';
        return 1;
    }
}
