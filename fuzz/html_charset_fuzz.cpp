// Decodes arbitrary bytes as a page: the byte order mark, the <meta> charset near the top, the
// UTF-8 guess and the windows-1256 fallback. Beyond the sanitizers' findings it traps when the
// text is not well-formed UTF-16 (what no charset defines becomes U+FFFD, a lone surrogate
// included), or when the text, written back with a byte order mark, does not read the same.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include "ui/webview.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool wellFormed(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = ui::decodeHtml(bytes);
    check(wellFormed(text));
    check(ui::decodeHtml("\xEF\xBB\xBF" + text.toUtf8()) == text);
    QStringEncoder toUtf16(QStringConverter::Utf16LE);
    check(ui::decodeHtml("\xFF\xFE" + QByteArray(toUtf16(text))) == text);
    return 0;
}
