// A single-selection list whose click is a mouse click on an item or a change of the selection
// made from the keyboard; selecting from code raises nothing. Only the left button selects, and a
// press below the last item leaves the selection as it was.
#pragma once

#include <QListWidget>

namespace ui {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const QRect& rect, int itemHeight);

    // The selected row, or -1 when nothing is selected.
    int itemIndex() const;
    // Selects a row (-1 or out of range: nothing) without raising clicked().
    void setItemIndex(int row);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressedOnItem_ = false;  // the left button went down on an item
};

}  // namespace ui
