/*
 * Turns a page's bytes into windows-1256 HTML that reads right to left, or hands them back
 * untouched when the charset rule finds a single-byte encoding. Otherwise the page is decoded to a
 * QString, its tags are edited there, and its charset declaration is edited in UTF-8 bytes.
 * Encoding comes last, so that the new attributes and the declaration pass through it with the
 * text.
 */
#include "pageconvert.h"

#include <QRegularExpression>

#include <array>

#include "text/codepage.h"
#include "text/pagecharset.h"
#include "ui/webview.h"

namespace mkpage {

namespace {

const QRegularExpression& directionAttribute()
{
    // The backreference \1 asks for the same quote that opened the value, or for nothing when
    // there was none, so dir="ltr", dir='ltr' and dir=ltr all match. An empty value, dir="",
    // matches too.
    static const QRegularExpression dir(QStringLiteral(R"re(\bdir\s*=\s*(["']?)\s*\w*\s*\1)re"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dir;
}

// The tag's attributes with dir="rtl", whatever direction they gave before.
QString rightToLeftAttributes(QString attributes)
{
    const QRegularExpressionMatch dir = directionAttribute().match(attributes);
    if (dir.hasMatch())
        return attributes.replace(dir.capturedStart(), dir.capturedLength(), QStringLiteral("dir=\"rtl\""));
    // The leading space parts the attribute from the tag name: a bare <html> has no attributes and
    // becomes <html dir="rtl">.
    return QStringLiteral(" dir=\"rtl\"") + attributes;
}

// The <html> tag says rtl; a <body> that names a direction of its own, which has the last word,
// says rtl too.
QString rightToLeft(QString html)
{
    static const QRegularExpression htmlTag(QStringLiteral(R"re(<(html)(\s[^>]*)?>)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyTag(QStringLiteral(R"re(<(body)(\s[^>]*)?>)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch tag = htmlTag.match(html);
    if (tag.hasMatch())
        html.replace(tag.capturedStart(), tag.capturedLength(),
                     u'<' + tag.captured(1) + rightToLeftAttributes(tag.captured(2)) + u'>');
    // Matched only after the <html> tag is replaced, since that can change the length of the text
    // and shift every later offset. A <body> with no direction is left alone and inherits the one
    // from <html>.
    const QRegularExpressionMatch body = bodyTag.match(html);
    if (body.hasMatch() && directionAttribute().match(body.captured(2)).hasMatch())
        html.replace(body.capturedStart(), body.capturedLength(),
                     u'<' + body.captured(1) + rightToLeftAttributes(body.captured(2)) + u'>');
    return html;
}

// The page's declaration names windows-1256, found by the same scan the charset rule makes.
QByteArray declaringWindows1256(QByteArray utf8)
{
    text::CharsetDeclaration declaration;
    // The offset and the name's length count bytes, so only the name is replaced: "utf-8" gives
    // way to "windows-1256" and the quotes around it stay.
    if (text::findCharsetDeclaration({utf8.constData(), static_cast<std::size_t>(utf8.size())}, declaration))
        return utf8.replace(static_cast<qsizetype>(declaration.offset), static_cast<qsizetype>(declaration.name.size()),
                            "windows-1256");
    const QByteArray meta = R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1256">)";
    static const QRegularExpression head(QStringLiteral(R"re(<head(\s[^>]*)?>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression htmlTag(QStringLiteral(R"re(<html(\s[^>]*)?>)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Offsets in the UTF-8 bytes: the tags are ASCII, so the matches are found in Latin-1.
    const QString latin = QString::fromLatin1(utf8);
    QRegularExpressionMatch at = head.match(latin);
    if (!at.hasMatch())
        at = htmlTag.match(latin);
    // With neither tag present the declaration goes at the very start. It holds no line end, so
    // later lines keep their numbers.
    return utf8.insert(at.hasMatch() ? at.capturedEnd() : 0, meta);
}

}  // namespace

QByteArray toWindows1256(const QString& text)
{
    // Each character of the upper half by its byte, looked up once.
    static const auto bytes = [] {
        // Zero marks a character with no byte; it cannot clash, as the stored bytes start at 0x80.
        // Alef, U+0627, stands at index 0x47 of the upper half and so gets 0xC7.
        std::array<unsigned char, 0x10000> table{};
        const text::UpperHalf& upper = text::upperHalf(1256);
        for (std::size_t i = 0; i < upper.size(); ++i) {
            if (upper[i] != u'\uFFFD')
                table[upper[i]] = static_cast<unsigned char>(0x80 + i);
        }
        return table;
    }();
    QByteArray out;
    out.reserve(text.size());
    // UCS-4 joins surrogate pairs, so U+1F600 becomes the single reference &#128512; and not two
    // halves. The range test must precede the lookup, which covers only the first 0x10000
    // characters.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80)
            out.append(static_cast<char>(c));
        else if (c < 0x10000 && bytes[c] != 0)
            out.append(static_cast<char>(bytes[c]));
        else
            out.append("&#" + QByteArray::number(static_cast<uint>(c)) + ';');
    }
    return out;
}

QByteArray convertPage(const QByteArray& page)
{
    const text::PageCharset charset = text::pageCharset({page.constData(), static_cast<std::size_t>(page.size())});
    if (charset.encoding == text::PageEncoding::SingleByte)
        return page;
    const QString html = rightToLeft(ui::decodeHtml(page));
    return toWindows1256(QString::fromUtf8(declaringWindows1256(html.toUtf8())));
}

}  // namespace mkpage
