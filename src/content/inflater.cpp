/*
 * Decompresses an in-memory zlib stream piece by piece, each read resuming where the last stopped,
 * and turns zlib's failures into kitab::Error. The input is not copied, so it must outlive the
 * object.
 */
#include "content/inflater.h"

#include <string>

#include "error/error.h"
#include "error/messages.h"

namespace content {

namespace {

[[noreturn]] void fail(const z_stream& stream, int code)
{
    // zlib may leave msg null; zError then supplies the general text for the code.
    throw kitab::Error(kitab::format(kitab::message::kDamagedSection, stream.msg ? stream.msg : zError(code)));
}

}  // namespace

Inflater::Inflater(std::span<const unsigned char> compressed)
{
    // zlib only reads through next_in; the cast is how its C interface takes const input.
    stream_.next_in = const_cast<Bytef*>(compressed.data());
    stream_.avail_in = static_cast<uInt>(compressed.size());
    if (const int code = inflateInit(&stream_); code != Z_OK)
        fail(stream_, code);
}

Inflater::~Inflater()
{
    inflateEnd(&stream_);
}

std::size_t Inflater::read(std::span<unsigned char> buffer)
{
    // An empty buffer also gives 0, so a caller looping until 0 needs a non-empty one.
    if (finished_ || buffer.empty())
        return 0;
    stream_.next_out = buffer.data();
    stream_.avail_out = static_cast<uInt>(buffer.size());
    while (stream_.avail_out != 0) {
        const int code = inflate(&stream_, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            finished_ = true;
            break;
        }
        if (code == Z_BUF_ERROR && stream_.avail_in == 0)
            fail(stream_, Z_DATA_ERROR);  // the stream stops before its end
        if (code != Z_OK)
            fail(stream_, code == Z_NEED_DICT ? Z_DATA_ERROR : code);
    }
    // With 10 bytes left and a 16-byte buffer, avail_out ends at 6: this read returns 10, the next
    // 0.
    return buffer.size() - stream_.avail_out;
}

}  // namespace content
