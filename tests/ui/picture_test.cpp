#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "content/error.h"
#include "ui/picture.h"

namespace {

std::vector<unsigned char> readAsset(const char* name)
{
    std::ifstream in(std::string(KITAB_SOURCE_DIR) + "/assets/pictures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureDecoder, DecodesAShippedPictureAtItsSize)
{
    const std::vector<unsigned char> jpeg = readAsset("splash.jpg");
    ASSERT_FALSE(jpeg.empty());
    const QImage image = ui::decodeJpeg(jpeg, "splash");
    EXPECT_EQ(image.size(), QSize(550, 315));
    // Not a flat grey stand-in: the artwork has colour.
    EXPECT_NE(image.pixel(10, 10), image.pixel(275, 150));
}

struct Broken {
    const char* what;
    std::vector<unsigned char> bytes;
};

// A stray marker in the middle of the compressed data: libjpeg only warns, goes on and fills the
// rest with grey, and a picture like that must not be shown as if it were whole.
std::vector<unsigned char> withMarkerInTheScan(std::vector<unsigned char> jpeg)
{
    const unsigned char startOfScan[] = {0xFF, 0xDA};
    const auto scan = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfScan), std::end(startOfScan));
    const std::size_t middle = jpeg.size() / 2;
    EXPECT_LT(scan - jpeg.begin(), static_cast<std::ptrdiff_t>(middle)) << "the middle lies in the scan";
    jpeg[middle] = 0xFF;
    jpeg[middle + 1] = 0xD0;  // a restart marker, in a picture that has no restart interval
    return jpeg;
}

TEST(PictureDecoder, ABrokenPictureIsAnErrorNamingIt)
{
    std::vector<unsigned char> truncated = readAsset("book.jpg");
    ASSERT_GT(truncated.size(), 1000u);
    truncated.resize(truncated.size() / 2);
    std::vector<unsigned char> overwritten = readAsset("book.jpg");
    for (std::size_t i = overwritten.size() / 3; i < overwritten.size() / 3 + 64; ++i)
        overwritten[i] = 0xFF;
    const std::string text = "not a picture at all";
    const std::vector<Broken> cases = {
        {"truncated", truncated},
        {"header only", std::vector<unsigned char>(truncated.begin(), truncated.begin() + 300)},
        {"not a JPEG", {text.begin(), text.end()}},
        {"PNG", readAsset("icon.png")},
        {"empty", {}},
        {"overwritten with fill bytes", overwritten},
        {"a marker inside the compressed data", withMarkerInTheScan(readAsset("book.jpg"))},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ui::decodeJpeg(c.bytes, "book");
            ADD_FAILURE() << "decoded";
        } catch (const kitab::Error& e) {
            EXPECT_NE(std::string(e.what()).find("book"), std::string::npos);
        }
    }
}

}  // namespace
