/*
 * Holds the book's words in one function-local static, empty until read() fills it; words() throws
 * std::logic_error before that.
 */
#include "book.h"

#include "bookdesc/bookdesc.h"

#include <optional>
#include <stdexcept>

namespace book {

namespace {

std::optional<Words>& current()
{
    static std::optional<Words> words;
    return words;
}

QString text(const bookdesc::Text& text)
{
    return QString::fromStdString(text.value);
}

}  // namespace

void read(const std::filesystem::path& description)
{
    const bookdesc::Description d = bookdesc::load(description);
    Words words{text(d.book.title), text(d.book.subtitle), text(d.book.author), text(d.book.publisher), {}};
    for (const bookdesc::Text& entry : d.menu.entries)
        words.entries.append(text(entry));
    // Assigned last, so a failed load keeps earlier words. Another successful read changes the
    // contents behind references words() has already returned.
    current() = std::move(words);
}

const Words& words()
{
    if (!current())
        throw std::logic_error("the book's words are asked before its description is read");
    return *current();
}

}  // namespace book
