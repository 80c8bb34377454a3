/*
 * Runs the book's titles and names, both titles of each section and each menu caption through
 * outsideCodePage1256, and files every cause it returns as a finding at the line where the text
 * stands in the description. checkTexts picks the texts and their labels; checkText converts from
 * UTF-8 and reports.
 */
#include "checks.h"

#include <QString>

#include "codepage1256.h"

namespace bookcheck {

namespace {

void checkText(const std::filesystem::path& file, const bookdesc::Text& text, std::string_view what, Findings& findings)
{
    // One text can give several findings, all at the same line; an empty result adds none.
    for (const std::string& cause : outsideCodePage1256(QString::fromStdString(text.value), what))
        findings.add(file, text.line, cause);
}

}  // namespace

void checkTexts(const bookdesc::Description& description, Findings& findings)
{
    const std::filesystem::path& file = description.file;
    checkText(file, description.book.title, "the book's title", findings);
    checkText(file, description.book.subtitle, "the book's subtitle", findings);
    checkText(file, description.book.author, "the author's name", findings);
    checkText(file, description.book.publisher, "the publisher's name", findings);
    for (const bookdesc::Section& section : description.sections) {
        checkText(file, section.listTitle, "the list title", findings);
        checkText(file, section.searchTitle, "the search title", findings);
    }
    for (const bookdesc::Text& entry : description.menu.entries)
        checkText(file, entry, "the entry caption", findings);
}

}  // namespace bookcheck
