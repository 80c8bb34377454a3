// A transparent, focusless rectangle over a drawn button: it takes clicks and turns the owning
// window's pointer into the hand while the mouse is over it.
#pragma once

#include <QWidget>

namespace ui {

class HotArea : public QWidget {
    Q_OBJECT
public:
    // caption: the text drawn under the area, its accessible name for screen readers.
    HotArea(QWidget* parent, const QRect& rect, QStringView caption);

    // Raises clicked() as a click of the mouse on the area does.
    void click();

signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace ui
