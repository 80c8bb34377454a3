// The control-word table: every word is found under its own name alone, whatever its length or
// wherever its hash falls, and a near miss is not a word.
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "rtf/keywords.h"
#include "rtf/tokenizer.h"

namespace {

TEST(Keywords, EachIsFoundByItsExactName)
{
    struct Known {
        std::string_view name;
        rtf::KeywordKind kind;
        rtf::Keyword id;
    };
    // The rows run from one letter to eighteen and take in flags, values, symbols and
    // destinations. Both b and ab are words, with different ids, so a match on the ending alone
    // would show.
    for (const Known& k : {
             Known{"b", rtf::KeywordKind::Flag, rtf::Keyword::Bold},
             Known{"ab", rtf::KeywordKind::Flag, rtf::Keyword::AssocBold},
             Known{"ansicpg", rtf::KeywordKind::Value, rtf::Keyword::AnsiCodePage},
             Known{"par", rtf::KeywordKind::Symbol, rtf::Keyword::Par},
             Known{"fonttbl", rtf::KeywordKind::Destination, rtf::Keyword::FontTable},
             Known{"colorschememapping", rtf::KeywordKind::Destination, rtf::Keyword::Skip},
             Known{"zwnj", rtf::KeywordKind::Symbol, rtf::Keyword::ZeroWidthNonJoiner},
         }) {
        SCOPED_TRACE(k.name);
        const rtf::KeywordEntry* found = rtf::findKeyword(k.name);
        // Stops the whole test, as the checks below read through the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, k.name);
        EXPECT_EQ(found->kind, k.kind);
        EXPECT_EQ(found->id, k.id);
    }
}

TEST(Keywords, NearMissesAndNamelessWordsAreUnknown)
{
    // One letter longer than kMaxKeywordLength allows, so no table entry can match it.
    const std::string tooLong(rtf::kMaxKeywordLength + 1, 'b');
    // Case counts ("B"), and so does each letter: "pa" and "fonttb" fall short of a word,
    // "fonttbll" and "zwnjx" run past one. A parameter's digit is no part of a name ("pard0").
    for (const std::string_view name : std::initializer_list<std::string_view>{
             "", "B", "bb", "pa", "pard0", "fonttb", "fonttbll", "zwnjx", "zz", std::string_view(tooLong)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rtf::findKeyword(name), nullptr);
    }
}

}  // namespace
