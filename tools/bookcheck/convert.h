// Converting a book's sections as the build does, for a check run by hand on a description alone.
#pragma once

#include <filesystem>
#include <vector>

#include "bookdesc/bookdesc.h"
#include "findings.h"

namespace bookcheck {

// Writes trialN.rtf and its paragraph map for every section into folder, with the build's own
// converter; a source it refuses goes into the findings with the converter's message. Whether
// each section was converted, in the description's order.
std::vector<bool> convertSections(const bookdesc::Description& description, const std::filesystem::path& folder,
                                  Findings& findings);

}  // namespace bookcheck
