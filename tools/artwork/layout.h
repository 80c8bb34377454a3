// Where the program's windows expect their drawn buttons and control frames, in client pixels
// (left, top, width, height). Compare these with the windows' hot areas when either side moves.
#pragma once

#include <QRect>
#include <QSize>
#include <QStringView>

#include <array>

namespace layout {

// The caption is a view and owns no characters. The literals used here last for the whole run;
// text from elsewhere must outlive the button.
struct Button {
    QRect rect;
    QStringView caption;
};

struct Splash {
    QSize size{550, 315};
};

struct MainMenu {
    QSize size{640, 480};
    // Top to bottom, 80 pixels from one top to the next; at 49 high that leaves 31 between plates.
    // Equal sizes give every caption the same space.
    std::array<Button, 5> entries{{
        {{496, 56, 129, 49}, u"الفهرس"},
        {{496, 136, 129, 49}, u"بحث"},
        {{496, 216, 129, 49}, u"نبذة عن حياة الشيخ"},
        {{496, 296, 129, 49}, u"مؤسسة الكتاب المضيء"},
        {{496, 376, 129, 49}, u"بيان بمؤلفات الشيخ"},
    }};
    QRect close{604, 5, 33, 25};
    QRect minimise{570, 6, 33, 25};
    Button exit{{553, 456, 73, 25}, u"خروج"};
};

struct BookWindow {
    QSize size{800, 600};
    QRect close{761, 4, 33, 28};
    QRect minimise{727, 4, 33, 28};
    Button back{{710, 565, 65, 28}, u"عودة"};
    Button find{{720, 192, 73, 33}, u"ابحث"};
    Button print{{32, 555, 80, 28}, u"طباعة"};
    QRect sectionList{44, 57, 713, 112};
    // Ends at 551, and its 4 pixel frame reaches 555, the very top of the print button. It cannot
    // grow downwards unless that button moves.
    QRect textView{45, 243, 711, 308};
    // Ends at 710, so the frame stops at 714, six pixels short of the find button.
    QRect termBox{569, 194, 141, 25};
    QStringView listHeading{u"الفهرس"};
    QStringView textHeading{u"النص"};
};

struct SearchWindow {
    QSize size{640, 250};
    QRect close{610, 7, 25, 20};
    QRect minimise{583, 6, 29, 25};
    Button search{{360, 24, 65, 33}, u"ابحث"};
    // Ends at 347 and its frame at 351, which leaves nine pixels before the search button.
    QRect termBox{220, 30, 127, 21};
    QRect resultList{20, 74, 601, 142};
    QStringView title{u"البحث في الكتاب"};
};

struct PageWindow {
    QSize size{800, 600};
    QRect close{761, 4, 33, 29};
    QRect minimise{727, 4, 33, 28};
    Button back{{700, 565, 57, 28}, u"عودة"};
    // With its frame it reaches down to 551, leaving 14 pixels above the back button.
    QRect webView{47, 66, 706, 481};
};

struct Icon {
    QSize size{48, 48};
};

inline constexpr Splash splash;
inline constexpr MainMenu mainMenu;
inline constexpr BookWindow bookWindow;
inline constexpr SearchWindow searchWindow;
inline constexpr PageWindow pageWindow;
inline constexpr Icon icon;

// The book the pictures announce.
inline constexpr QStringView bookTitle{u"في صحبة الكتاب"};
inline constexpr QStringView bookSubtitle{u"رسالة في آداب القراءة"};
inline constexpr QStringView bookAuthor{u"الشيخ سليمان بن عمر القرطاسي"};
// The fourth main menu entry spells out the same words, so a change here has to be repeated there.
inline constexpr QStringView bookPublisher{u"مؤسسة الكتاب المضيء"};

} // namespace layout
