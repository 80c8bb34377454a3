#include "packagewords.h"

#include <sstream>
#include <vector>

namespace packagewords {

namespace {

// roff: a backslash is an escape, and a line opening with a dot or quote would be a request.
std::string roff(std::string_view text)
{
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (lineStart && (c == '.' || c == '\''))
            out += std::string("\\&") + c;
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Paragraphs split at blank lines, each made one line.
std::vector<std::string> paragraphs(std::string_view text)
{
    std::vector<std::string> found;
    std::string current;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty()) {
            if (!current.empty())
                found.push_back(current);
            current.clear();
        } else {
            current += (current.empty() ? "" : " ") + line;
        }
    }
    if (!current.empty())
        found.push_back(current);
    return found;
}

// Where the description gives no words of its own, what the book is: its title, author and
// publisher, in English and in Arabic.
std::string madeEnglish(const bookdesc::Description& d)
{
    const std::string title = d.book.titleEn.value.empty() ? d.book.title.value : d.book.titleEn.value;
    return d.program.nameEn.value + " carries one Arabic book, «" + title + "» by " + d.book.author.value +
           ", published by " + d.book.publisher.value +
           ". The reader picks a section from a list and reads it right to left, finds a word in it, copies a "
           "passage and prints the section, or searches the whole book and opens any hit at its place.";
}

std::string madeArabic(const bookdesc::Description& d)
{
    return "يحمل هذا البرنامج كتاب «" + d.book.title.value + "» لـ" + d.book.author.value + "، من نشر " +
           d.book.publisher.value + ".";
}

std::vector<std::string> englishParagraphs(const bookdesc::Description& d)
{
    std::vector<std::string> found = paragraphs(d.package.descriptionEn.value);
    return found.empty() ? std::vector<std::string>{madeEnglish(d)} : found;
}

std::vector<std::string> arabicParagraphs(const bookdesc::Description& d)
{
    std::vector<std::string> found = paragraphs(d.package.descriptionAr.value);
    return found.empty() ? std::vector<std::string>{madeArabic(d)} : found;
}

// Characters, not bytes: a line's width as a terminal shows it, near enough for Arabic.
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A CMake bracket argument holds any text but its own closing bracket.
std::string cmake(std::string_view text)
{
    std::string safe(text);
    for (std::size_t at = safe.find("]==]"); at != std::string::npos; at = safe.find("]==]"))
        safe.replace(at, 4, "] ==]");
    return "[==[" + safe + "]==]";
}

}  // namespace

std::string xmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> metainfoBlocks(const bookdesc::Description& d)
{
    std::string description;
    for (const std::string& p : englishParagraphs(d))
        description += "    <p>" + xmlEscaped(p) + "</p>\n";
    for (const std::string& p : arabicParagraphs(d))
        description += "    <p xml:lang=\"ar\">" + xmlEscaped(p) + "</p>\n";
    std::string keywords;
    if (!d.package.keywords.empty()) {
        keywords = "  <keywords>\n";
        for (const bookdesc::Text& keyword : d.package.keywords)
            keywords += "    <keyword>" + xmlEscaped(keyword.value) + "</keyword>\n";
        keywords += "  </keywords>\n";
    }
    const std::string url = d.package.homepage.value.empty()
                                ? ""
                                : "  <url type=\"homepage\">" + xmlEscaped(d.package.homepage.value) + "</url>\n";
    std::string screenshots;
    if (!d.package.screenshots.empty()) {
        screenshots = "  <screenshots>\n";
        bool first = true;
        for (const bookdesc::Screenshot& shot : d.package.screenshots) {
            screenshots += first ? "    <screenshot type=\"default\">\n" : "    <screenshot>\n";
            screenshots += "      <caption>" + xmlEscaped(shot.captionEn.value) + "</caption>\n";
            screenshots += "      <caption xml:lang=\"ar\">" + xmlEscaped(shot.captionAr.value) + "</caption>\n";
            screenshots += "      <image>" + xmlEscaped(shot.image.value) + "</image>\n    </screenshot>\n";
            first = false;
        }
        screenshots += "  </screenshots>\n";
    }
    return {{"@DESCRIPTION@", description}, {"@KEYWORDS@", keywords}, {"@URL@", url}, {"@SCREENSHOTS@", screenshots}};
}

std::map<std::string, std::string> desktopBlocks(const bookdesc::Description& d)
{
    std::string keywords;
    for (const bookdesc::Text& keyword : d.package.keywords) {
        for (const char c : keyword.value) {
            if (c == ';' || c == '\\')
                keywords += '\\';
            if (c != '\n' && c != '\r')
                keywords += c;
        }
        keywords += ';';
    }
    return {{"@KEYWORDS@", keywords}};
}

std::map<std::string, std::string> manualBlocks(const bookdesc::Description& d)
{
    std::string description;
    for (const std::string& p : englishParagraphs(d))
        description += (description.empty() ? "" : ".PP\n") + roff(p) + "\n";
    const std::size_t entries = d.menu.entries.size();
    return {{"@NAME@", roff(d.program.name.value)},
            {"@NAME_UPPER@",
             [&] {
                 std::string upper = roff(d.program.name.value);
                 for (char& c : upper)
                     c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
                 return upper;
             }()},
            {"@SUMMARY@", roff(d.program.commentEn.value)},
            {"@DESCRIPTION@", description},
            {"@ENTRIES@", std::to_string(entries)},
            {"@LAST_ENTRY@", std::to_string(entries)}};
}

std::string cpackSettings(const bookdesc::Description& d)
{
    std::ostringstream s;
    s << "# Generated by bookgen from " << d.file.filename().string() << "; do not edit.\n"
      << "set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "
      << cmake(d.package.summary.value.empty() ? d.program.commentEn.value : d.package.summary.value) << ")\n";
    // CPack wraps nothing itself: each paragraph goes as lines of at most 79 characters, a blank
    // line between two, which CPack writes as Debian's " .".
    std::string wrapped;
    for (const std::string& p : englishParagraphs(d)) {
        if (!wrapped.empty())
            wrapped += "\n\n";
        std::string line;
        std::istringstream words(p);
        for (std::string word; words >> word;) {
            if (!line.empty() && characters(line) + 1 + characters(word) > 72) {
                wrapped += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        wrapped += line;
    }
    // The summary goes before it as the package's synopsis.
    s << "set(CPACK_DEBIAN_PACKAGE_DESCRIPTION " << cmake(wrapped) << ")\n";
    if (!d.package.maintainer.value.empty())
        s << "set(CPACK_PACKAGE_CONTACT " << cmake(d.package.maintainer.value) << ")\n"
          << "set(CPACK_DEBIAN_PACKAGE_MAINTAINER " << cmake(d.package.maintainer.value) << ")\n";
    if (!d.package.homepage.value.empty())
        s << "set(CPACK_DEBIAN_PACKAGE_HOMEPAGE " << cmake(d.package.homepage.value) << ")\n";
    s << "set(CPACK_PACKAGE_VENDOR " << cmake(d.book.publisher.value) << ")\n";
    return s.str();
}

}  // namespace packagewords
