#include "content/catalogue.h"

#include <algorithm>
#include <cctype>

#include "error/error.h"

namespace content {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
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
    throw kitab::Error(kitab::format("Resource %s not found", name));
}

bool Catalogue::contains(std::string_view type, std::string_view name) const
{
    return lookup(type, name) != nullptr;
}

}  // namespace content
