// The section converter's bold and italic as the program reads them: each source below goes
// through the build's converter, and its RTF through the program's own reader, whose runs must
// begin and end where the source's marks do. A format left switched on runs into the text after
// it (the next run, or the next paragraph, since a paragraph's start resets no character format).
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rtf/reader.h"
#include "test_folder.h"
#include "text/codepage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int runConverter(const fs::path& source, const fs::path& output)
{
    const std::string python = PYTHON, mkbook = MKBOOK, in = source.string(), out = output.string();
    char* argv[] = {const_cast<char*>(python.c_str()), const_cast<char*>(mkbook.c_str()), const_cast<char*>(in.c_str()),
                    const_cast<char*>(out.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A paragraph's text with its bold and italic stretches marked as the text form marks them:
// **bold**, *italic*, ***both***. Runs of the same emphasis are one stretch, whatever else
// (font, size) starts a run.
std::string marked(const rtf::Document& doc, std::size_t paragraph)
{
    std::string out;
    const char* open = "";
    bool bold = false, italic = false;
    const auto marks = [](bool b, bool i) { return b && i ? "***" : b ? "**" : i ? "*" : ""; };
    for (const rtf::RunView run : doc.runsOf(paragraph)) {
        if (run.text.empty())
            continue;
        if (run.format.bold != bold || run.format.italic != italic) {
            out += open;
            bold = run.format.bold;
            italic = run.format.italic;
            open = marks(bold, italic);
            out += open;
        }
        out += text::toUtf8(run.text);
    }
    return out + open;
}

// Every paragraph that has text, marked; a heading's stretches read bold all through.
std::vector<std::string> paragraphsOf(const rtf::Document& doc)
{
    std::vector<std::string> out;
    for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
        if (!doc.paragraphText(p).empty())
            out.push_back(marked(doc, p));
    }
    return out;
}

struct Case {
    const char* name;
    const char* file;  // the source's name, which says its format
    std::string source;
    std::vector<std::string> paragraphs;  // as the program reads the converted section
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ConvertedRuns : public testing::TestWithParam<Case> {};

TEST_P(ConvertedRuns, EndWhereTheSourcesEmphasisEnds)
{
    const Case& c = GetParam();
    TestFolder folder;
    const fs::path source = folder / c.file;
    std::ofstream(source, std::ios::binary) << c.source;
    const fs::path output = folder / "section.rtf";
    ASSERT_EQ(runConverter(source, output), 0) << c.source;
    EXPECT_EQ(paragraphsOf(rtf::read(readFile(output))), c.paragraphs) << readFile(output);
}

const Case kCases[] = {
    {"bold_and_italic_inside_a_line",
     "marks.txt",
     "نص **بارز** ثم *مائل* ثم عادي\n",
     {"نص **بارز** ثم *مائل* ثم عادي"}},
    {"both_at_once_then_one_of_them", "both.txt", "أ ***كلاهما*** **بارز**\n", {"أ ***كلاهما*** **بارز**"}},
    {"emphasis_at_a_paragraphs_end_stops_there",
     "end.txt",
     "نص **بارز**\nسطر عادي\nنص *مائل*\n> بيت عادي\n",
     {"نص **بارز**", "سطر عادي", "نص *مائل*", "بيت عادي"}},
    {"emphasis_at_a_paragraphs_start", "start.txt", "**بارز** بعده\n*مائل* بعده\n", {"**بارز** بعده", "*مائل* بعده"}},
    {"a_heading_is_bold_and_the_text_after_it_is_not",
     "headings.txt",
     "# عنوان\nنص\n## عنوان *فرعي* مائل\nنص أخير\n",
     {"**عنوان**", "نص", "**عنوان *****فرعي***** مائل**", "نص أخير"}},
    // A word processor's RTF: its bold goes on past the paragraph mark until it is switched off.
    {"a_writers_bold_across_paragraphs",
     "writer.rtf",
     "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fnil\\fcharset178 Arial;}}\\pard\\rtlpar\\qj "
     "\\'e4\\'d5 \\b \\'c8\\'c7\\'d1\\'d2\\par \\'c8\\'c7\\'d1\\'d2\\b0  \\'e4\\'d5\\par "
     "{\\i \\'e3\\'c7\\'c6\\'e1}\\par \\'e4\\'d5\\par}",
     {"نص **بارز**", "**بارز** نص", "*مائل*", "نص"}},
};
INSTANTIATE_TEST_SUITE_P(Sources, ConvertedRuns, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
