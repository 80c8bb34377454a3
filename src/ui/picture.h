// Window pictures: baseline JPEG decoded with libjpeg, and the picture control that shows one.
#pragma once

#include <span>
#include <string_view>

#include <QImage>
#include <QWidget>

namespace ui {

// Throws kitab::Error naming the picture when the bytes are not a complete, readable JPEG.
QImage decodeJpeg(std::span<const unsigned char> bytes, std::string_view name);

// `Image1` of every window: draws its picture at (0, 0), natural size or stretched, and takes clicks.
class Picture : public QWidget {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent);

    void setImage(QImage image);
    void setStretched(bool stretched);
    const QImage& image() const { return image_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    bool stretched_ = false;
};

}  // namespace ui
