// A small, sound book description with one page, shared by the tests that read descriptions. Its
// line numbers matter: the tests' expected messages cite them.
#pragma once

#include <string>

inline const std::string kSmallBookDescription = R"([program]
name = "kutub"
desktop_id = "org.example.kutub"
name_ar = "كتب"
name_en = "Kutub"
comment_ar = "كتاب صغير"
comment_en = "A small book"

[book]
title = "العنوان"
subtitle = "العنوان الفرعي"
author = "المؤلف"
publisher = "الناشر"

[[section]]
list_title = "تمهيد"
search_title = "التمهيد"
source = "s/1.txt"

[[section]]
list_title = "الأول"
search_title = "الأول"
source = "s/2.txt"

[[section]]
list_title = "الثاني"
search_title = "الثاني"
source = "s/3.txt"

[[section]]
list_title = "الثالث"
search_title = "الثالث"
source = "s/4.txt"

[[section]]
list_title = "الرابع"
search_title = "الرابع"
source = "s/5.txt"

[[page]]
file = "p/page.htm"

[menu]
entries = ["الفهرس", "بحث", "عن المؤلف"]
)";
