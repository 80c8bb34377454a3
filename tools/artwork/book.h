// The book the pictures announce: its words, read once from its description before anything is
// painted, and the same for every picture of one run.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

namespace book {

struct Words {
    QString title;
    QString subtitle;
    QString author;
    QString publisher;
    QStringList entries;  // the main menu's captions, top to bottom
};

void read(const std::filesystem::path& description);
// The words read; only after read().
const Words& words();

}  // namespace book
