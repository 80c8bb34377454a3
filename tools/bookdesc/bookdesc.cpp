/*
 * Turns one TOML file into a Description, or throws Error at the first fault it meets. load parses
 * the size-limited text into a toml++ table, then hands that table and one Reader to a read
 * function for each part; the Reader looks up keys, checks types and empty values, and puts file
 * and line into its errors. It also holds the folders that sources and pages may come from, so
 * [outside] has to be read before them, and the pages before the menu, whose length depends on
 * their count.
 */
#include "bookdesc.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

// Makes toml::parse return a plain table and throw parse_error on bad input, as parse() expects.
// The library reads the macro while it is being included, so it has to be defined above that line.
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

#include "nesting.h"

namespace bookdesc {

namespace {

// toml++ counts lines from 1. A table's line is also the one cited when a key is missing from it.
int lineOf(const toml::node& node)
{
    return static_cast<int>(node.source().begin.line);
}

// Where a file really is once every link is followed, as far as the path exists.
std::filesystem::path resolved(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    // Given an error code, weakly_canonical reports failure there instead of throwing. The
    // fallback then makes the path absolute and folds its dots by text alone, following no links.
    return ec ? std::filesystem::absolute(path).lexically_normal() : real;
}

// Compares whole path components, not characters: /srv/texts holds itself and /srv/texts/a.rtf,
// but not /srv/texts2/a.rtf, because "texts" and "texts2" differ. Both paths should come from
// resolved(), or a link or ".." would be compared as written.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // With both ends given, the comparison stops at the end of the shorter path. Reaching the
    // folder's end means that all its components matched.
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end();
}

// Reads one table of the description, reporting every fault against the file and a line.
class Reader {
public:
    // folder() reads file_ while folders_ is being initialised, which works only because file_ is
    // declared before folders_.
    explicit Reader(std::filesystem::path file) : file_(std::move(file)), folders_{resolved(folder())} {}

    // Made absolute first because a bare "book.toml" has an empty parent path; this way it gives
    // the working directory.
    std::filesystem::path folder() const { return std::filesystem::absolute(file_).parent_path(); }

    // A folder outside the description's own that its sources and pages may come from too.
    void allow(const Text& folder)
    {
        // A relative value is joined to the description's folder and an absolute one replaces it.
        // It is resolved here because file() compares it with resolved paths.
        const std::filesystem::path path = resolved(this->folder() / std::filesystem::path(folder.value));
        if (!std::filesystem::is_directory(path))
            fail(folder.line, "the outside folder \"" + folder.value + "\" is not a folder");
        folders_.push_back(path);
    }

    // Gives messages such as "book.toml:12: missing key". It never returns, so callers may use a
    // pointer straight after the null test that leads here.
    [[noreturn]] void fail(int line, const std::string& cause) const
    {
        throw Error(file_.string() + ":" + std::to_string(line) + ": " + cause);
    }

    // A missing table has no line of its own, so parentLine is cited; a key of the wrong type is
    // cited where it stands. The reference points into the parsed root and is valid only while
    // that root lives.
    const toml::table& table(const toml::table& parent, int parentLine, std::string_view key) const
    {
        const toml::node* node = parent.get(key);
        if (node == nullptr)
            fail(parentLine, "missing table [" + std::string(key) + "]");
        if (!node->is_table())
            fail(lineOf(*node), "\"" + std::string(key) + "\" must be a table");
        return *node->as_table();
    }

    const toml::array& tables(const toml::table& root, std::string_view key) const
    {
        const toml::node* node = root.get(key);
        if (node == nullptr)
            fail(1, "missing [[" + std::string(key) + "]] tables");
        // Past this test each element is a table, which is why readSections and readPages
        // dereference as_table() without a test.
        if (!node->is_array_of_tables())
            fail(lineOf(*node), "\"" + std::string(key) + "\" must be a list of [[" + std::string(key) + "]] tables");
        return *node->as_array();
    }

    // A value that is present but empty is a fault, even for an optional key; leaving the key out
    // is the way to give nothing. The string is copied, so the Text outlives the parsed table.
    Text text(const toml::node& node, std::string_view what) const
    {
        const auto* value = node.as_string();
        if (value == nullptr)
            fail(lineOf(node), std::string(what) + " must be a string");
        if (value->get().empty())
            fail(lineOf(node), std::string(what) + " must not be empty");
        return {value->get(), lineOf(node)};
    }

    Text text(const toml::table& table, int tableLine, std::string_view key) const
    {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            fail(tableLine, "missing key \"" + std::string(key) + "\"");
        return text(*node, "\"" + std::string(key) + "\"");
    }

    // A description is outside input too: a source or page of "../../etc/shadow" or an absolute
    // path would have the build embed whatever it names, so only its own folder and the folders
    // it lists under [outside] are open to it, links followed.
    File file(const toml::table& table, int tableLine, std::string_view key) const
    {
        const Text name = text(table, tableLine, key);
        // The returned File keeps this path, which stays relative when the description was named
        // by a relative one; real serves only for the comparison. For /srv/book/book.toml,
        // "../shared/a.rtf" becomes /srv/shared/a.rtf, which is refused unless [outside] lists
        // "../shared".
        const std::filesystem::path path = (file_.parent_path() / std::filesystem::path(name.value)).lexically_normal();
        const std::filesystem::path real = resolved(path);
        if (std::none_of(folders_.begin(), folders_.end(),
                         [&](const std::filesystem::path& folder) { return isWithin(real, folder); }))
            fail(name.line, "\"" + std::string(key) + "\" names " + name.value +
                                ", which is outside the description's folder; list its folder under [outside] "
                                "folders to take it from there");
        return {path, name.line};
    }

    // Both bounds are included. Bounds of 1 and 8 make the message say "expected 1 to 8", while 3
    // and 3 make it say "expected 3".
    void count(const toml::array& list, std::size_t least, std::size_t most, std::string_view what) const
    {
        if (list.size() >= least && list.size() <= most)
            return;
        const std::string wanted =
            least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
        fail(lineOf(list), std::to_string(list.size()) + " " + std::string(what) + ", expected " + wanted);
    }

private:
    std::filesystem::path file_;
    std::vector<std::filesystem::path> folders_;  // the description's own first
};

// A name the program puts into file names and a command line: nothing that could climb out of a
// folder or need quoting.
bool isPlainName(std::string_view name)
{
    // The name must not be empty, since front() reads its first character; text() has already
    // refused empty values. The ranges are ASCII, so the bytes of an accented or Arabic letter
    // fail. "my-book.2" passes, ".book" and "a..b" do not.
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '_' || c == '-' || c == '.';
                       }) &&
           name.front() != '.' && name.find("..") == std::string_view::npos;
}

std::string readDescription(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!in || ec)
        throw Error(file.string() + ": cannot be read");
    if (size > kMaxDescriptionSize)
        throw Error(file.string() + ": the description is larger than " + std::to_string(kMaxDescriptionSize >> 20) +
                    " MB");
    // One byte more than the limit, so that a file which grew after file_size() shows itself:
    // filling the whole buffer proves it too large without reading the rest.
    std::string text(kMaxDescriptionSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early and sets the stream's fail bit, so
    // gcount() and not the stream's state tells how much arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxDescriptionSize)  // it grew while being read
        throw Error(file.string() + ": the description is larger than " + std::to_string(kMaxDescriptionSize >> 20) +
                    " MB");
    return text;
}

toml::table parse(const std::filesystem::path& file)
{
    const std::string text = readDescription(file);
    // Works on the raw text, so it has to come before toml++ builds anything from it.
    checkNesting(text, file);
    try {
        return toml::parse(text, file.string());
    } catch (const toml::parse_error& e) {
        const auto& where = e.source();
        if (where.begin.line == 0)  // the file itself could not be read
            throw Error(file.string() + ": " + std::string(e.description()));
        throw Error(file.string() + ":" + std::to_string(where.begin.line) + ": " + std::string(e.description()));
    }
}

// [outside] folders = ["../shared", "/srv/texts"]: optional.
void readOutside(Reader& in, const toml::table& root)
{
    const toml::node* node = root.get("outside");
    if (node == nullptr)
        return;
    // The key is known to exist by now; table() is called to refuse an "outside" that is not a
    // table.
    const toml::table& t = in.table(root, 1, "outside");
    const toml::node* folders = t.get("folders");
    if (folders == nullptr)
        in.fail(lineOf(t), "missing key \"folders\"");
    const toml::array* list = folders->as_array();
    if (list == nullptr)
        in.fail(lineOf(*folders), "\"folders\" must be a list of strings");
    // An empty list is accepted and opens no further folder. A list with one bad folder stops the
    // whole load, because allow() fails on it.
    for (const toml::node& folder : *list)
        in.allow(in.text(folder, "a folder"));
}

// Beyond the plain-name rule, desktop_id needs a dot and may not end in one, while isPlainName()
// refuses a leading or doubled dot: "org.example.book" passes, "book" and "book." do not.
Program readProgram(const Reader& in, const toml::table& root)
{
    const toml::table& t = in.table(root, 1, "program");
    const int at = lineOf(t);
    // The initialisers run in the order written, so when several keys are missing the first one
    // listed here is reported.
    Program program{
        .name = in.text(t, at, "name"),
        .desktopId = in.text(t, at, "desktop_id"),
        .nameAr = in.text(t, at, "name_ar"),
        .nameEn = in.text(t, at, "name_en"),
        .commentAr = in.text(t, at, "comment_ar"),
        .commentEn = in.text(t, at, "comment_en"),
    };
    if (!isPlainName(program.name.value))
        in.fail(program.name.line, "\"name\" may hold only letters, digits, '-', '_' and inner dots");
    // Reverse-DNS: two or more dot-separated parts.
    if (!isPlainName(program.desktopId.value) || program.desktopId.value.find('.') == std::string::npos ||
        program.desktopId.value.back() == '.')
        in.fail(program.desktopId.line, "\"desktop_id\" must be a reverse-DNS name such as org.example.book");
    return program;
}

Book readBook(const Reader& in, const toml::table& root)
{
    const toml::table& t = in.table(root, 1, "book");
    const int at = lineOf(t);
    // title_en is looked for first because text() fails on a missing key.
    return {
        .title = in.text(t, at, "title"),
        .subtitle = in.text(t, at, "subtitle"),
        .author = in.text(t, at, "author"),
        .publisher = in.text(t, at, "publisher"),
        .titleEn = t.contains("title_en") ? in.text(t, at, "title_en") : Text{},
    };
}

std::vector<Section> readSections(const Reader& in, const toml::table& root)
{
    const toml::array& list = in.tables(root, "section");
    // The number is settled before any table is read, so a wrong count is reported ahead of faults
    // inside the tables.
    in.count(list, kSectionCount, kSectionCount, "[[section]] tables");
    std::vector<Section> sections;
    for (const toml::node& node : list) {
        const toml::table& t = *node.as_table();
        const int at = lineOf(t);
        sections.push_back({
            .line = at,
            .listTitle = in.text(t, at, "list_title"),
            .searchTitle = in.text(t, at, "search_title"),
            .source = in.file(t, at, "source"),
        });
    }
    return sections;
}

std::vector<Page> readPages(const Reader& in, const toml::table& root)
{
    const toml::array& list = in.tables(root, "page");
    in.count(list, 1, kMaxPageCount, "[[page]] tables");
    std::vector<Page> pages;
    for (const toml::node& node : list) {
        const toml::table& t = *node.as_table();
        pages.push_back({.line = lineOf(t), .file = in.file(t, lineOf(t), "file")});
    }
    return pages;
}

// pageCount has to be the number of pages already read. It goes into both bounds of count(), so
// one entry too few or too many is a fault.
Menu readMenu(const Reader& in, const toml::table& root, std::size_t pageCount)
{
    const toml::table& t = in.table(root, 1, "menu");
    Menu menu{.line = lineOf(t)};
    const toml::node* node = t.get("entries");
    if (node == nullptr)
        in.fail(menu.line, "missing key \"entries\"");
    const toml::array* list = node->as_array();
    if (list == nullptr)
        in.fail(lineOf(*node), "\"entries\" must be a list of strings");
    // The contents and the search, then one entry per page.
    in.count(*list, kFixedEntryCount + pageCount, kFixedEntryCount + pageCount,
             "entries (the contents, the search and one per page)");
    for (const toml::node& entry : *list)
        menu.entries.push_back(in.text(entry, "an entry"));
    return menu;
}

// The text at key when the table has it; absent, an empty Text.
Text optionalText(const Reader& in, const toml::table& t, int at, std::string_view key)
{
    return t.contains(key) ? in.text(t, at, key) : Text{};
}

void requireWebAddress(const Reader& in, const Text& url, std::string_view what)
{
    if (!url.value.empty() &&
        (!url.value.starts_with("https://") || url.value.find_first_of(" \t\"<>") != std::string::npos))
        in.fail(url.line, std::string(what) + " must be an https:// address");
}

// The key must be in the table: node is used without a null test, so callers ask t.contains(key)
// first.
const toml::array& arrayAt(const Reader& in, const toml::table& t, std::string_view key, std::string_view what)
{
    const toml::node* node = t.get(key);
    const toml::array* list = node->as_array();
    if (list == nullptr)
        in.fail(lineOf(*node), "\"" + std::string(key) + "\" must be a list of " + std::string(what));
    return *list;
}

// [package]: optional; maintainer, homepage, description_en, description_ar, keywords and
// screenshots = [{ image = "https://...", caption_en = "...", caption_ar = "..." }], each optional.
Package readPackage(const Reader& in, const toml::table& root)
{
    if (!root.contains("package"))
        return {};
    const toml::table& t = in.table(root, 1, "package");
    const int at = lineOf(t);
    Package package{
        .line = at,
        .maintainer = optionalText(in, t, at, "maintainer"),
        .summary = optionalText(in, t, at, "summary"),
        .homepage = optionalText(in, t, at, "homepage"),
        .descriptionEn = optionalText(in, t, at, "description_en"),
        .descriptionAr = optionalText(in, t, at, "description_ar"),
    };
    // Debian's Maintainer field: a name, then an address in angle brackets.
    const std::string& maintainer = package.maintainer.value;
    // An absent maintainer is empty and skips the test. A line break is refused because it would
    // end the field in a Debian control file.
    if (!maintainer.empty() &&
        (maintainer.find(" <") == std::string::npos || !maintainer.ends_with(">") ||
         maintainer.find('@') == std::string::npos || maintainer.find('\n') != std::string::npos))
        in.fail(package.maintainer.line, "\"maintainer\" must be a name and an address: \"Name <name@example.org>\"");
    requireWebAddress(in, package.homepage, "\"homepage\"");
    // Debian cuts the package list's one line at 80 columns.
    if (package.summary.value.size() > 240 || package.summary.value.find('\n') != std::string::npos)
        in.fail(package.summary.line, "\"summary\" must be one short line");
    if (t.contains("keywords")) {
        for (const toml::node& keyword : arrayAt(in, t, "keywords", "strings"))
            package.keywords.push_back(in.text(keyword, "a keyword"));
    }
    if (t.contains("screenshots")) {
        for (const toml::node& node : arrayAt(in, t, "screenshots", "{ image, caption_en, caption_ar } tables")) {
            const toml::table* shot = node.as_table();
            if (shot == nullptr)
                in.fail(lineOf(node), "a screenshot must be a { image, caption_en, caption_ar } table");
            // The three keys are required once a screenshot is listed, since in.text() reads them
            // and not optionalText(). The image is therefore never empty when requireWebAddress()
            // sees it.
            const Screenshot screenshot{
                .image = in.text(*shot, lineOf(node), "image"),
                .captionEn = in.text(*shot, lineOf(node), "caption_en"),
                .captionAr = in.text(*shot, lineOf(node), "caption_ar"),
            };
            requireWebAddress(in, screenshot.image, "a screenshot's \"image\"");
            package.screenshots.push_back(screenshot);
        }
    }
    return package;
}

}  // namespace

Description load(const std::filesystem::path& file)
{
    const toml::table root = parse(file);
    // Not const, because readOutside() adds folders to it; the later read functions take it as
    // const.
    Reader in(file);
    readOutside(in, root);
    Description d{.file = file};
    d.program = readProgram(in, root);
    d.book = readBook(in, root);
    d.sections = readSections(in, root);
    d.pages = readPages(in, root);
    d.menu = readMenu(in, root, d.pages.size());
    d.package = readPackage(in, root);
    return d;
}

}  // namespace bookdesc
