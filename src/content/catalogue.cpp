#include "content/catalogue.h"

#include <algorithm>
#include <string>

#include "error/error.h"
#include "error/messages.h"

namespace content {

namespace {

// Resource names are ASCII. The C library's tolower follows the user's locale, and in Turkish
// 'I' does not fold to 'i', so "main" would not find "MAIN".
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace

const Resource* Catalogue::lookup(std::string_view type, std::string_view name) const
{
    const auto it = std::ranges::find_if(resources_, [&](const Resource& r) {
        return sameIgnoringCase(r.type, type) && sameIgnoringCase(r.name, name);
    });
    return it == resources_.end() ? nullptr : &*it;
}

const Resource& Catalogue::find(std::string_view type, std::string_view name) const
{
    if (const Resource* r = lookup(type, name))
        return *r;
    throw kitab::Error(kitab::format(kitab::message::kResourceNotFound, name));
}

bool Catalogue::contains(std::string_view type, std::string_view name) const
{
    return lookup(type, name) != nullptr;
}

std::span<const unsigned char> Catalogue::sharpPicture(std::string_view name) const
{
    const Resource* r = lookup("jpg", std::string(name) + "@2x");
    return r ? r->bytes() : std::span<const unsigned char>();
}

}  // namespace content
