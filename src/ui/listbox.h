// A single-selection list whose click is a mouse click on an item, a change of the selection
// made from the keyboard, or Home or End; selecting from code raises nothing. Only the left button selects, and a
// press below the last item leaves the selection as it was.
#pragma once

#include <QListView>
#include <QStringListModel>

#include <functional>

namespace ui {

// What a screen reader reads of a line, where the line's own text does not tell enough.
struct LineDescription {
    QString name;
    QString description;
};

// Plain lines, with a screen reader's name and description of each given by a function, asked
// only when a screen reader asks.
class DescribedLines : public QStringListModel {
public:
    std::function<LineDescription(int row)> describe;

    QVariant data(const QModelIndex& index, int role) const override;
};

// A list view over plain strings rather than a list widget's items: a search fills it with a
// thousand lines at once, and an item each, with its own data, costs more than finding them.
class ListBox : public QListView {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const QRect& rect, int itemHeight);

    int count() const { return model_.rowCount(); }
    QString text(int row) const { return model_.index(row).data().toString(); }
    void addItem(const QString& line);
    void addItems(const QStringList& lines);
    void clear();
    // Names and describes each line to assistive technology, in place of its text; the function is
    // asked again whenever a screen reader reads a line.
    void describeLines(std::function<LineDescription(int row)> describe) { model_.describe = std::move(describe); }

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
    int rowForKey(const QKeyEvent& event) const;

    DescribedLines model_;
    bool pressedOnItem_ = false;  // the left button went down on an item
};

}  // namespace ui
