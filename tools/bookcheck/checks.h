// The book check's checks, one kind of asset each: every fault found goes into the findings as
// the file, the line and the cause a publisher needs to put it right.
#pragma once

#include <filesystem>
#include <string_view>

#include <QRect>
#include <QSize>

#include "bookdesc/bookdesc.h"
#include "findings.h"

namespace bookcheck {

// The titles and captions the program shows, each within code page 1256.
void checkTexts(const bookdesc::Description& description, Findings& findings);

// A section as the build converted it (rtf, with the converter's paragraph map beside it as
// .json): every paragraph reads back as its source's, in characters the code page holds.
void checkSection(const bookdesc::Section& section, const std::filesystem::path& rtf, Findings& findings);

// A page is in windows-1256 (taken as it is) or in UTF-8 or UTF-16 (converted, so it must be well
// formed and each of its characters one the page view can show), as the page view's charset rule
// reads it; a page declaring any other charset is refused.
void checkPage(const bookdesc::Page& page, Findings& findings);

// A window picture: a baseline JPEG that decodes whole, of its size; which names the picture in
// the message ("the book window's picture").
void checkPicture(const std::filesystem::path& file, QSize size, std::string_view which, Findings& findings);

// The title, subtitle, author and publisher go into every place the pictures letter them in, as
// the artwork sets them (a smaller size, a second line), before anything is painted.
void checkLettering(const bookdesc::Description& description, Findings& findings);

// A list title goes into the book window's list row without being cut short.
void checkListTitle(const std::filesystem::path& description, const bookdesc::Text& title, Findings& findings);

// An entry caption goes onto its drawn button in the lettering the main menu's picture uses.
void checkEntryCaption(const std::filesystem::path& description, const bookdesc::Text& caption, const QRect& button,
                       Findings& findings);

}  // namespace bookcheck
