// What the package, its manual page and the software centre say of a book, in the book's own
// words: the description's [package] table, and where it is silent, words made from its title,
// author and publisher. Nothing of another book and no made-up address.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "bookdesc/bookdesc.h"

namespace packagewords {

// Text as XML character data or a quoted attribute value.
std::string xmlEscaped(std::string_view text);

// The metainfo's blocks: @DESCRIPTION@, @KEYWORDS@, @URL@, @SCREENSHOTS@, as XML, and its
// plain values @SUMMARY_EN@, @SUMMARY_AR@, @DEVELOPER@ still to be escaped.
std::map<std::string, std::string> metainfoBlocks(const bookdesc::Description& d);

// The desktop entry's @KEYWORDS@: the book's keywords, each closed by ';'.
std::map<std::string, std::string> desktopBlocks(const bookdesc::Description& d);

// The manual page's words for @NAME@, @SUMMARY@, @DESCRIPTION@ (roff), @ENTRIES@ and
// @LAST_ENTRY@, already escaped for roff.
std::map<std::string, std::string> manualBlocks(const bookdesc::Description& d);

// CPack's settings for the package: its summary, long description, maintainer and homepage,
// read by cpack when it makes the package.
std::string cpackSettings(const bookdesc::Description& d);

}  // namespace packagewords
