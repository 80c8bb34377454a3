// A small book of the test's own, embedded like the real one: its sections given as paragraphs,
// written as RTF and stored as zlib streams, beside the real pictures and pages.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "content/catalogue.h"
#include "content/shape.h"

class FixtureBook {
public:
    using Sections = std::array<QStringList, content::kSectionCount>;
    explicit FixtureBook(const Sections& sections);

    const content::Catalogue& catalogue() const { return catalogue_; }

    // Puts bytes, stored as they are, in place of a resource; before any window is made over the
    // catalogue, since the windows keep a reference into it.
    void replace(const char* type, const char* name, std::string bytes);
    void remove(const char* type, const char* name);

    // The RTF a section is written as: one right-to-left paragraph per entry, characters as \u.
    static std::string rtf(const QStringList& paragraphs);
    // A section's bytes as the build stores them: a level 9 zlib stream.
    static std::string deflate(const std::string& text);

private:
    std::deque<std::string> storage_;
    std::vector<content::Resource> table_;
    content::Catalogue catalogue_{{}};
};
