// The one exception type of the program: its text is what the reader sees in the error box.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kitab {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit Error(std::string_view text) : std::runtime_error(std::string(text)) {}
};

// The texts of error/messages.h with their arguments: each %s of the pattern takes the next
// argument in order; an argument's own "%s" stays as it is, and a %s with no argument left too.
std::string formatList(std::string_view pattern, std::initializer_list<std::string_view> arguments);

template <typename... Arguments>
std::string format(std::string_view pattern, const Arguments&... arguments)
{
    return formatList(pattern, {std::string_view(arguments)...});
}

}  // namespace kitab
