/*
 * Builds a small book in memory: each section's paragraphs become RTF, are compressed, and enter a
 * resource table in place of the embedded RTF entries. The table points at names and bytes held in
 * a deque beside it, and whatever changes the table then makes the catalogue anew from it.
 */
#include "fixture_book.h"

#include <cstring>

#include <zlib.h>

#include "content/resources.h"

std::string FixtureBook::deflate(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    // compress2 took size as the room available and set it to the length written, so the unused
    // tail is cut off here.
    out.resize(size);
    return out;
}

std::string FixtureBook::rtf(const QStringList& paragraphs)
{
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1256\\deff0\\deflang1025{\\fonttbl{\\f0\\fnil\\fcharset178 Simplified Arabic;}}"
        "\\uc0\\pard\\rtlpar\\qj\\f0\\fs24 ";
    for (const QString& paragraph : paragraphs) {
        for (const QChar c : paragraph) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += static_cast<char>(u);
            } else if (u < 0x80) {
                out += static_cast<char>(u);
            } else {
                out += "\\u" + std::to_string(static_cast<int16_t>(u)) + ' ';
            }
        }
        out += "\\par\n";
    }
    out += "}";
    return out;
}

FixtureBook::FixtureBook(const Sections& sections)
{
    for (const content::Resource& r : content::embeddedResources()) {
        if (std::strcmp(r.type, "RTF") != 0)
            table_.push_back(r);
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Growing a deque at its end leaves earlier strings where they are, so the pointers put in
        // the table stay good.
        const std::string& name = storage_.emplace_back("TRIAL" + std::to_string(i + 1));
        const std::string& z = storage_.emplace_back(deflate(rtf(sections[i])));
        table_.push_back({"RTF", name.c_str(), reinterpret_cast<const unsigned char*>(z.data()), z.size()});
    }
    catalogue_ = content::Catalogue(table_);
}

void FixtureBook::remove(const char* type, const char* name)
{
    std::erase_if(table_, [&](const content::Resource& r) {
        return std::strcmp(r.type, type) == 0 && std::strcmp(r.name, name) == 0;
    });
    catalogue_ = content::Catalogue(table_);
}

// Only the bytes are stored; type and name are kept as pointers and must outlive the book.
void FixtureBook::replace(const char* type, const char* name, std::string bytes)
{
    remove(type, name);
    const std::string& stored = storage_.emplace_back(std::move(bytes));
    table_.push_back({type, name, reinterpret_cast<const unsigned char*>(stored.data()), stored.size()});
    catalogue_ = content::Catalogue(table_);
}
