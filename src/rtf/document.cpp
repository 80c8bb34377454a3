/*
 * Resolves paragraphs to runs, and runs to slices of one shared UTF-16 text; the returned views
 * hold only while that text is unchanged.
 */
#include "rtf/document.h"

namespace rtf {

std::pair<std::size_t, std::size_t> Document::runRange(std::size_t paragraph) const
{
    const std::size_t next = paragraph + 1;
    // The end is exclusive: with five runs and paragraphs starting at runs 0 and 3, the ranges are
    // {0, 3} and {3, 5}.
    return {paragraphs[paragraph].firstRun, next < paragraphs.size() ? paragraphs[next].firstRun : runs.size()};
}

std::u16string_view Document::runText(std::size_t run) const
{
    const std::size_t start = textStart(run);
    return std::u16string_view(text).substr(start, textStart(run + 1) - start);
}

std::u16string_view Document::paragraphText(std::size_t paragraph) const
{
    const auto [first, last] = runRange(paragraph);
    // For the final paragraph, last equals runs.size(), so textStart must accept that index too.
    const std::size_t start = textStart(first);
    return std::u16string_view(text).substr(start, textStart(last) - start);
}

std::u16string Document::plainText() const
{
    std::u16string plain;
    plain.reserve(text.size() + paragraphs.size());
    for (std::size_t paragraph = 0; paragraph < paragraphs.size(); ++paragraph) {
        // Newlines go between paragraphs only: three paragraphs get two.
        if (paragraph > 0)
            plain.push_back(u'\n');
        plain += paragraphText(paragraph);
    }
    return plain;
}

}  // namespace rtf
