#include "checks.h"

#include <QByteArray>
#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <vector>

#include "codepage1256.h"
#include "error/error.h"
#include "text/pagecharset.h"
#include "text/readfile.h"
#include "ui/webview.h"

namespace bookcheck {

namespace {

int lineAt(const QByteArray& page, std::size_t offset)
{
    return static_cast<int>(page.first(static_cast<qsizetype>(offset)).count('\n')) + 1;
}

// The faces the page view sets a page in, those of them installed.
const std::vector<QRawFont>& pageFaces()
{
    static const std::vector<QRawFont> faces = [] {
        std::vector<QRawFont> found;
        for (const QString& family : ui::pageFont().families()) {
            QFont font(family);
            if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0)
                found.push_back(QRawFont::fromFont(font));
        }
        return found;
    }();
    return faces;
}

std::string faceNames()
{
    QStringList names = ui::pageFont().families();
    names.removeAll(QStringLiteral("serif"));
    return names.join(QStringLiteral(", ")).toStdString();
}

// A character the code page lacks reaches the page view as a reference; it shows where a page
// face has it. Joiners and direction marks are no glyphs of their own.
bool canBeShown(char32_t c)
{
    if (inCodePage1256(c) || QChar::category(c) == QChar::Other_Format)
        return true;
    for (const QRawFont& face : pageFaces()) {
        if (face.supportsCharacter(c))
            return true;
    }
    return false;
}

// Each character is told once, on the first line it is on.
void checkCharacters(const std::filesystem::path& file, int line, const QString& text, QSet<char32_t>& told,
                     Findings& findings)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == u'\r' || c == u'\uFEFF' || told.contains(c) || canBeShown(c))
            continue;
        told.insert(c);
        findings.add(file, line,
                     "the page has " + describeCharacter(c) + ", which none of the page view's faces (" + faceNames() +
                         ") has");
    }
}

// A page in UTF-8 or UTF-16 is converted at build time: it must be well formed, and each
// character must be one the page view can show.
void checkUnicodeText(const std::filesystem::path& file, const QByteArray& page, const text::PageCharset& charset,
                      Findings& findings)
{
    QSet<char32_t> told;
    if (charset.encoding == text::PageEncoding::Utf8) {
        const QList<QByteArray> lines = page.sliced(static_cast<qsizetype>(charset.byteOrderMark)).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString text = decoder(lines[i]);
            if (decoder.hasError())
                findings.add(file, static_cast<int>(i) + 1, "the page is in UTF-8, but this line is not");
            else
                checkCharacters(file, static_cast<int>(i) + 1, text, told, findings);
        }
        return;
    }
    // The page view's own reading, which makes each unpaired surrogate U+FFFD.
    const QStringList lines = ui::decodeHtml(page).split(u'\n');
    const bool oddLength = (page.size() - static_cast<qsizetype>(charset.byteOrderMark)) % 2 != 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (lines[i].contains(QChar::ReplacementCharacter) || (last && oddLength))
            findings.add(file, static_cast<int>(i) + 1, "the page is in UTF-16, but this line is not");
        else
            checkCharacters(file, static_cast<int>(i) + 1, lines[i], told, findings);
    }
}

// A windows-1256 page carries what the code page lacks as numeric character references, which
// the page view reads as the characters: each must be one it can show.
void checkReferences(const std::filesystem::path& file, const QByteArray& page, Findings& findings)
{
    static const QRegularExpression reference(QStringLiteral("&#(?:([0-9]{1,7})|[xX]([0-9a-fA-F]{1,6}));"));
    const QString text = QString::fromLatin1(page);
    QSet<char32_t> told;
    for (auto found = reference.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        bool ok = false;
        const uint code =
            match.capturedLength(1) > 0 ? match.captured(1).toUInt(&ok) : match.captured(2).toUInt(&ok, 16);
        const auto c = static_cast<char32_t>(code);
        if (!ok || code > 0x10FFFF || told.contains(c) || canBeShown(c))
            continue;
        told.insert(c);
        findings.add(file, lineAt(page, static_cast<std::size_t>(match.capturedStart())),
                     "the page refers to " + describeCharacter(c) + ", which none of the page view's faces (" +
                         faceNames() + ") has");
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
    // Read by the page view's own rule: what it decodes by is what the build converts by.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const text::PageCharset charset = text::pageCharset(view);
    text::CharsetDeclaration declaration;
    const bool declares = text::findCharsetDeclaration(view, declaration);
    const bool markDecides = charset.byteOrderMark != 0 || charset.encoding == text::PageEncoding::Utf16LittleEndian ||
                             charset.encoding == text::PageEncoding::Utf16BigEndian;
    // A name the rule does not know, or a single-byte page in another code page: the program's
    // strings are code page 1256 and nothing converts such a page to it.
    if (declares && !markDecides &&
        (!charset.declared || (charset.encoding == text::PageEncoding::SingleByte && charset.codePage != 1256))) {
        findings.add(file, lineAt(bytes, declaration.offset),
                     "the page declares charset " + declaration.name +
                         "; a page must be in windows-1256, UTF-8 or UTF-16");
        return;
    }
    if (charset.encoding != text::PageEncoding::SingleByte)
        checkUnicodeText(file, bytes, charset, findings);
    else
        checkReferences(file, bytes, findings);
}

}  // namespace bookcheck
