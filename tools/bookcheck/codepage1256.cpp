/*
 * Decides which characters code page 1256 can carry and words the complaint for each one it
 * cannot. Lookups go to one set, built on first use by decoding the byte values;
 * outsideCodePage1256 runs a text through it and has describeCharacter name whatever falls
 * outside.
 */
#include "codepage1256.h"

#include <QChar>
#include <QSet>

#include <array>
#include <cstdio>

#include "text/codepage.h"

namespace bookcheck {

namespace {

// The code page's characters, from the same table the program decodes with.
const QSet<char32_t>& codePage1256()
{
    static const QSet<char32_t> characters = [] {
        QSet<char32_t> set{U'\t'};
        // Starting at 0x20 leaves the control bytes out, so a line feed in a title is reported, as
        // (U+000A).
        for (int byte = 0x20; byte < 0x100; ++byte) {
            const char16_t c = text::decodeByte(1256, static_cast<unsigned char>(byte));
            if (c != u'\uFFFD' && c != u'\x7F')
                set.insert(c);
        }
        return set;
    }();
    return characters;
}

}  // namespace

bool inCodePage1256(char32_t c)
{
    return codePage1256().contains(c);
}

std::string describeCharacter(char32_t c)
{
    // Holds U+, up to eight hex digits and the terminator; U+1F600 takes five digits.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Invisible characters (controls, breaks, joiners) are told by their code point alone.
    const bool printable = QChar::isPrint(c) && !QChar::isSpace(c);
    const std::string shown = printable ? "\"" + QString::fromUcs4(&c, 1).toStdString() + "\" " : std::string();
    return shown + "(" + code + ")";
}

std::vector<std::string> outsideCodePage1256(QStringView text, std::string_view what)
{
    std::vector<std::string> causes;
    QSet<char32_t> told;
    for (const char32_t c : text.toUcs4()) {
        if (inCodePage1256(c) || told.contains(c))
            continue;
        told.insert(c);
        causes.push_back(std::string(what) + " has " + describeCharacter(c) + ", which has no place in code page 1256");
    }
    return causes;
}

}  // namespace bookcheck
