#include "nesting.h"

#include <string>
#include <vector>

#include "bookdesc.h"

namespace bookdesc {

namespace {

// A light pass over the TOML text that tells keys from values and strings from the rest, which is
// all it takes to count how deep each key and value stands.
class NestingScan {
public:
    NestingScan(std::string_view text, const std::filesystem::path& file) : text_(text), file_(file) {}

    void run()
    {
        startLine();
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
                if (open_.empty())
                    startLine();
            } else if (c == '#') {
                skipComment();
            } else if (c == '"' || c == '\'') {
                skipString(c);
            } else if (mode_ == Mode::Header) {
                onHeader(c);
            } else if (mode_ == Mode::Key) {
                onKey(c);
            } else {
                onValue(c);
            }
        }
    }

private:
    enum class Mode { Header, Key, Value };
    struct Container {
        char close;
        int depth;  // of the values inside it
    };

    [[noreturn]] void fail(const std::string& cause) const
    {
        throw Error(file_.string() + ":" + std::to_string(line_) + ": " + cause);
    }

    void startLine()
    {
        std::size_t first = at_;
        while (first < text_.size() && (text_[first] == ' ' || text_[first] == '\t'))
            ++first;
        if (first < text_.size() && text_[first] == '[') {
            mode_ = Mode::Header;
            at_ = first + 1;
            if (at_ < text_.size() && text_[at_] == '[')
                ++at_;
            startKey(0);
        } else {
            mode_ = Mode::Key;
            startKey(tableDepth_);
        }
    }

    void startKey(int base)
    {
        keyBase_ = base;
        parts_ = 1;
        deepen(base + 1);
    }

    void deepen(int depth)
    {
        if (depth > kMaxNesting)
            fail("keys and values nested more than " + std::to_string(kMaxNesting) + " deep");
    }

    void countKey()
    {
        if (++keys_ > kMaxKeys)
            fail("more than " + std::to_string(kMaxKeys) + " keys");
    }

    void onHeader(char c)
    {
        ++at_;
        if (c == '.') {
            deepen(keyBase_ + ++parts_);
        } else if (c == ']') {
            countKey();
            tableDepth_ = parts_;
            mode_ = Mode::Value;  // nothing but the second bracket and a comment may follow
            headerEnded_ = true;
        }
    }

    void onKey(char c)
    {
        ++at_;
        if (c == '.') {
            deepen(keyBase_ + ++parts_);
        } else if (c == '=') {
            countKey();
            mode_ = Mode::Value;
            headerEnded_ = false;
            valueDepth_ = keyBase_ + parts_;
        } else if (c == '}' && !open_.empty() && open_.back().close == '}') {
            close();  // an empty inline table
        }
    }

    void onValue(char c)
    {
        ++at_;
        if (headerEnded_)
            return;
        if (c == '[' || c == '{') {
            const int depth = (open_.empty() || open_.back().close == '}' ? valueDepth_ : open_.back().depth) + 1;
            deepen(depth);
            open_.push_back({c == '[' ? ']' : '}', depth});
            if (c == '{') {
                mode_ = Mode::Key;
                startKey(depth);
            }
        } else if ((c == ']' || c == '}') && !open_.empty() && open_.back().close == c) {
            close();
        } else if (c == ',' && !open_.empty() && open_.back().close == '}') {
            mode_ = Mode::Key;
            startKey(open_.back().depth);
        }
    }

    void close()
    {
        open_.pop_back();
        mode_ = Mode::Value;
        if (!open_.empty() && open_.back().close == '}')
            valueDepth_ = open_.back().depth;
    }

    void skipComment()
    {
        while (at_ < text_.size() && text_[at_] != '\n')
            ++at_;
    }

    // A basic string ("...", """...""") knows backslash escapes; a literal one ('...') does not.
    // Only a multi-line string may hold a line end.
    void skipString(char quote)
    {
        const std::string three(3, quote);
        const bool multiLine = text_.substr(at_, 3) == three;
        at_ += multiLine ? 3 : 1;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\\' && quote == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
                    ++line_;
                at_ += 2;
            } else if (multiLine && text_.substr(at_, 3) == three) {
                at_ += 3;
                // Up to two quotes more belong to the string: """a""""" holds a"".
                for (int extra = 0; extra < 2 && at_ < text_.size() && text_[at_] == quote; ++extra)
                    ++at_;
                return;
            } else if (!multiLine && (c == quote || c == '\n')) {
                if (c == quote)
                    ++at_;
                return;
            } else {
                if (c == '\n')
                    ++line_;
                ++at_;
            }
        }
    }

    std::string_view text_;
    const std::filesystem::path& file_;
    std::size_t at_ = 0;
    int line_ = 1;
    Mode mode_ = Mode::Key;
    bool headerEnded_ = false;
    int tableDepth_ = 0;  // the parts of the last [table] header
    int keyBase_ = 0;     // the depth the key being read starts from
    int parts_ = 0;       // its dotted parts so far
    int valueDepth_ = 0;  // of the value after the last "="
    int keys_ = 0;
    std::vector<Container> open_;  // arrays and inline tables not closed yet
};

}  // namespace

void checkNesting(std::string_view text, const std::filesystem::path& file)
{
    NestingScan(text, file).run();
}

}  // namespace bookdesc
