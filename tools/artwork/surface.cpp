#include "surface.h"

#include "palette.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace surface {
namespace {

// A grey noise field, coarse cells smoothly enlarged, so blotches of the given scale appear. The
// cells do not depend on the scale, so a finer picture draws the same blotches, only smoother.
QImage noiseField(QSize size, int cell, qreal scale, std::mt19937& random)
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
    const int offset = qRound(cell / 2 * scale);
    QImage field = small.scaled(cells * cell * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .copy(QRect(QPoint(offset, offset), size * scale))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    field.setDevicePixelRatio(scale);
    return field;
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

QImage leather(QSize size, unsigned seed, qreal scale)
{
    std::mt19937 random(seed);
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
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
        p.drawImage(0, 0, noiseField(size, layer.cell, scale, random));
    }
    p.end();
    addGrain(image, 5, random);
    return image;
}

qreal pixelsPerUnit(const QPainter& painter)
{
    const QTransform& t = painter.deviceTransform();
    // Bands are drawn turned a quarter, where the scale sits off the diagonal.
    return std::hypot(t.m11(), t.m12());
}

void dropShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius, qreal opacity)
{
    const int margin = 3 * blurRadius + 2;
    const QRect area = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    // The mask is a raster: drawn as fine as the painter's pixels, or a finer picture would get
    // the coarse shadow of a small one.
    const qreal scale = pixelsPerUnit(painter);
    QImage mask((QSizeF(area.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(scale);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.translate(-area.topLeft());
        m.fillPath(shape, Qt::black);
    }
    blurAlpha(mask, qRound(blurRadius * scale));
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft() + offset, mask);
    painter.restore();
}

void windowEdge(QPainter& painter, QSize size)
{
    // Each line a ring one unit wide, filled rather than stroked, so at any scale it covers
    // whole pixels where a stroke's width would be split round its centre.
    const QRectF outer(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const auto ring = [&](int inset, const QBrush& brush) {
        const QRect r = QRect(QPoint(0, 0), size).adjusted(inset, inset, -inset, -inset);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), brush);
        painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), brush);
        painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), brush);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    ring(0, palette::groove);
    ring(1, palette::gold(outer));
    ring(2, QColor(0, 0, 0, 110));
    painter.restore();
}

}  // namespace surface
