// Window pictures: baseline JPEG decoded with libjpeg, and the picture control that shows one.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <QImage>
#include <QWidget>

namespace ui {

// Throws kitab::Error naming the picture when the bytes are not a complete, readable JPEG.
QImage decodeJpeg(std::span<const unsigned char> bytes, std::string_view name);

// `Image1` of every window: draws its picture at (0, 0), natural size or stretched, and takes clicks.
// On a screen of more than one device pixel per unit it draws the picture's sharp version, painted
// at twice the size, where it has one; at ratios other than 1 and 2 the picture is smoothly
// resampled to the screen's pixels once, not stretched on every paint.
class Picture : public QWidget {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent);

    void setImage(QImage image);
    // The sharp version's JPEG bytes, which must outlive the picture; decoded the first time a
    // dense screen shows it. One that is damaged or not twice the size is passed over for the
    // natural picture, resampled.
    void setSharpImage(std::span<const unsigned char> jpeg, std::string_view name);
    void setStretched(bool stretched);
    const QImage& image() const { return image_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& sourceFor(qreal ratio);
    const QImage& shownAt(qreal ratio, QSize target);

    QImage image_;
    std::span<const unsigned char> sharpJpeg_;
    std::string sharpName_;
    QImage sharp_;
    bool sharpDecoded_ = false;
    QImage resampled_;  // the last source resampled to a screen's pixels
    const QImage* resampledFrom_ = nullptr;
    bool stretched_ = false;
};

}  // namespace ui
