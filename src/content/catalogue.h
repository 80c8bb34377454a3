// Looks up embedded resources by type and name, ignoring case as the program asks in lower case.
#pragma once

#include <span>
#include <string_view>

#include "content/resources.h"

namespace content {

class Catalogue {
public:
    explicit Catalogue(std::span<const Resource> resources) : resources_(resources) {}

    // Throws kitab::Error "Resource %s not found" with the name asked for.
    const Resource& find(std::string_view type, std::string_view name) const;
    bool contains(std::string_view type, std::string_view name) const;
    // The JPEG of a window picture painted at twice its size for dense screens, embedded as
    // "NAME@2x"; empty where the program carries none.
    std::span<const unsigned char> sharpPicture(std::string_view name) const;

private:
    const Resource* lookup(std::string_view type, std::string_view name) const;

    std::span<const Resource> resources_;
};

}  // namespace content
