// The few words around an occurrence in a text, for telling one hit of a search from another
// where every result line reads the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The occurrence [start, start + length) with up to `words` words on each side, taken from its
// own paragraph only; "…" stands where its paragraph goes on beyond them. Part of a word the
// occurrence begins or ends inside stays joined to it. Positions past the text are clamped.
std::u16string contextAround(std::u16string_view text, std::size_t start, std::size_t length, int words = 3);

}  // namespace text
