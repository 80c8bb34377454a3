// The shape every book has: how many sections, information pages and main menu entries. The
// windows, the search, the book description's reader and the tests all count by these, so a
// book of another shape is one change here.
#pragma once

namespace content {

// The introduction and the four chapters; section n is 1..kSectionCount.
inline constexpr int kSectionCount = 5;

// A book has one to kMaxPageCount information pages; page k is 1..pageCount().
inline constexpr int kMaxPageCount = 3;

// The main menu's entries, top to bottom: the contents, the search, then one per page.
inline constexpr int kFixedEntryCount = 2;
inline constexpr int kMaxEntryCount = kFixedEntryCount + kMaxPageCount;

}  // namespace content
