/*
 * Works out an HTML page's encoding from its bytes alone, keeping no state between calls.
 * pageCharset() tests the leading bytes, then asks findCharsetDeclaration(), and runs isUtf8()
 * over the whole page only when neither settles it. The declaration search works on a copy of the
 * page's head, steps through a meta tag with nextAttribute(), and takes the name from charset or,
 * through charsetInContent(), from content. Offsets count from the start of the page at every
 * stage, so the one reported fits the caller's own bytes.
 */
#include "text/pagecharset.h"

#include <algorithm>
#include <cctype>

#include "text/codepage.h"

namespace text {

namespace {

char lower(char c)
{
    // std::tolower is undefined for negative values, which bytes from 0x80 up would be where char
    // is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Only text is lowered, so word must be given in lower case; at must not exceed text.size(), or
// the subtraction wraps round.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(text[at + i]) != word[i])
            return false;
    }
    return true;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && startsWithNoCase(a, 0, b);
}

// The head of the page with every comment blanked out, so offsets stay those of the page.
std::string withoutComments(std::string_view bytes)
{
    std::string head(bytes.substr(0, std::min(bytes.size(), kCharsetScanLength)));
    for (std::size_t open = head.find("<!--"); open != std::string::npos; open = head.find("<!--", open)) {
        const std::size_t close = head.find("-->", open + 4);
        // A comment left open, or closed only beyond the scanned length, blanks the rest of the
        // head.
        const std::size_t end = close == std::string::npos ? head.size() : close + 3;
        std::fill(head.begin() + static_cast<std::ptrdiff_t>(open), head.begin() + static_cast<std::ptrdiff_t>(end),
                  ' ');
        open = end;
    }
    return head;
}

struct Attribute {
    std::string_view name;
    std::string_view value;
    std::size_t valueAt = 0;
};

// The next name=value attribute of a tag from at, which it moves past; false at the tag's end.
bool nextAttribute(std::string_view tag, std::size_t& at, Attribute& attribute)
{
    while (at < tag.size() && (space(tag[at]) || tag[at] == '/'))
        ++at;
    if (at >= tag.size())
        return false;
    const std::size_t nameAt = at;
    while (at < tag.size() && !space(tag[at]) && tag[at] != '=' && tag[at] != '/')
        ++at;
    attribute.name = tag.substr(nameAt, at - nameAt);
    // The caller reuses one Attribute, so an attribute without a value must not keep the previous
    // one's; valueAt means something only beside a value.
    attribute.value = {};
    while (at < tag.size() && space(tag[at]))
        ++at;
    if (at >= tag.size() || tag[at] != '=')
        return true;
    ++at;
    while (at < tag.size() && space(tag[at]))
        ++at;
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        const char quote = tag[at++];
        const std::size_t end = std::min(tag.find(quote, at), tag.size());
        attribute.value = tag.substr(at, end - at);
        attribute.valueAt = at;
        // Past the closing quote; with no closing quote this is one beyond the tag's end, which
        // the next call's >= test takes as the end.
        at = end + 1;
    } else {
        const std::size_t valueAt = at;
        while (at < tag.size() && !space(tag[at]))
            ++at;
        attribute.value = tag.substr(valueAt, at - valueAt);
        attribute.valueAt = valueAt;
    }
    return true;
}

// The charset=NAME inside a content attribute's value, and where NAME starts in it.
bool charsetInContent(std::string_view content, std::size_t& at, std::string_view& name)
{
    // In "text/html; charset=windows-1256" the word matches at i = 11, the equals sign is at 18,
    // and at becomes 19. A match without an equals sign or a name is skipped and the search goes
    // on.
    for (std::size_t i = 0; i + 7 <= content.size(); ++i) {
        if (!startsWithNoCase(content, i, "charset"))
            continue;
        std::size_t j = i + 7;
        while (j < content.size() && space(content[j]))
            ++j;
        if (j >= content.size() || content[j] != '=')
            continue;
        ++j;
        while (j < content.size() && (space(content[j]) || content[j] == '"' || content[j] == '\''))
            ++j;
        std::size_t end = j;
        while (end < content.size() && !space(content[end]) && content[end] != ';' && content[end] != '"' &&
               content[end] != '\'')
            ++end;
        if (end == j)
            continue;
        at = j;
        name = content.substr(j, end - j);
        return true;
    }
    return false;
}

// Well-formed UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        // The range allowed for the second byte. Narrowing it by lead byte refuses E0 80
        // (overlong), ED A0 (a surrogate) and F4 90 (past U+10FFFF); later bytes take the full 80
        // to BF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A stray continuation byte, C0 or C1 (overlong only), or F5 and above.
            return false;
        }
        // A sequence cut short by the end of the bytes is malformed too.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    // Empty and pure ASCII input also end here, as UTF-8.
    return true;
}

}  // namespace

bool findCharsetDeclaration(std::string_view bytes, CharsetDeclaration& found)
{
    const std::string head = withoutComments(bytes);
    const std::string_view view(head);
    for (std::size_t open = 0; (open = view.find('<', open)) != std::string_view::npos; ++open) {
        // White space must follow the name, so <metadata> is not taken for a meta tag.
        if (!startsWithNoCase(view, open + 1, "meta") || open + 5 >= view.size() || !space(view[open + 5]))
            continue;
        const std::size_t close = std::min(view.find('>', open), view.size());
        // Cut at the tag's end but not at its start, so at and valueAt are offsets in the page.
        const std::string_view tag = view.substr(0, close);
        std::size_t at = open + 5;
        Attribute attribute;
        std::string_view httpEquiv;
        Attribute content{};
        bool hasContent = false;
        while (nextAttribute(tag, at, attribute)) {
            if (equalNoCase(attribute.name, "charset") && !attribute.value.empty()) {
                // Copied, because the views point into head, which dies on return.
                found = {std::string(attribute.value), attribute.valueAt};
                return true;
            }
            // http-equiv and content may come in either order, so both are gathered before they
            // are judged; a charset attribute wins wherever it stands in the tag.
            if (equalNoCase(attribute.name, "http-equiv"))
                httpEquiv = attribute.value;
            else if (equalNoCase(attribute.name, "content"))
                content = attribute, hasContent = true;
        }
        std::size_t nameAt = 0;
        std::string_view name;
        if (hasContent && equalNoCase(httpEquiv, "content-type") && charsetInContent(content.value, nameAt, name)) {
            // Both parts are needed: valueAt places the content value in the page, nameAt the name
            // within that value.
            found = {std::string(name), content.valueAt + nameAt};
            return true;
        }
    }
    return false;
}

PageCharset pageCharset(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return {PageEncoding::Utf8, kUtf8CodePage, 3, false};
    if (bytes.starts_with("\xFF\xFE"))
        return {PageEncoding::Utf16LittleEndian, 0, 2, false};
    if (bytes.starts_with("\xFE\xFF"))
        return {PageEncoding::Utf16BigEndian, 0, 2, false};
    // An ASCII "<" in UTF-16 is 3C 00 in little-endian order and 00 3C in big-endian; the mark
    // length stays 0, as there is nothing to skip.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0')
        return {PageEncoding::Utf16LittleEndian, 0, 0, false};
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<')
        return {PageEncoding::Utf16BigEndian, 0, 0, false};

    CharsetDeclaration declaration;
    if (findCharsetDeclaration(bytes, declaration)) {
        std::string name = declaration.name;
        // The prefix test below is case-sensitive, and pages may write "UTF-16".
        std::transform(name.begin(), name.end(), name.begin(), lower);
        if (name.starts_with("utf-16"))
            return {PageEncoding::Utf8, kUtf8CodePage, 0, true};
        const int codePage = codePageByName(name);
        if (codePage == kUtf8CodePage)
            return {PageEncoding::Utf8, kUtf8CodePage, 0, true};
        if (codePage != 0)
            return {PageEncoding::SingleByte, codePage, 0, true};
    }
    // Reached with no declaration or an unknown name; a single malformed sequence anywhere in the
    // page rules UTF-8 out.
    if (isUtf8(bytes))
        return {PageEncoding::Utf8, kUtf8CodePage, 0, false};
    return {PageEncoding::SingleByte, 1256, 0, false};
}

}  // namespace text
