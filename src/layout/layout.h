// Each window's rectangles in client pixels (left, top, width, height): the windows lay their
// hot areas and controls on them and the artwork tool draws the buttons and frames under them,
// so a rectangle moved here moves the hot area and its drawing together.
#pragma once

#include <QRect>
#include <QSize>
#include <QStringView>

#include <array>

#include "content/shape.h"

namespace layout {

// A hot area over a drawn button. The caption is drawn on the buttons that carry text, and it
// names the area to assistive technology on all of them.
struct Button {
    QRect rect;
    QStringView caption;
};

struct Splash {
    QSize clientSize{552, 316};
    QSize pictureSize{550, 315};
};

struct MainMenu {
    QSize clientSize{640, 480};
    QSize pictureSize{640, 480};
    // Contents, search, and the information pages, top to bottom. Their captions are the book's
    // (content/identity.h); a book with fewer pages leaves the last places empty.
    std::array<QRect, content::kMaxEntryCount> entries{{
        {496, 56, 129, 49},
        {496, 136, 129, 49},
        {496, 216, 129, 49},
        {496, 296, 129, 49},
        {496, 376, 129, 49},
    }};
    Button close{{604, 5, 33, 25}, u"إغلاق"};
    Button minimise{{570, 6, 33, 25}, u"تصغير"};
    Button exit{{553, 456, 73, 25}, u"خروج"};
};

struct BookWindow {
    QSize clientSize{792, 603};
    QSize forcedSize{800, 600};
    QSize pictureSize{800, 600};
    Button close{{761, 4, 33, 28}, u"إغلاق"};
    Button minimise{{727, 4, 33, 28}, u"تصغير"};
    Button back{{710, 565, 65, 28}, u"عودة"};
    Button find{{720, 192, 73, 33}, u"ابحث"};
    Button print{{32, 555, 80, 28}, u"طباعة"};
    QRect sectionList{44, 57, 713, 112};
    int sectionRowHeight = 13;
    QRect textView{45, 243, 711, 308};
    QRect termBox{569, 194, 141, 25};
    QStringView listHeading{u"الفهرس"};
    QStringView textHeading{u"النص"};
};

struct SearchWindow {
    QSize clientSize{640, 251};
    QSize pictureSize{640, 250};
    Button close{{610, 7, 25, 20}, u"إغلاق"};
    Button minimise{{583, 6, 29, 25}, u"تصغير"};
    Button search{{360, 24, 65, 33}, u"ابحث"};
    QRect termBox{220, 30, 127, 21};
    QRect resultList{20, 74, 601, 142};
    int resultRowHeight = 13;
    // Never shown, so nothing is drawn for it.
    QRect searchBuffer{8, 0, 185, 49};
    QStringView title{u"البحث في الكتاب"};
};

struct PageWindow {
    QSize clientSize{792, 566};
    QSize forcedSize{800, 600};
    QSize pictureSize{800, 600};
    Button close{{761, 4, 33, 29}, u"إغلاق"};
    Button minimise{{727, 4, 33, 28}, u"تصغير"};
    Button back{{700, 565, 57, 28}, u"عودة"};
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

}  // namespace layout
