// The book the pictures announce.
#pragma once

#include <QStringView>

namespace book {

inline constexpr QStringView title{u"في صحبة الكتاب"};
inline constexpr QStringView subtitle{u"رسالة في آداب القراءة"};
inline constexpr QStringView author{u"الشيخ سليمان بن عمر القرطاسي"};
inline constexpr QStringView publisher{u"مؤسسة الكتاب المضيء"};

}  // namespace book
