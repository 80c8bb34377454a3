// The resources the build embeds in the program: a table of (type, name, bytes).
#pragma once

#include <cstddef>
#include <span>

namespace content {

struct Resource {
    const char* type;  // upper case as embedded, e.g. "RTF", "HTM", "JPG"
    const char* name;  // upper case, e.g. "TRIAL1"
    const unsigned char* data;
    std::size_t size;

    std::span<const unsigned char> bytes() const { return {data, size}; }
};

// Defined by the generated table that the build compiles into the program.
std::span<const Resource> embeddedResources();

}  // namespace content
