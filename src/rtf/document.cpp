#include "rtf/document.h"

namespace rtf {

std::u16string Document::plainText() const
{
    std::size_t length = paragraphs.size();
    for (const Paragraph& paragraph : paragraphs) {
        for (const Run& run : paragraph.runs)
            length += run.text.size();
    }
    std::u16string text;
    text.reserve(length);
    for (const Paragraph& paragraph : paragraphs) {
        if (&paragraph != &paragraphs.front())
            text.push_back(u'\n');
        for (const Run& run : paragraph.runs)
            text += run.text;
    }
    return text;
}

}  // namespace rtf
