// The words around a search hit that tell one result line from another.
#include <gtest/gtest.h>

#include "text/context.h"

namespace {

// Encodes by hand so that a failed comparison prints readable text. Code points below 0x80 take
// one byte, below 0x800 two, below 0x10000 three and the rest four.
std::string utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate joins the unit after it, and ++i keeps the low half from being encoded
        // again. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the
        // very end has no partner and takes the three-byte branch.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // The ellipsis U+2026 comes through here as E2 80 A6, the bytes the expected strings
            // hold.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(ContextAround, TakesUpToThreeWordsEachSideFromTheHitsOwnParagraph)
{
    const std::u16string text = u"one two three four five HIT six seven eight nine\nnext paragraph here\n";
    const std::u16string_view view(text);
    // Finds the first occurrence, so the offsets follow the text if its wording changes. "IT" is
    // found inside HIT, one unit after the word starts.
    const auto at = [&](std::u16string_view word) { return view.find(word); };
    const struct {
        const char* what;
        std::size_t start, length;
        int words;
        const char* expected;
    } cases[] = {
        {"words on both sides, more beyond them", at(u"HIT"), 3, 3,
         "\u2026 three four five HIT six seven eight \u2026"},
        {"at the very start", 0, 3, 3, "one two three four \u2026"},
        {"the paragraph's last word stops at its end", at(u"nine"), 4, 3, "\u2026 six seven eight nine"},
        {"the next paragraph starts its own context", at(u"next"), 4, 3, "next paragraph here"},
        {"inside a word, its parts stay joined", at(u"IT"), 1, 1, "\u2026 five HIT six \u2026"},
        {"no words asked: the hit alone", at(u"HIT"), 3, 0, "\u2026 HIT \u2026"},
        {"past the end: clamped", 500, 4, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(text::contextAround(text, c.start, c.length, c.words)), c.expected) << c.what;
}

TEST(ContextAround, ArabicWordsAndARunLongerThanItsReach)
{
    const std::u16string arabic = u"فضل القراءة: الكتاب صديق، والكتاب معلم، والكتاب رفيق";
    // Starting at 20 skips the standalone word at 13 and finds the one at 27, behind a joined
    // conjunction. That prefix must come back with the hit without counting as one of the two
    // words.
    const std::size_t second = std::u16string_view(arabic).find(u"الكتاب", 20);
    EXPECT_EQ(utf8(text::contextAround(arabic, second, 6, 2)), "\u2026 الكتاب صديق، والكتاب معلم، والكتاب \u2026");

    // A hundred letters with no space before the hit: the cut word is left out, and the elision says so.
    const std::u16string run = std::u16string(100, u'x') + u" a b HIT";
    EXPECT_EQ(utf8(text::contextAround(run, run.size() - 3, 3, 3)), "\u2026 a b HIT");
}

}  // namespace
