#include "checks.h"

#include <span>
#include <string>

#include "error/error.h"
#include "text/readfile.h"
#include "ui/picture.h"

namespace bookcheck {

namespace {

// The frame type a JPEG's start-of-frame marker gives: 0xC0 is baseline, the others are the
// extended, progressive, lossless and arithmetic kinds. 0 when no frame marker comes.
int frameMarker(std::string_view jpeg)
{
    // Plain char may be signed, which would make 0xFF compare as -1 and no marker would ever
    // match.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[at]); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return 0;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        // 0xC4, 0xC8 and 0xCC lie inside the range but mark Huffman tables, a reserved extension
        // and arithmetic conditioning, not frames.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return marker;
        if (marker == 0xDA || marker == 0xD9)
            return 0;
        // The length is big-endian and counts its own two bytes but not the marker's: 00 10 gives
        // 16, so at moves from 2 to 20.
        at += 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
    }
    return 0;
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

void checkPicture(const std::filesystem::path& file, QSize size, std::string_view which, Findings& findings)
{
    std::string bytes;
    try {
        bytes = text::readDocument(file);
    } catch (const kitab::Error& error) {
        findings.add(file, 0, std::string("the picture cannot be read: ") + error.what());
        return;
    }
    const int frame = frameMarker(bytes);
    if (frame == 0) {
        findings.add(file, 0, "the picture is not a JPEG");
        return;
    }
    if (frame != 0xC0) {
        const bool progressive = frame == 0xC2 || frame == 0xC6 || frame == 0xCA || frame == 0xCE;
        findings.add(file, 0,
                     std::string("the picture is ") + (progressive ? "a progressive" : "a non-baseline") +
                         " JPEG; the program's pictures must be baseline JPEG");
        return;
    }
    QImage image;
    try {
        const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        image = ui::decodeJpeg(data, file.filename().string());
    } catch (const kitab::Error& error) {
        findings.add(file, 0, error.what());
        return;
    }
    if (image.size() != size)
        findings.add(file, 0,
                     "the picture is " + sizeText(image.width(), image.height()) + "; " + std::string(which) + " is " +
                         sizeText(size.width(), size.height()));
}

}  // namespace bookcheck
