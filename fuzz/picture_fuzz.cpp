// Decodes arbitrary bytes as a window picture. libjpeg's own error exits and its warnings about
// corrupt data must come back as kitab::Error; a picture that decodes is a real one.
#include <cstddef>
#include <cstdint>
#include <span>

#include <QImage>

#include "content/error.h"
#include "ui/picture.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr int kMaxSide = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QImage image;
    try {
        image = ui::decodeJpeg(std::span<const unsigned char>(data, size), "fuzz.jpg");
    } catch (const kitab::Error&) {
        return 0;
    }
    check(!image.isNull());
    check(image.width() <= kMaxSide && image.height() <= kMaxSide);
    return 0;
}
