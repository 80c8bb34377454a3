// Answers the program's message boxes while a test runs, and remembers their texts.
#pragma once

#include <QStringList>
#include <QTimer>

class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();

    QStringList texts;  // every box answered, in order
    QStringList titles;

private:
    void answer();
    QTimer poll_;
};
