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
    // What a screen reader is told of each: its role and description.
    QList<int> roles;
    QStringList descriptions;

private:
    void answer();
    QTimer poll_;
};
