// The book's sections and their titles: the one source for the book window's list and the search.
#pragma once

#include <string_view>

#include "content/shape.h"

namespace content {

// Section 1 is the introduction; 2..kSectionCount are the chapters. UTF-8.
std::string_view listTitle(int section);    // as the book window's list shows it
std::string_view searchTitle(int section);  // as a search result line names it

}  // namespace content
