/*
 * Turns the name of an RTF control word into its kind and id, through a hash table that the
 * compiler builds from one hand-written list. The list is checked at compile time for order and
 * repeats, then each entry's position is entered in a larger array of slots. A lookup hashes the
 * name, starts at the slot the hash gives and walks forward until the name matches or an empty
 * slot ends the search. Filling and searching must use the same hash, mask and step, or listed
 * words would not be found. Everything here is constant after compilation, so lookups share no
 * changing state.
 */
#include "rtf/keywords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace rtf {
namespace {

using K = KeywordKind;
using W = Keyword;

// Sorted by name, for the reader of this table.
constexpr std::array kKeywords = std::to_array<KeywordEntry>({
    {"ab", K::Flag, W::AssocBold},
    {"af", K::Value, W::AssocFont},
    {"afs", K::Value, W::AssocFontSize},
    {"aftncn", K::Destination, W::Skip},
    {"aftnsep", K::Destination, W::Skip},
    {"aftnsepc", K::Destination, W::Skip},
    {"ai", K::Flag, W::AssocItalic},
    {"annotation", K::Destination, W::Skip},
    {"ansi", K::Flag, W::Ansi},
    {"ansicpg", K::Value, W::AnsiCodePage},
    {"atnauthor", K::Destination, W::Skip},
    {"atndate", K::Destination, W::Skip},
    {"atnicn", K::Destination, W::Skip},
    {"atnid", K::Destination, W::Skip},
    {"atnparent", K::Destination, W::Skip},
    {"atnref", K::Destination, W::Skip},
    {"atntime", K::Destination, W::Skip},
    {"atrfend", K::Destination, W::Skip},
    {"atrfstart", K::Destination, W::Skip},
    {"author", K::Destination, W::Skip},
    {"b", K::Flag, W::Bold},
    {"background", K::Destination, W::Skip},
    {"bkmkend", K::Destination, W::Skip},
    {"bkmkstart", K::Destination, W::Skip},
    {"blipuid", K::Destination, W::Skip},
    {"blue", K::Value, W::Blue},
    {"bullet", K::Symbol, W::Bullet},
    {"buptim", K::Destination, W::Skip},
    {"category", K::Destination, W::Skip},
    {"cell", K::Symbol, W::Cell},
    {"cf", K::Value, W::Color},
    {"chftn", K::Symbol, W::FootnoteNumber},
    {"colorschememapping", K::Destination, W::Skip},
    {"colortbl", K::Destination, W::ColorTable},
    {"comment", K::Destination, W::Skip},
    {"company", K::Destination, W::Skip},
    {"cpg", K::Value, W::CodePage},
    {"creatim", K::Destination, W::Skip},
    {"datafield", K::Destination, W::Skip},
    {"datastore", K::Destination, W::Skip},
    {"defchp", K::Destination, W::Skip},
    {"deff", K::Value, W::DefaultFont},
    {"defpap", K::Destination, W::Skip},
    {"do", K::Destination, W::Skip},
    {"doccomm", K::Destination, W::Skip},
    {"docvar", K::Destination, W::Skip},
    {"dptxbxtext", K::Destination, W::Skip},
    {"ebcend", K::Destination, W::Skip},
    {"ebcstart", K::Destination, W::Skip},
    {"emdash", K::Symbol, W::EmDash},
    {"emspace", K::Symbol, W::EmSpace},
    {"endash", K::Symbol, W::EnDash},
    {"enspace", K::Symbol, W::EnSpace},
    {"f", K::Value, W::Font},
    {"factoidname", K::Destination, W::Skip},
    {"falt", K::Destination, W::Skip},
    {"fchars", K::Destination, W::Skip},
    {"fcharset", K::Value, W::Charset},
    {"ffdeftext", K::Destination, W::Skip},
    {"ffentrymcr", K::Destination, W::Skip},
    {"ffexitmcr", K::Destination, W::Skip},
    {"ffformat", K::Destination, W::Skip},
    {"ffhelptext", K::Destination, W::Skip},
    {"ffl", K::Destination, W::Skip},
    {"ffname", K::Destination, W::Skip},
    {"ffstattext", K::Destination, W::Skip},
    {"fi", K::Value, W::FirstIndent},
    {"fldinst", K::Destination, W::Skip},
    {"fldrslt", K::Destination, W::Keep},
    {"fldtype", K::Destination, W::Skip},
    {"fname", K::Destination, W::Skip},
    {"fontemb", K::Destination, W::Skip},
    {"fontfile", K::Destination, W::Skip},
    {"fonttbl", K::Destination, W::FontTable},
    {"footer", K::Destination, W::Skip},
    {"footerf", K::Destination, W::Skip},
    {"footerl", K::Destination, W::Skip},
    {"footerr", K::Destination, W::Skip},
    {"footnote", K::Destination, W::Footnote},
    {"formfield", K::Destination, W::Skip},
    {"fs", K::Value, W::FontSize},
    {"ftncn", K::Destination, W::Skip},
    {"ftnsep", K::Destination, W::Skip},
    {"ftnsepc", K::Destination, W::Skip},
    {"generator", K::Destination, W::Skip},
    {"green", K::Value, W::Green},
    {"gridtbl", K::Destination, W::Skip},
    {"header", K::Destination, W::Skip},
    {"headerf", K::Destination, W::Skip},
    {"headerl", K::Destination, W::Skip},
    {"headerr", K::Destination, W::Skip},
    {"hl", K::Destination, W::Skip},
    {"hlfr", K::Destination, W::Skip},
    {"hlinkbase", K::Destination, W::Skip},
    {"hlloc", K::Destination, W::Skip},
    {"hlsrc", K::Destination, W::Skip},
    {"htmltag", K::Destination, W::Skip},
    {"i", K::Flag, W::Italic},
    {"info", K::Destination, W::Skip},
    {"intbl", K::Flag, W::InTable},
    {"itap", K::Value, W::TableLevel},
    {"keycode", K::Destination, W::Skip},
    {"keywords", K::Destination, W::Skip},
    {"latentstyles", K::Destination, W::Skip},
    {"lchars", K::Destination, W::Skip},
    {"ldblquote", K::Symbol, W::LeftDoubleQuote},
    {"levelnumbers", K::Destination, W::Skip},
    {"leveltext", K::Destination, W::Skip},
    {"lfolevel", K::Destination, W::Skip},
    {"li", K::Value, W::LeftIndent},
    {"line", K::Symbol, W::Line},
    {"linkval", K::Destination, W::Skip},
    {"list", K::Destination, W::Skip},
    {"listlevel", K::Destination, W::Skip},
    {"listname", K::Destination, W::Skip},
    {"listoverride", K::Destination, W::Skip},
    {"listoverridetable", K::Destination, W::Skip},
    {"listpicture", K::Destination, W::Skip},
    {"liststylename", K::Destination, W::Skip},
    {"listtable", K::Destination, W::Skip},
    {"listtext", K::Destination, W::Keep},
    {"lquote", K::Symbol, W::LeftQuote},
    {"ltrch", K::Flag, W::LeftToRightChars},
    {"ltrmark", K::Symbol, W::LeftToRightMark},
    {"ltrpar", K::Flag, W::LeftToRightPar},
    {"mac", K::Flag, W::Mac},
    {"mmathPr", K::Destination, W::Skip},
    {"nestcell", K::Symbol, W::NestCell},
    {"nestrow", K::Symbol, W::NestRow},
    {"nesttableprops", K::Destination, W::NestTableProps},
    {"nonesttables", K::Destination, W::Skip},
    {"nonshppict", K::Destination, W::Skip},
    {"objalias", K::Destination, W::Skip},
    {"objclass", K::Destination, W::Skip},
    {"objdata", K::Destination, W::Skip},
    {"object", K::Destination, W::Skip},
    {"objname", K::Destination, W::Skip},
    {"objsect", K::Destination, W::Skip},
    {"objtime", K::Destination, W::Skip},
    {"oldcprops", K::Destination, W::Skip},
    {"oldpprops", K::Destination, W::Skip},
    {"oldsprops", K::Destination, W::Skip},
    {"oldtprops", K::Destination, W::Skip},
    {"operator", K::Destination, W::Skip},
    {"page", K::Symbol, W::Page},
    {"panose", K::Destination, W::Skip},
    {"par", K::Symbol, W::Par},
    {"pard", K::Flag, W::Pard},
    {"password", K::Destination, W::Skip},
    {"passwordhash", K::Destination, W::Skip},
    {"pc", K::Flag, W::Pc},
    {"pca", K::Flag, W::Pca},
    {"pgdsctbl", K::Destination, W::Skip},
    {"pgp", K::Destination, W::Skip},
    {"pgptbl", K::Destination, W::Skip},
    {"picprop", K::Destination, W::Skip},
    {"pict", K::Destination, W::Skip},
    {"plain", K::Flag, W::Plain},
    {"pn", K::Destination, W::Skip},
    {"pnseclvl", K::Destination, W::Skip},
    {"pntext", K::Destination, W::Keep},
    {"pntxta", K::Destination, W::Skip},
    {"pntxtb", K::Destination, W::Skip},
    {"printim", K::Destination, W::Skip},
    {"private", K::Destination, W::Skip},
    {"propname", K::Destination, W::Skip},
    {"protend", K::Destination, W::Skip},
    {"protstart", K::Destination, W::Skip},
    {"protusertbl", K::Destination, W::Skip},
    {"pxe", K::Destination, W::Skip},
    {"qc", K::Flag, W::AlignCenter},
    {"qd", K::Flag, W::AlignJustify},
    {"qj", K::Flag, W::AlignJustify},
    {"ql", K::Flag, W::AlignLeft},
    {"qmspace", K::Symbol, W::QuarterEmSpace},
    {"qr", K::Flag, W::AlignRight},
    {"rdblquote", K::Symbol, W::RightDoubleQuote},
    {"red", K::Value, W::Red},
    {"result", K::Destination, W::Skip},
    {"revtbl", K::Destination, W::Skip},
    {"revtim", K::Destination, W::Skip},
    {"ri", K::Value, W::RightIndent},
    {"row", K::Symbol, W::Row},
    {"rquote", K::Symbol, W::RightQuote},
    {"rsidtbl", K::Destination, W::Skip},
    {"rtlch", K::Flag, W::RightToLeftChars},
    {"rtlmark", K::Symbol, W::RightToLeftMark},
    {"rtlpar", K::Flag, W::RightToLeftPar},
    {"rxe", K::Destination, W::Skip},
    {"sa", K::Value, W::SpaceAfter},
    {"sb", K::Value, W::SpaceBefore},
    {"sect", K::Symbol, W::Sect},
    {"shp", K::Destination, W::Skip},
    {"shpgrp", K::Destination, W::Skip},
    {"shpinst", K::Destination, W::Skip},
    {"shppict", K::Destination, W::Skip},
    {"shprslt", K::Destination, W::Skip},
    {"shptxt", K::Destination, W::Skip},
    {"sn", K::Destination, W::Skip},
    {"sp", K::Destination, W::Skip},
    {"staticval", K::Destination, W::Skip},
    {"stylesheet", K::Destination, W::Skip},
    {"subject", K::Destination, W::Skip},
    {"sv", K::Destination, W::Skip},
    {"svb", K::Destination, W::Skip},
    {"tab", K::Symbol, W::Tab},
    {"tc", K::Destination, W::Skip},
    {"template", K::Destination, W::Skip},
    {"themedata", K::Destination, W::Skip},
    {"title", K::Destination, W::Skip},
    {"trowd", K::Flag, W::RowDefaults},
    {"txe", K::Destination, W::Skip},
    {"u", K::Value, W::Unicode},
    {"uc", K::Value, W::UnicodeSkip},
    {"ud", K::Destination, W::UnicodeAlternative},
    {"ul", K::Flag, W::Underline},
    {"uld", K::Flag, W::Underline},
    {"uldash", K::Flag, W::Underline},
    {"uldashd", K::Flag, W::Underline},
    {"uldashdd", K::Flag, W::Underline},
    {"uldb", K::Flag, W::Underline},
    {"ulhwave", K::Flag, W::Underline},
    {"ulldash", K::Flag, W::Underline},
    {"ulnone", K::Flag, W::UnderlineNone},
    {"ulth", K::Flag, W::Underline},
    {"ulthd", K::Flag, W::Underline},
    {"ulthdash", K::Flag, W::Underline},
    {"ulthdashd", K::Flag, W::Underline},
    {"ulthdashdd", K::Flag, W::Underline},
    {"ulthldash", K::Flag, W::Underline},
    {"ululdbwave", K::Flag, W::Underline},
    {"ulw", K::Flag, W::Underline},
    {"ulwave", K::Flag, W::Underline},
    {"updtime", K::Destination, W::Skip},
    {"upr", K::Destination, W::UnicodePair},
    {"userprops", K::Destination, W::Skip},
    {"v", K::Flag, W::Hidden},
    {"wgrffmtfilter", K::Destination, W::Skip},
    {"windowcaption", K::Destination, W::Skip},
    {"writereservation", K::Destination, W::Skip},
    {"writereservhash", K::Destination, W::Skip},
    {"xe", K::Destination, W::Skip},
    {"xform", K::Destination, W::Skip},
    {"xmlattrname", K::Destination, W::Skip},
    {"xmlattrvalue", K::Destination, W::Skip},
    {"xmlclose", K::Destination, W::Skip},
    {"xmlname", K::Destination, W::Skip},
    {"xmlnstbl", K::Destination, W::Skip},
    {"xmlopen", K::Destination, W::Skip},
    {"zwbo", K::Symbol, W::ZeroWidthBreak},
    {"zwj", K::Symbol, W::ZeroWidthJoiner},
    {"zwnbo", K::Symbol, W::ZeroWidthNoBreak},
    {"zwnj", K::Symbol, W::ZeroWidthNonJoiner},
});

// Orders entries by name alone, byte by byte, so a capital sorts before a small letter and a
// prefix before the longer word: "af", then "afs". Kind and id play no part. It serves the order
// check below, not the lookup.
constexpr bool byName(const KeywordEntry& a, const KeywordEntry& b)
{
    return a.name < b.name;
}
// Sorted, so that a word listed twice shows up beside itself.
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end(), byName));
// The order check lets equal neighbours pass, so repeats need this test of their own. It compares
// only neighbours and therefore relies on the list being sorted. A repeated name would take two
// slots, and a lookup would always stop at the earlier entry, leaving the later one's kind and id
// without effect.
static_assert(std::adjacent_find(kKeywords.begin(), kKeywords.end(), [](const KeywordEntry& a, const KeywordEntry& b) {
                  return a.name == b.name;
              }) == kKeywords.end());

// Every control word of a file is looked up, so the lookup is a hash and one compare rather than
// a binary search of string compares. FNV-1a over the name; open addressing, at most a quarter
// full, so that a probe rarely goes past its first slot.
constexpr std::uint32_t hashOf(std::string_view name)
{
    // The standard 32-bit FNV offset basis. An empty name skips the loop and hashes to this value,
    // which is still a valid starting point for a probe.
    std::uint32_t hash = 2166136261u;
    // The byte goes in before the multiplication, which is what makes this the 1a variant. The
    // cast keeps bytes from 0x80 up from being sign-extended where char is signed, so the hash is
    // the same on every platform. The product is meant to wrap modulo 2^32, which unsigned
    // arithmetic defines.
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // For "b" (0x62) this gives 0xE70C2DE5, whose low ten bits are 0x1E5, so its probe starts at
    // slot 485.
    return hash;
}

// Must stay a power of two: masking with kSlots - 1 then equals taking the remainder, and a step
// past slot 1023 comes back to slot 0.
constexpr std::size_t kSlots = 1024;
// Allows up to 256 keywords, as 256 * 4 is exactly 1024; one more gives 1028 and stops the build,
// and the slot count must then be doubled. The free slots this guarantees are also what ends the
// probing loops below.
static_assert(kKeywords.size() * 4 <= kSlots);
// Zero, so that a value-initialised array starts out with every slot empty.
constexpr std::uint16_t kEmptySlot = 0;

// Each slot holds a keyword's position plus one, or kEmptySlot.
constexpr auto kSlotTable = [] {
    std::array<std::uint16_t, kSlots> slots{};
    // Entries go in by list order, so where two want the same slot the earlier one gets it and the
    // later one moves on.
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        // "ab", the first entry, hashes to low bits 458; the table is still empty then, so slot
        // 458 receives 1.
        std::size_t slot = hashOf(kKeywords[i].name) & (kSlots - 1);
        // Linear probing: a taken slot sends the entry to the next one, round the end if need be.
        // It overwrites nothing, and ends because at least three quarters of the slots stay free.
        while (slots[slot] != kEmptySlot)
            slot = (slot + 1) & (kSlots - 1);
        // Without the added one, the entry at position 0 would look like an empty slot and could
        // not be found. The largest value stored is 256, well within 16 bits.
        slots[slot] = static_cast<std::uint16_t>(i + 1);
    }
    return slots;
}();

}  // namespace

// The match is exact and case-sensitive, and the listed names carry neither backslash nor
// parameter, so the caller must pass the bare word. The result points into the constant table: it
// stays valid for the whole run of the program and is not the caller's to free.
const KeywordEntry* findKeyword(std::string_view name)
{
    // Repeats the steps of the fill. An empty slot proves the name absent, because the fill would
    // have used that slot before going further; this holds only as long as entries are never
    // removed.
    for (std::size_t slot = hashOf(name) & (kSlots - 1); kSlotTable[slot] != kEmptySlot;
         slot = (slot + 1) & (kSlots - 1)) {
        // Undoes the added one: a slot holding 1 means kKeywords[0]. The loop condition has
        // already ruled out zero, so the index cannot wrap below the first entry.
        const KeywordEntry& entry = kKeywords[kSlotTable[slot] - 1];
        // The whole name has to be compared, since different words can share a slot or lie in each
        // other's probe path, and an unknown word can land on a taken slot.
        if (entry.name == name)
            return &entry;
    }
    // Reached for unknown words and for an empty name, which no entry has. The reader then ignores
    // the word, or skips its whole group if \* came before it.
    return nullptr;
}

}  // namespace rtf
