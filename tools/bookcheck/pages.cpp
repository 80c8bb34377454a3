#include "checks.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

#include <optional>

#include "codepage1256.h"
#include "error/error.h"
#include "text/codepage.h"
#include "text/readfile.h"

namespace bookcheck {

namespace {

// As the page view and the build's page converter look for it: near the top, outside comments.
constexpr qsizetype kCharsetScanLength = 2048;

struct Declaration {
    QString charset;
    qsizetype offset;  // of the charset's name in the page
};

std::optional<Declaration> declaredCharset(const QByteArray& page)
{
    // Latin-1 keeps one character per byte, so offsets in it are offsets in the page.
    QString head = QString::fromLatin1(page.first(std::min(page.size(), kCharsetScanLength)));
    static const QRegularExpression comment(QStringLiteral("<!--.*?(-->|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto found = comment.globalMatch(head); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        head.replace(match.capturedStart(), match.capturedLength(), QString(match.capturedLength(), u' '));
    }
    static const QRegularExpression meta(QStringLiteral("<meta\\s[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral(R"re(\bcharset\s*=\s*["']?([^"'\s;>/]+))re"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto tags = meta.globalMatch(head); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        const QRegularExpressionMatch name = charset.match(tag.captured(0));
        if (name.hasMatch())
            return Declaration{name.captured(1), tag.capturedStart() + name.capturedStart(1)};
    }
    return std::nullopt;
}

int lineAt(const QByteArray& page, qsizetype offset)
{
    return static_cast<int>(page.first(offset).count('\n')) + 1;
}

bool isUtf8(const QByteArray& page)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(page);
    return !decoder.hasError();
}

// A UTF-8 page is converted to the code page at build time: each character must have a byte.
void checkUtf8Text(const std::filesystem::path& file, const QByteArray& page, Findings& findings)
{
    const QList<QByteArray> lines = page.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder(lines[i]);
        if (decoder.hasError()) {
            findings.add(file, line, "the page says it is UTF-8, but this line is not");
            continue;
        }
        if (i == 0 && text.startsWith(u'\uFEFF'))
            text.remove(0, 1);
        text.remove(u'\r');
        for (const std::string& cause : outsideCodePage1256(text, "the page"))
            findings.add(file, line, cause);
    }
}

}  // namespace

void checkPage(const bookdesc::Page& page, Findings& findings)
{
    const std::filesystem::path& file = page.file.path;
    QByteArray bytes;
    try {
        const std::string read = text::readDocument(file);
        bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
    } catch (const kitab::Error& error) {
        findings.add(file, 1, std::string("the page cannot be read: ") + error.what());
        return;
    }
    const std::optional<Declaration> declared = declaredCharset(bytes);
    const bool byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (declared) {
        const int codePage = text::codePageByName(declared->charset.toLower().toStdString());
        if (codePage == text::kUtf8CodePage) {
            checkUtf8Text(file, bytes, findings);
        } else if (codePage != 1256 || byteOrderMark) {
            findings.add(file, lineAt(bytes, declared->offset),
                         "the page declares charset " + declared->charset.toStdString() +
                             "; a page must be in windows-1256 or in UTF-8");
        }
        return;
    }
    // Undeclared: the build converts it when it is UTF-8 and keeps it when it is not, and the
    // page view reads the rest as the code page.
    if (byteOrderMark || isUtf8(bytes))
        checkUtf8Text(file, bytes, findings);
}

}  // namespace bookcheck
