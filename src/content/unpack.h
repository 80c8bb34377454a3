// Unpacking embedded content into the working folder: a section (inflated) into the scratch
// file, a page (copied as it is) into its page file.
#pragma once

#include <string>
#include <string_view>

#include "content/catalogue.h"
#include "content/workdir.h"

namespace content {

// Inflates section n (1..kSectionCount, resource "trial<n>" of type "rtf") into dir.scratchFile().
// The folder is not made here; callers make or ensure it first.
void unpackSection(const Catalogue& catalogue, const WorkingDir& dir, int section);

// Section n (1..kSectionCount) inflated into memory, for readers that need no file.
std::string inflateSection(const Catalogue& catalogue, int section);

// Writes an inflated section into dir.scratchFile(), leaving the file unpackSection would.
void writeSection(const WorkingDir& dir, std::string_view rtf);

// Makes the folder and copies page k (1..pageCount(), resource "first<k>" of type "htm") into dir.pageFile(k).
// The resource is looked up first, so a missing one leaves no file behind.
void unpackPage(const Catalogue& catalogue, const WorkingDir& dir, int page);

}  // namespace content
