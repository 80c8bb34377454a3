// The icon the desktop shows, at each size it is installed at and as SVG: each file has its size,
// and all are one drawing, so a menu at any size shows the same book.
#include <string>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "layout/layout.h"

namespace {

QString asset(const char* file)
{
    return QString::fromUtf8(KITAB_SOURCE_DIR "/assets/pictures/") + QString::fromLatin1(file);
}

// Premultiplied, so pixels that are clear in both compare equal whatever colour they hide.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col])) + std::abs(qAlpha(p[col]) - qAlpha(q[col]));
    }
    return sum / (4.0 * x.width() * x.height());
}

QImage reduced(const QImage& image, int side)
{
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TEST(Icon, EverySizeIsTheSameDrawing)
{
    const int smallest = layout::icon.size.width();
    const QImage base(asset("icon.png"));
    ASSERT_EQ(base.size(), layout::icon.size);
    for (const int side : {64, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage icon(asset(("icon-" + std::to_string(side) + ".png").c_str()));
        ASSERT_EQ(icon.size(), QSize(side, side));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_LT(meanDifference(reduced(icon, smallest), base), 8.0);
    }
    // The measure tells the icon from an empty square.
    QImage clear(base.size(), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_GT(meanDifference(base, clear), 20.0);
}

TEST(Icon, TheScalableIconDrawsTheSameBook)
{
    QSvgRenderer svg(asset("icon.svg"));
    ASSERT_TRUE(svg.isValid());
    const int side = 256;
    QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    EXPECT_LT(meanDifference(drawn, QImage(asset("icon-256.png"))), 1.0);
}

}  // namespace
