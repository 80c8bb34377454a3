// Inflates arbitrary bytes as a section is unpacked, 4096 bytes a read. A damaged stream must end
// in kitab::Error, never in a sanitizer report or a loop; a stream that reads through must give
// exactly what zlib gives in one go, and the end, once reached, stays the end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <zlib.h>

#include "content/inflater.h"
#include "error/error.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Digest {
    std::size_t length = 0;
    uLong crc = crc32(0, Z_NULL, 0);

    void add(const unsigned char* data, std::size_t size)
    {
        length += size;
        crc = crc32(crc, data, static_cast<uInt>(size));
    }
    bool operator==(const Digest&) const = default;
};

// What the program unpacks: nothing when the stream is damaged.
std::optional<Digest> inflateInReads(std::span<const unsigned char> compressed)
{
    Digest digest;
    try {
        content::Inflater inflater(compressed);
        std::array<unsigned char, 4096> buffer;
        while (const std::size_t count = inflater.read(buffer)) {
            check(count <= buffer.size());
            digest.add(buffer.data(), count);
        }
        check(inflater.read(buffer) == 0);
    } catch (const kitab::Error&) {
        return std::nullopt;
    }
    return digest;
}

// zlib on its own, the whole input given at once and the output taken as it comes.
std::optional<Digest> inflateAtOnce(std::span<const unsigned char> compressed)
{
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    Digest digest;
    std::array<unsigned char, 65536> buffer;
    int code = Z_OK;
    do {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        code = inflate(&stream, Z_FINISH);
        digest.add(buffer.data(), buffer.size() - stream.avail_out);
    } while (code == Z_OK || (code == Z_BUF_ERROR && stream.avail_out == 0));
    inflateEnd(&stream);
    if (code != Z_STREAM_END)
        return std::nullopt;
    return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> compressed(data, size);
    check(inflateInReads(compressed) == inflateAtOnce(compressed));
    return 0;
}
