// The page converter: pages in UTF-8 and UTF-16 become windows-1256 and right to left, with a
// reference for each character the code page lacks; pages in a single-byte code page stay as
// they are.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>

#include "pageconvert.h"
#include "ui/webview.h"

using namespace std::string_literals;

namespace {

// Gives the bytes of a page as a file in that encoding would hold them. With mark set, the byte
// order mark leads: EF BB BF for UTF-8, FF FE for UTF-16LE, FE FF for UTF-16BE.
QByteArray inEncoding(const QString& text, QStringConverter::Encoding encoding, bool mark)
{
    // A new encoder for each call, because the mark is written only at the start of an encoder's
    // stream.
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

// Expected bytes come from the converter's own encoder, so comparing against them checks how the
// markup is rewritten, not the byte values. KeepsLinesAndReadsBackAsItsSource pins one of those by
// hand.
QByteArray windows1256(const QString& text)
{
    return mkpage::toWindows1256(text);
}

TEST(ConvertPage, MakesUnicodePagesWindows1256AndRightToLeft)
{
    struct Case {
        const char* what;
        QString page;
        QString expected;
    };
    // Each row fixes a rule of the rewriting. The new dir becomes the first attribute of the html
    // tag and replaces an old one, while the tag name keeps its case: <HTML DIR='ltr'> becomes
    // <HTML dir="rtl">. A body that has a dir is turned round too; a body without one gets none.
    const Case cases[] = {
        {"meta charset, no dir", u"<html lang=\"ar\">\n<head><meta charset=\"utf-8\"></head><body>نص</body></html>"_qs,
         u"<html dir=\"rtl\" lang=\"ar\">\n<head><meta charset=\"windows-1256\"></head><body>نص</body></html>"_qs},
        {"http-equiv, left to right",
         u"<HTML DIR='ltr'><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>قراءة</HTML>"_qs,
         u"<HTML dir=\"rtl\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1256\"></head>قراءة</HTML>"_qs},
        {"a body of the other direction",
         u"<html><head><meta charset=\"utf-8\"></head><body class=\"a\" dir=\"ltr\">نص</body></html>"_qs,
         u"<html dir=\"rtl\"><head><meta charset=\"windows-1256\"></head><body class=\"a\" dir=\"rtl\">نص</body></html>"_qs},
        {"undeclared: a declaration after <head>", u"<html><head><title>عنوان</title></head></html>"_qs,
         u"<html dir=\"rtl\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1256\">"
         "<title>عنوان</title></head></html>"_qs},
        {"a declaration only in a comment does not count",
         u"<!-- <meta charset=\"iso-8859-6\"> --><html><head><meta charset=\"utf-8\"></head></html>"_qs,
         u"<!-- <meta charset=\"iso-8859-6\"> --><html dir=\"rtl\"><head><meta charset=\"windows-1256\"></head></html>"_qs},
        // Arabic-Indic digits and letters of other scripts have no byte: the page carries them
        // as references, which the page view reads as the characters.
        {"characters outside the code page",
         u"<html><head><meta charset=\"utf-8\"></head>\n<body>سنة ١٤٤٤ \u263a</body></html>"_qs,
         u"<html dir=\"rtl\"><head><meta charset=\"windows-1256\"></head>\n<body>سنة &#1633;&#1636;&#1636;&#1636; "
         "&#9786;</body></html>"_qs},
    };
    for (const Case& c : cases) {
        // References stand in the expected text already spelled out in ASCII, so encoding it has
        // nothing left to replace.
        const QByteArray expected = windows1256(c.expected);
        // With no mark, UTF-8 has to be recognised from the declaration or, in the undeclared row,
        // without either.
        EXPECT_EQ(mkpage::convertPage(c.page.toUtf8()), expected) << c.what << " (UTF-8)";
        EXPECT_EQ(mkpage::convertPage(inEncoding(c.page, QStringConverter::Utf8, true)), expected)
            << c.what << " (UTF-8 with a byte order mark)";
        // A UTF-16 page's declaration is rewritten as well, whatever it named.
        QString utf16 = c.page;
        // Case is ignored so that the row declaring UTF-8 in capitals changes as well; the
        // undeclared row has nothing to replace and stays as it is.
        utf16.replace(u"utf-8"_qs, u"utf-16"_qs, Qt::CaseInsensitive);
        EXPECT_EQ(mkpage::convertPage(inEncoding(utf16, QStringConverter::Utf16LE, true)), expected)
            << c.what << " (UTF-16LE)";
        EXPECT_EQ(mkpage::convertPage(inEncoding(utf16, QStringConverter::Utf16BE, true)), expected)
            << c.what << " (UTF-16BE)";
    }
}

TEST(ConvertPage, KeepsSingleBytePagesAsTheyAre)
{
    // None of these has a dir, and none may gain one: a page left in its code page is left whole.
    // The last declares nothing, but its two letters are the bytes E4 D5, which are not valid
    // UTF-8, unlike the undeclared page of the test above.
    const QByteArray cases[] = {
        windows1256(u"<html><head><meta charset=\"windows-1256\"></head>نص</html>"_qs),
        QByteArray("<html><head><meta charset=\"iso-8859-6\"></head>\xE3</html>"),  // for the check to refuse
        windows1256(u"<html>نص</html>"_qs),
    };
    for (const QByteArray& page : cases)
        EXPECT_EQ(mkpage::convertPage(page), page) << page.toStdString();
    const QDir shipped(QStringLiteral(KITAB_SOURCE_DIR "/assets/pages"));
    for (const QString& name : shipped.entryList({u"*.htm"_qs})) {
        QFile file(shipped.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray page = file.readAll();
        // The shipped pages must come back byte for byte, so running the converter over them again
        // changes nothing.
        EXPECT_EQ(mkpage::convertPage(page), page) << name.toStdString();
    }
}

TEST(ConvertPage, KeepsLinesAndReadsBackAsItsSource)
{
    // The page declares no charset, so a declaration has to be added, and that must not add a
    // line: six newlines go in and six come out.
    const QString page = u"<html>\n<head>\n<title>x</title>\n</head>\n<body>\n١٢ \u263a ك\n</body></html>"_qs;
    const QByteArray converted = mkpage::convertPage(inEncoding(page, QStringConverter::Utf16LE, true));
    EXPECT_EQ(converted.count('\n'), page.count(u'\n'));
    // U+0661, U+0662 and U+263A become decimal references (0x661 is 1633), while kaf has a byte of
    // its own, DF. The newlines on both sides show that the line holds nothing else.
    EXPECT_TRUE(converted.contains("\n&#1633;&#1634; &#9786; \xDF\n")) << converted.toStdString();
    // What the page view makes of it: the characters as the source wrote them.
    QTextDocument shown;
    // decodeHtml turns the bytes into text and setHtml resolves the references. The title is not
    // part of the plain text, so only the body's line is left to compare.
    shown.setHtml(ui::decodeHtml(converted));
    EXPECT_EQ(shown.toPlainText().trimmed(), u"١٢ \u263a ك"_qs);
}

}  // namespace
