// A translucent frame drawn over one drawn button, showing which one the keys would press. It
// lets every click through to the hot area beneath.
#pragma once

#include <QWidget>

namespace ui {

class Highlight : public QWidget {
    Q_OBJECT
public:
    explicit Highlight(QWidget* parent);

    // Frames that rectangle (in the parent's pixels) and shows.
    void frame(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
