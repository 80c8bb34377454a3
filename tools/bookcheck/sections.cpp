#include "checks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <stdexcept>

#include "codepage1256.h"
#include "error/error.h"
#include "rtf/reader.h"
#include "text/readfile.h"

namespace bookcheck {

namespace {

struct SourceParagraph {
    int line;
    QString text;
};

// The converter's account of what it wrote: each paragraph's text and its line in the source.
std::vector<SourceParagraph> paragraphMap(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("its paragraph map " + file.string() + " cannot be read");
    const QJsonDocument map = QJsonDocument::fromJson(in.readAll());
    if (!map.isArray())
        throw std::runtime_error("its paragraph map " + file.string() + " is damaged");
    std::vector<SourceParagraph> paragraphs;
    for (const QJsonValue& entry : map.array())
        paragraphs.push_back({entry[u"line"].toInt(), entry[u"text"].toString()});
    return paragraphs;
}

// A short stretch from where two texts part, enough to find the place in the source.
QString from(const QString& text, qsizetype at)
{
    constexpr qsizetype kShown = 24;
    QString part = text.mid(at, kShown);
    return at + kShown < text.size() ? part + QChar(u'…') : part;
}

}  // namespace

void checkSection(const bookdesc::Section& section, const std::filesystem::path& rtf, Findings& findings)
{
    const std::filesystem::path& source = section.source.path;
    std::vector<SourceParagraph> expected;
    rtf::Document document;
    try {
        expected = paragraphMap(std::filesystem::path(rtf).replace_extension(".json"));
        document = rtf::read(text::readDocument(rtf));
    } catch (const std::exception& error) {
        findings.add(source, 1, std::string("the section cannot be read back: ") + error.what());
        return;
    }
    for (const SourceParagraph& paragraph : expected) {
        // A line break inside a paragraph is an RTF word of its own, not a character of the page.
        const QString text = QString(paragraph.text).remove(QChar(0x2028));
        for (const std::string& cause : outsideCodePage1256(text, "the text"))
            findings.add(source, paragraph.line, cause);
    }
    // Every paragraph ends with a mark, so the reader finds one empty paragraph after the last.
    const std::size_t count = document.paragraphs.size();
    const std::size_t shown = document.paragraphText(count - 1).empty() ? count - 1 : count;
    for (std::size_t i = 0; i < std::min(shown, expected.size()); ++i) {
        const QString read = QString::fromStdU16String(std::u16string(document.paragraphText(i)));
        const QString& text = expected[i].text;
        if (read == text)
            continue;
        qsizetype at = 0;
        while (at < read.size() && at < text.size() && read[at] == text[at])
            ++at;
        findings.add(source, expected[i].line,
                     "the section reads back as \"" + from(read, at).toStdString() + "\" where its source says \"" +
                         from(text, at).toStdString() + "\"");
        return;
    }
    if (shown != expected.size())
        findings.add(source, expected.empty() ? 1 : expected.back().line,
                     "the section reads back as " + std::to_string(shown) + " paragraphs where its source has " +
                         std::to_string(expected.size()));
}

}  // namespace bookcheck
