// The book description: everything that belongs to one book rather than to the program (its
// identity, its titles, the main menu's captions, where its sections and pages come from), read
// from one TOML file. Every value keeps the line it stands on, so a check can cite it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/shape.h"

namespace bookdesc {

// The book's shape (content/shape.h) as the sizes of the description's lists.
inline constexpr std::size_t kSectionCount = content::kSectionCount;
inline constexpr std::size_t kFixedEntryCount = content::kFixedEntryCount;
inline constexpr std::size_t kMaxPageCount = content::kMaxPageCount;

// A bad description: the text names the file, the line and the cause.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A string value (UTF-8) and the line it stands on (1-based).
struct Text {
    std::string value;
    int line = 0;
};

// A file named in the description, resolved against the description's own folder.
struct File {
    std::filesystem::path path;
    int line = 0;
};

struct Program {
    Text name;       // the command and file name, which also captions the error boxes
    Text desktopId;  // reverse-DNS desktop identity
    Text nameAr;     // the desktop entry's and software centre's names
    Text nameEn;
    Text commentAr;  // the desktop entry's one-line descriptions
    Text commentEn;
};

struct Book {
    Text title;
    Text subtitle;
    Text author;
    Text publisher;
    Text titleEn;  // optional (empty, line 0, when absent): the title the English help names
};

// One screenshot the software centre shows: where it is on the web, and what it shows.
struct Screenshot {
    Text image;  // an https URL
    Text captionEn;
    Text captionAr;
};

// What the package, its manual page and the software centre say of the book, beside the
// program's names and comments. Optional as a whole and key by key: what is absent is left out.
struct Package {
    int line = 0;        // the [package] header; 0 when there is none
    Text maintainer;     // "Name <address>", the package's Maintainer
    Text summary;        // the package's one line, under 80 characters; else comment_en
    Text homepage;       // an https URL
    Text descriptionEn;  // paragraphs, a blank line between two
    Text descriptionAr;
    std::vector<Text> keywords;  // for the software centre's search, in any language
    std::vector<Screenshot> screenshots;
};

struct Section {
    int line = 0;      // the [[section]] header
    Text listTitle;    // as the book window's list shows it
    Text searchTitle;  // as a search result line names it
    File source;
};

struct Page {
    int line = 0;  // the [[page]] header
    File file;
};

struct Menu {
    int line = 0;               // the [menu] header
    std::vector<Text> entries;  // kFixedEntryCount + one per page, top to bottom
};

struct Description {
    std::filesystem::path file;  // the description itself
    Program program;
    Book book;
    std::vector<Section> sections;  // exactly kSectionCount
    Menu menu;
    std::vector<Page> pages;  // 1 to kMaxPageCount
    Package package;
};

// Reads and checks a description; throws Error on a syntax error, a missing or ill-typed key,
// an empty value, or a wrong count of sections, pages or entries.
Description load(const std::filesystem::path& file);

}  // namespace bookdesc
