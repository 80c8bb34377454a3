#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "error/error.h"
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

TEST(PictureDecoder, ABrokenPictureIsAnErrorNamingIt)
{
    std::vector<unsigned char> truncated = readAsset("book.jpg");
    ASSERT_GT(truncated.size(), 1000u);
    truncated.resize(truncated.size() / 2);
    std::vector<unsigned char> corrupt = readAsset("book.jpg");
    for (std::size_t i = corrupt.size() / 3; i < corrupt.size() / 3 + 64; ++i)
        corrupt[i] = 0xFF;
    const std::string text = "not a picture at all";
    const std::vector<Broken> cases = {
        {"truncated", truncated},
        {"header only", std::vector<unsigned char>(truncated.begin(), truncated.begin() + 300)},
        {"not a JPEG", {text.begin(), text.end()}},
        {"PNG", readAsset("icon.png")},
        {"empty", {}},
        {"corrupt entropy data", corrupt},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ui::decodeJpeg(c.bytes, "book");
            // Corruption inside the entropy data can decode to noise; everything else must fail.
            EXPECT_STREQ(c.what, "corrupt entropy data");
        } catch (const kitab::Error& e) {
            EXPECT_NE(std::string(e.what()).find("book"), std::string::npos);
        }
    }
}

}  // namespace
