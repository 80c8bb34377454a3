#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <QPainter>

#include "error/error.h"
#include "ui/picture.h"

namespace {

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> readAsset(const char* name)
{
    return readFile(std::string(KITAB_SOURCE_DIR) + "/assets/pictures/" + name);
}

// The four quadrants of the four-colour pictures: top left, top right, bottom left, bottom right.
const QRgb kQuadrants[] = {qRgb(0xc8, 0x1e, 0x1e), qRgb(0x1e, 0xb4, 0x3c), qRgb(0x28, 0x46, 0xc8),
                           qRgb(0xf0, 0xe6, 0xc8)};
constexpr int kQuadrantSide = 16;

// A 32 x 32 four-colour JPEG of the quadrants written by libjpeg as CMYK, with Adobe's marker
// and inverted inks as Adobe's tools write them, or without the marker and with plain inks.
std::vector<unsigned char> encodeCmyk(bool adobe)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = info.image_height = 2 * kQuadrantSide;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    info.write_Adobe_marker = adobe;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(4 * info.image_width);
    while (info.next_scanline < info.image_height) {
        for (JDIMENSION x = 0; x < info.image_width; ++x) {
            const QRgb rgb = kQuadrants[(info.next_scanline / kQuadrantSide) * 2 + x / kQuadrantSide];
            const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
            const int k = 255 - std::max({r, g, b});
            const auto ink = [k](int value) { return k == 255 ? 0 : (255 - value - k) * 255 / (255 - k); };
            const int inks[4] = {ink(r), ink(g), ink(b), k};
            for (int i = 0; i < 4; ++i)
                row[4 * x + i] = static_cast<JSAMPLE>(adobe ? 255 - inks[i] : inks[i]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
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

// Four-colour pictures are valid JPEGs, however their inks are stored.
TEST(PictureDecoder, DecodesFourColourPicturesToTheirColours)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"ImageMagick's CMYK (YCCK, inverted, Adobe marker)",
         readFile(std::string(KITAB_SOURCE_DIR) + "/tests/ui/fixtures/cmyk-adobe.jpg")},
        {"inverted CMYK with Adobe's marker", encodeCmyk(true)},
        {"plain CMYK without a marker", encodeCmyk(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        const QImage image = ui::decodeJpeg(c.bytes, "cmyk");
        ASSERT_EQ(image.size(), QSize(2 * kQuadrantSide, 2 * kQuadrantSide));
        for (int q = 0; q < 4; ++q) {
            const QRgb found =
                image.pixel((q % 2) * kQuadrantSide + kQuadrantSide / 2, (q / 2) * kQuadrantSide + kQuadrantSide / 2);
            EXPECT_NEAR(qRed(found), qRed(kQuadrants[q]), 8) << q;
            EXPECT_NEAR(qGreen(found), qGreen(kQuadrants[q]), 8) << q;
            EXPECT_NEAR(qBlue(found), qBlue(kQuadrants[q]), 8) << q;
        }
    }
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
    std::vector<unsigned char> truncatedCmyk = encodeCmyk(true);
    truncatedCmyk.resize(truncatedCmyk.size() * 3 / 4);
    const std::vector<Broken> cases = {
        {"truncated", truncated},
        {"truncated four-colour", truncatedCmyk},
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

// What the picture control puts on a screen of the given device pixel ratio, in device pixels.
QImage shownAt(ui::Picture& picture, qreal ratio)
{
    QImage screen((QSizeF(picture.size()) * ratio).toSize(), QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    screen.fill(Qt::magenta);
    picture.render(&screen);
    screen.setDevicePixelRatio(1);
    return screen;
}

// The largest difference of any channel of any pixel; the images must have one size.
int largestDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < std::min(x.width(), y.width()); ++col)
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])), std::abs(qBlue(p[col]) - qBlue(q[col]))});
    }
    return largest;
}

class DensePicture : public testing::Test {
protected:
    void SetUp() override
    {
        picture.setImage(natural);
        picture.setSharpImage(sharpJpeg, "search@2x");
    }

    const std::vector<unsigned char> sharpJpeg = readAsset("search@2x.jpg");
    const QImage natural = ui::decodeJpeg(readAsset("search.jpg"), "search");
    const QImage sharp = ui::decodeJpeg(sharpJpeg, "search@2x");
    ui::Picture picture{nullptr};
};

TEST_F(DensePicture, EachRatioShowsThePictureMadeForIt)
{
    ASSERT_EQ(sharp.size(), natural.size() * 2);
    EXPECT_EQ(shownAt(picture, 1), natural.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(shownAt(picture, 2), sharp.convertToFormat(QImage::Format_RGB32));
    // Between the two the sharp picture is resampled to the screen's pixels, smoothly: close to
    // it everywhere, where the natural one stretched half as much again is not.
    const QSize pixels = natural.size() * 1.5;
    const QImage shown = shownAt(picture, 1.5);
    EXPECT_LE(largestDifference(shown, sharp.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 2);
    EXPECT_GT(largestDifference(shown, natural.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 40);
}

TEST_F(DensePicture, ADenseScreenWithoutAUsableSharpPictureShowsTheNaturalOneResampled)
{
    std::vector<unsigned char> truncated = sharpJpeg;
    truncated.resize(truncated.size() / 2);
    const std::vector<unsigned char> otherSize = readAsset("splash@2x.jpg");
    const struct {
        const char* what;
        std::span<const unsigned char> jpeg;
    } cases[] = {{"none", {}}, {"damaged", truncated}, {"not twice the size", otherSize}};
    const QImage stretched = natural.scaled(natural.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picture.setSharpImage(c.jpeg, "search@2x");
        EXPECT_EQ(shownAt(picture, 2), stretched);
        EXPECT_EQ(shownAt(picture, 1), natural.convertToFormat(QImage::Format_RGB32));
    }
}

// The page window's picture fills the window whatever the picture's own size.
TEST_F(DensePicture, AStretchedPictureFillsItsControlAtEveryRatio)
{
    picture.setStretched(true);
    picture.resize(natural.size() / 2);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage shown = shownAt(picture, ratio);
        EXPECT_EQ(shown.size(), (QSizeF(natural.size() / 2) * ratio).toSize());
        EXPECT_LE(largestDifference(shown, (ratio > 1 ? sharp : natural)
                                               .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  2);
    }
}

}  // namespace
