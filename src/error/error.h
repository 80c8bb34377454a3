// The one exception type of the program: its text is what the reader sees in the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace kitab {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot create file %s" style texts: the argument takes the place of the one %s.
std::string format(std::string_view pattern, std::string_view argument);

}  // namespace kitab
