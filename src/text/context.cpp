#include "text/context.h"

#include <algorithm>
#include <vector>

namespace text {

namespace {

// Far enough for three words of the book on each side; a longer run without a space is cut.
constexpr std::size_t kReach = 80;
constexpr char16_t kEllipsis = u'\u2026';

bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2029' || c == u'\u2028';
}

bool separatesWords(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// The words of a stretch of one paragraph, in order.
std::vector<std::u16string_view> wordsOf(std::u16string_view stretch)
{
    std::vector<std::u16string_view> words;
    std::size_t at = 0;
    while (at < stretch.size()) {
        while (at < stretch.size() && separatesWords(stretch[at]))
            ++at;
        std::size_t end = at;
        while (end < stretch.size() && !separatesWords(stretch[end]))
            ++end;
        if (end > at)
            words.push_back(stretch.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

std::u16string contextAround(std::u16string_view text, std::size_t start, std::size_t length, int words)
{
    start = std::min(start, text.size());
    length = std::min(length, text.size() - start);
    const std::size_t end = start + length;
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, words));

    // Back to the paragraph's start or as far as reach, and on to its end or as far as reach.
    std::size_t from = start;
    while (from > 0 && start - from < kReach && !endsParagraph(text[from - 1]))
        --from;
    std::size_t to = end;
    while (to < text.size() && to - end < kReach && !endsParagraph(text[to]))
        ++to;

    std::u16string context;
    const std::u16string_view before = text.substr(from, start - from);
    std::vector<std::u16string_view> earlier = wordsOf(before);
    // A word cut by the reach is not a word of the paragraph.
    const bool cutBefore = from > 0 && !endsParagraph(text[from - 1]) && !separatesWords(text[from]);
    if (cutBefore && !earlier.empty())
        earlier.erase(earlier.begin());
    // The part of a word the occurrence begins inside counts as joined to it, not as a word.
    const bool joinedBefore = !before.empty() && !separatesWords(before.back());
    std::size_t keep = std::min(earlier.size(), wanted + (joinedBefore ? 1 : 0));
    const bool moreBefore = keep < earlier.size() || (cutBefore && keep == earlier.size());
    if (moreBefore)
        context.append(1, kEllipsis).append(1, u' ');
    for (std::size_t i = earlier.size() - keep; i < earlier.size(); ++i) {
        context.append(earlier[i]);
        if (i + 1 < earlier.size() || !joinedBefore)
            context.append(1, u' ');
    }

    context.append(text.substr(start, length));

    const std::u16string_view after = text.substr(end, to - end);
    std::vector<std::u16string_view> later = wordsOf(after);
    const bool cutAfter = to < text.size() && !endsParagraph(text[to]) && to > end && !separatesWords(text[to - 1]);
    if (cutAfter && !later.empty())
        later.pop_back();
    const bool joinedAfter = !after.empty() && !separatesWords(after.front());
    keep = std::min(later.size(), wanted + (joinedAfter ? 1 : 0));
    for (std::size_t i = 0; i < keep; ++i) {
        if (i > 0 || !joinedAfter)
            context.append(1, u' ');
        context.append(later[i]);
    }
    if (keep < later.size() || cutAfter)
        context.append(1, u' ').append(1, kEllipsis);
    return context;
}

}  // namespace text
