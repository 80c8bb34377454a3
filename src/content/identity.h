// What the program says of the book it carries beyond the section titles: its names, the main
// menu's captions and how many pages it has. Each book's build generates the definitions from
// its description, so the same program links with any book.
#pragma once

#include <span>
#include <string_view>

#include "content/shape.h"

namespace content {

// The command and file name: "kitab" for the shipped book.
std::string_view programName();
std::string_view desktopId();
// UTF-8.
std::string_view bookTitle();
// The title as English text names it, or empty.
std::string_view englishTitle();

// The main menu's captions, top to bottom: the contents, the search, then one per page.
std::span<const std::string_view> menuEntries();
// The information pages, 1 to kMaxPageCount: page k is the resource "first<k>".
int pageCount();

}  // namespace content
