// What the book check found wrong, each fault as "file:line: cause", in the order found.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bookcheck {

class Findings {
public:
    // line 0: the fault is the whole file's (a picture has no lines).
    void add(const std::filesystem::path& file, int line, std::string_view cause)
    {
        std::string message = file.lexically_normal().string();
        if (line > 0)
            message += ":" + std::to_string(line);
        messages_.push_back(message + ": " + std::string(cause));
    }
    // A message another tool wrote in the same form.
    void add(std::string message) { messages_.push_back(std::move(message)); }
    const std::vector<std::string>& messages() const { return messages_; }
    bool empty() const { return messages_.empty(); }

private:
    std::vector<std::string> messages_;
};

}  // namespace bookcheck
