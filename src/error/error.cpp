/*
 * Fills message patterns from left to right, consuming the pattern so that text already appended
 * is never searched again.
 */
#include "error/error.h"

namespace kitab {

std::string formatList(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    const std::string_view* next = arguments.begin();
    while (true) {
        // With "%s: %s" and the one argument "a", the second pass finds no argument left and the
        // result is "a: %s".
        const std::size_t at = next == arguments.end() ? std::string_view::npos : pattern.find("%s");
        if (at == std::string_view::npos)
            break;
        text.append(pattern.substr(0, at)).append(*next++);
        pattern.remove_prefix(at + 2);
    }
    return text.append(pattern);
}

}  // namespace kitab
