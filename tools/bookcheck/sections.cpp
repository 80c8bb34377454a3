#include "checks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "codepage1256.h"
#include "error/error.h"
#include "rtf/reader.h"
#include "text/readfile.h"

namespace bookcheck {

namespace {

struct Span {
    qsizetype start;
    qsizetype end;
};

struct SourceParagraph {
    int line;
    QString text;
    QString kind;  // heading, subheading, verse or body; empty in a map that names none
    std::vector<Span> bold;
    std::vector<Span> italic;
};

std::vector<Span> spans(const QJsonValue& list)
{
    std::vector<Span> found;
    for (const QJsonValue& pair : list.toArray())
        found.push_back({pair[0].toInteger(), pair[1].toInteger()});
    return found;
}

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
        paragraphs.push_back({entry[u"line"].toInt(), entry[u"text"].toString(), entry[u"kind"].toString(),
                              spans(entry[u"bold"]), spans(entry[u"italic"])});
    return paragraphs;
}

// A short stretch from where two texts part, enough to find the place in the source.
QString from(const QString& text, qsizetype at)
{
    constexpr qsizetype kShown = 24;
    QString part = text.mid(at, kShown);
    return at + kShown < text.size() ? part + QChar(u'…') : part;
}

// What one character should show and shows: bold or italic, one bit each.
std::vector<bool> expectedFlags(const SourceParagraph& paragraph, const std::vector<Span> SourceParagraph::*which)
{
    std::vector<bool> flags(static_cast<std::size_t>(paragraph.text.size()), false);
    for (const Span& span : paragraph.*which) {
        for (qsizetype at = std::max<qsizetype>(span.start, 0); at < std::min(span.end, paragraph.text.size()); ++at)
            flags[static_cast<std::size_t>(at)] = true;
    }
    return flags;
}

std::vector<bool> shownFlags(const rtf::Document& document, std::size_t paragraph, bool rtf::CharFormat::*which)
{
    std::vector<bool> flags;
    for (const rtf::RunView run : document.runsOf(paragraph))
        flags.insert(flags.end(), run.text.size(), run.format.*which);
    return flags;
}

// The first stretch of letters where what is shown differs from what the source has, told as
// the section shows it: "بارز" in plain where the source has it in bold. Spaces show neither.
std::optional<std::string> emphasisLost(const QString& text, const std::vector<bool>& expected,
                                        const std::vector<bool>& shown, const char* on, const char* off)
{
    const auto differs = [&](qsizetype at) {
        const auto i = static_cast<std::size_t>(at);
        return i < shown.size() && expected[i] != shown[i] && !text[at].isSpace();
    };
    qsizetype at = 0;
    while (at < text.size() && !differs(at))
        ++at;
    if (at == text.size())
        return std::nullopt;
    const bool wanted = expected[static_cast<std::size_t>(at)];
    qsizetype end = at;
    while (end < text.size() && (differs(end) || text[end].isSpace()))
        ++end;
    const QString stretch = text.mid(at, end - at).trimmed();
    return "the section shows \"" + from(stretch, 0).toStdString() + "\" " + (wanted ? off : on) +
           " where its source has it " + (wanted ? on : off);
}

// A heading and verse are centred and body text is not, as the program's sections set them
// (a heading's bold is held with the rest of the bold).
std::optional<std::string> kindLost(const SourceParagraph& source, const rtf::Document& document, std::size_t paragraph)
{
    const bool centred = document.paragraphFormat(paragraph).align == rtf::Align::Center;
    const std::string text = "\"" + from(source.text, 0).toStdString() + "\"";
    if (source.kind == u"heading" && !centred)
        return "the section shows the heading " + text + " as body text, not centred";
    if (source.kind == u"verse" && !centred)
        return "the section shows the verse " + text + " as body text, not centred";
    if (source.kind == u"body" && centred)
        return "the section shows the paragraph " + text + " centred, as verse";
    return std::nullopt;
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
    // The text is right: now its bold, italic, headings and verse, the first fault of each kind.
    const struct {
        const std::vector<Span> SourceParagraph::*spans;
        bool rtf::CharFormat::*flag;
        const char* on;
        const char* off;
    } emphases[] = {{&SourceParagraph::bold, &rtf::CharFormat::bold, "in bold", "in plain"},
                    {&SourceParagraph::italic, &rtf::CharFormat::italic, "in italic", "upright"}};
    bool toldKind = false;
    bool told[std::size(emphases)] = {};
    for (std::size_t i = 0; i < std::min(shown, expected.size()); ++i) {
        const SourceParagraph& paragraph = expected[i];
        if (paragraph.kind.isEmpty())
            continue;
        for (std::size_t e = 0; e < std::size(emphases); ++e) {
            if (told[e])
                continue;
            const std::optional<std::string> lost =
                emphasisLost(paragraph.text, expectedFlags(paragraph, emphases[e].spans),
                             shownFlags(document, i, emphases[e].flag), emphases[e].on, emphases[e].off);
            if (lost) {
                findings.add(source, paragraph.line, *lost);
                told[e] = true;
            }
        }
        if (!toldKind) {
            if (const std::optional<std::string> lost = kindLost(paragraph, document, i)) {
                findings.add(source, paragraph.line, *lost);
                toldKind = true;
            }
        }
    }
    if (shown != expected.size())
        findings.add(source, expected.empty() ? 1 : expected.back().line,
                     "the section reads back as " + std::to_string(shown) + " paragraphs where its source has " +
                         std::to_string(expected.size()));
}

}  // namespace bookcheck
