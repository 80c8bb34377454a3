// The hit last opened from the search: kept by the search window, read by the book window
// every time it is shown. All zero until a hit has been opened.
#pragma once

struct CurrentHit {
    int hit_start = 0;
    int hit_length = 0;
    int hit_section = 0;
};
