#include "surface.h"

#include "palette.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <random>
#include <vector>

namespace surface {
namespace {

// A grey noise field, coarse cells smoothly enlarged, so blotches of the given scale appear.
QImage noiseField(QSize size, int cell, std::mt19937& random)
{
    const QSize cells(size.width() / cell + 2, size.height() / cell + 2);
    QImage small(cells, QImage::Format_RGB32);
    std::uniform_int_distribution<int> grey(0, 255);
    for (int y = 0; y < small.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const int v = grey(random);
            line[x] = qRgb(v, v, v);
        }
    }
    return small.scaled(cells * cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .copy(QRect(QPoint(cell / 2, cell / 2), size))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void addGrain(QImage& image, int amplitude, std::mt19937& random)
{
    std::uniform_int_distribution<int> delta(-amplitude, amplitude);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = delta(random);
            const QRgb c = line[x];
            line[x] = qRgba(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                            std::clamp(qBlue(c) + d, 0, 255), qAlpha(c));
        }
    }
}

// Moving-window average along one row or column of an alpha plane; outside counts as clear.
void boxPass(const std::vector<int>& src, std::vector<int>& dst, int start, int count, int stride, int radius)
{
    int sum = 0;
    const int window = 2 * radius + 1;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += src[start + i * stride];
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        if (entering < count)
            sum += src[start + entering * stride];
        if (leaving >= 0)
            sum -= src[start + leaving * stride];
        dst[start + i * stride] = sum / window;
    }
}

// Three box passes each way come close enough to a Gaussian for a shadow.
void blurAlpha(QImage& mask, int radius)
{
    const int w = mask.width();
    const int h = mask.height();
    std::vector<int> a(std::size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[std::size_t(y) * w + x] = qAlpha(line[x]);
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxPass(a, b, y * w, w, 1, radius);
        for (int x = 0; x < w; ++x)
            boxPass(b, a, x, h, w, radius);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, a[std::size_t(y) * w + x]);
    }
}

}  // namespace

QImage leather(QSize size, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);

    // Lit from the upper middle, falling off to the corners like a cover under a lamp.
    const QPointF centre(size.width() * 0.5, size.height() * 0.38);
    QRadialGradient light(centre, std::max(size.width(), size.height()) * 0.75);
    light.setColorAt(0.0, palette::leatherTeal.lighter(118));
    light.setColorAt(0.55, palette::leather);
    light.setColorAt(1.0, palette::leather.darker(190));
    p.fillRect(image.rect(), light);

    struct Layer {
        int cell;
        qreal opacity;
    };
    for (const Layer layer : {Layer{48, 0.55}, Layer{14, 0.40}, Layer{3, 0.30}}) {
        p.setOpacity(layer.opacity);
        p.setCompositionMode(QPainter::CompositionMode_SoftLight);
        p.drawImage(0, 0, noiseField(size, layer.cell, random));
    }
    p.end();
    addGrain(image, 5, random);
    return image;
}

void dropShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius, qreal opacity)
{
    const int margin = 3 * blurRadius + 2;
    const QRect area = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.translate(-area.topLeft());
        m.fillPath(shape, Qt::black);
    }
    blurAlpha(mask, blurRadius);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft() + offset, mask);
    painter.restore();
}

void windowEdge(QPainter& painter, QSize size)
{
    const QRectF outer(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::groove, 1));
    painter.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    painter.setPen(palette::goldPen(outer, 1));
    painter.drawRect(QRect(1, 1, size.width() - 3, size.height() - 3));
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1));
    painter.drawRect(QRect(2, 2, size.width() - 5, size.height() - 5));
    painter.restore();
}

}  // namespace surface
