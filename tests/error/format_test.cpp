// The message table's texts with their arguments in place.
#include <string>

#include <gtest/gtest.h>

#include "error/error.h"
#include "error/messages.h"

namespace {

// An argument already put in is not searched for places again: with "100%s" and "x" the result is
// "100%s then x", where a second look at the whole text would give "100x then %s". Spare places
// stay and spare arguments go, without an error.
TEST(Format, PutsEachArgumentInTheNextPlaceAndNoArgumentIsReadAsAPattern)
{
    const struct {
        const char* what;
        // Already formatted when the table is built; the loop only compares.
        std::string text;
        std::string expected;
    } cases[] = {
        {"one place", kitab::format(kitab::message::kCannotCreateFile, "/run/5.rtf"), "Cannot create file /run/5.rtf"},
        {"two places in order", kitab::format(kitab::message::kFileTooLarge, "a.rtf", "64 MB"),
         "Cannot open file a.rtf: it is larger than 64 MB"},
        {"an argument holding %s stays as it is", kitab::format("%s then %s", "100%s", "x"), "100%s then x"},
        {"a place with no argument left stays", kitab::format("%s and %s", "one"), "one and %s"},
        {"an argument with no place is dropped", kitab::format(kitab::message::kNoDefaultPrinter, "queue"),
         "There is no default printer currently selected"},
        {"an empty argument", kitab::format(kitab::message::kDamagedSection, ""), "zlib: "},
    };
    // EXPECT lets later rows run after a failure, and the row's description tells which one
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;
}

}  // namespace
