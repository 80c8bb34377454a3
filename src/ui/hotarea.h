// A transparent, focusless rectangle over a drawn button: it takes clicks and turns the owning
// window's pointer into the hand while the mouse is over it.
#pragma once

#include <functional>

#include <QWidget>

namespace ui {

class HotArea : public QWidget {
    Q_OBJECT
public:
    // caption: the text drawn under the area, its accessible name for screen readers.
    HotArea(QWidget* parent, const QRect& rect, const QString& caption);

    void onClick(std::function<void()> action) { click_ = std::move(action); }
    void onMouseMove(std::function<void()> handler) { mouseMove_ = std::move(handler); }
    void onMouseLeave(std::function<void()> handler) { mouseLeave_ = std::move(handler); }

    // Calls the click action as a click would (through the guard).
    void click();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> click_;
    std::function<void()> mouseMove_;
    std::function<void()> mouseLeave_;
};

// The standard pointer handlers every window binds to its hot areas.
void pointerOver(QWidget* window);
void pointerLeft(QWidget* window);

}  // namespace ui
