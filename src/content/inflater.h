// zlib's streaming inflate over an in-memory zlib stream, read in chunks like a file.
#pragma once

#include <cstddef>
#include <span>

#include <zlib.h>

namespace content {

class Inflater {
public:
    explicit Inflater(std::span<const unsigned char> compressed);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills up to buffer.size() bytes; 0 only at the end of the stream. Damaged or truncated data
    // throws kitab::Error with zlib's message.
    std::size_t read(std::span<unsigned char> buffer);

private:
    z_stream stream_{};
    bool finished_ = false;
};

}  // namespace content
