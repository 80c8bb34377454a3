// A book's page as the program embeds it: windows-1256 HTML, right to left. A page in UTF-8 or
// UTF-16 (as the page view's charset rule finds it) is converted; any other is kept as it is.
#pragma once

#include <QByteArray>
#include <QString>

namespace mkpage {

// The page converted: its <html> tag (and a <body> that names a direction) says dir="rtl", its
// charset declaration names windows-1256 (one is added after <head> where it has none), and each
// character code page 1256 has no byte for becomes a numeric character reference. Lines stay
// where they are, so a line number holds for the source and the output alike.
QByteArray convertPage(const QByteArray& page);

// The text in windows-1256, a "&#N;" reference for each character outside it.
QByteArray toWindows1256(const QString& text);

}  // namespace mkpage
