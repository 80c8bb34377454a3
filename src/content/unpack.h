// Unpacking embedded content into the working folder: a section (inflated) into the scratch
// file, a page (copied as it is) into its page file.
#pragma once

#include "content/catalogue.h"
#include "content/workdir.h"

namespace content {

// Inflates section n (1..5, resource "trial<n>" of type "rtf") into dir.scratchFile().
// The folder is not made here; callers make or ensure it first.
void unpackSection(const Catalogue& catalogue, const WorkingDir& dir, int section);

// Makes the folder and copies page k (1..3, resource "first<k>" of type "htm") into dir.pageFile(k).
// The resource is looked up first, so a missing one leaves no file behind.
void unpackPage(const Catalogue& catalogue, const WorkingDir& dir, int page);

}  // namespace content
