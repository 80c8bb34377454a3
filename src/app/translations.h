// Qt's own strings (the message box's buttons, the term boxes' context menu) in Arabic, whatever
// the desktop's language: the whole program speaks Arabic, right to left.
#pragma once

class QCoreApplication;

// Installs Qt's Arabic translations when the system has them; returns whether it found them.
bool installArabicQtTranslations(QCoreApplication& app);
