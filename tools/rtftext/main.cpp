// rtftext FILE: prints the plain text the book's reader finds in an RTF file, as UTF-8, one
// line per paragraph. Used to check sections and fixtures by eye and from scripts.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "text/codepage.h"
#include "rtf/reader.h"

namespace {

bool readFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: rtftext FILE\n";
        return 2;
    }
    std::string bytes;
    if (!readFile(argv[1], bytes)) {
        std::cerr << "rtftext: cannot read " << argv[1] << '\n';
        return 1;
    }
    try {
        std::u16string text = rtf::read(bytes).plainText();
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
    }
}
