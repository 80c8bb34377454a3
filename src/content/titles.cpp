#include "content/titles.h"

#include <array>

namespace content {

namespace {

constexpr std::array<std::string_view, kSectionCount> kChapterTitles = {
    "مقدمة",
    "الفصل الأول: فضل القراءة",
    "الفصل الثاني: كيف نقرأ",
    "الفصل الثالث: آداب صحبة الكتاب",
    "الفصل الرابع: مكتبة البيت",
};

// The list calls the introduction "مقدمة"; a result line names it with the article.
constexpr std::string_view kIntroductionSearchTitle = "المقدمة";

}  // namespace

std::string_view listTitle(int section)
{
    return kChapterTitles.at(static_cast<std::size_t>(section - 1));
}

std::string_view searchTitle(int section)
{
    return section == 1 ? kIntroductionSearchTitle : listTitle(section);
}

}  // namespace content
