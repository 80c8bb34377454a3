// A hash index over a table the caller keeps: finds the position of the entry with a given key.
// It lets the reader store each format and font once and refer to it by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace rtf {

// Open addressing over 4-byte positions, at most three quarters full: a node-based map costs more
// for each entry than a hostile file spends on adding one, and the reader's memory is bounded by
// the size of its input. Beside each position a byte of its key's hash lets a probe pass the
// other keys without reading the table, which may be far bigger than the caches. Positions must
// fit in 32 bits, as they do for any input the reader accepts.
template <typename Table, typename KeyOf, typename Hash>
class TableIndex {
public:
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, const typename Table::value_type&>>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit TableIndex(const Table& table) : table_(table)
    {
        while (count_ < table_.size())
            addLast();
    }

    // The position of the entry whose key equals key, or npos.
    std::size_t find(const Key& key) const
    {
        if (slots_.empty())
            return npos;
        const std::uint64_t hash = hashOf(key);
        const std::uint8_t tag = tagOf(hash);
        for (std::size_t i = home(hash); tags_[i] != kEmpty; i = (i + 1) & mask()) {
            if (tags_[i] == tag && KeyOf{}(table_[slots_[i]]) == key)
                return slots_[i];
        }
        return npos;
    }

    // Indexes the entry just appended to the table; no indexed entry has its key yet. Entries
    // are indexed in the table's order, so that growing can read the table front to back.
    void addLast()
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        place(count_);
        ++count_;
    }

private:
    static constexpr std::uint8_t kEmpty = 0;

    std::size_t mask() const { return slots_.size() - 1; }

    // Fibonacci hashing: the product's top bits choose the slot, so even a weak hash spreads.
    static std::uint64_t hashOf(const Key& key)
    {
        return static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
    }
    std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }
    static std::uint8_t tagOf(std::uint64_t hash) { return static_cast<std::uint8_t>(0x80 | (hash >> 8 & 0x7F)); }

    void place(std::size_t position)
    {
        const std::uint64_t hash = hashOf(KeyOf{}(table_[position]));
        std::size_t i = home(hash);
        while (tags_[i] != kEmpty)
            i = (i + 1) & mask();
        tags_[i] = tagOf(hash);
        slots_[i] = static_cast<std::uint32_t>(position);
    }

    void grow()
    {
        const std::size_t size = slots_.empty() ? 16 : slots_.size() * 2;
        shift_ = 64;
        for (std::size_t n = size; n > 1; n >>= 1)
            --shift_;
        // The old slots go first: the table itself says what to place again.
        std::vector<std::uint8_t>().swap(tags_);
        std::vector<std::uint32_t>().swap(slots_);
        tags_.assign(size, kEmpty);
        slots_.resize(size);
        for (std::size_t position = 0; position < count_; ++position)
            place(position);
    }

    const Table& table_;
    std::vector<std::uint8_t> tags_;    // kEmpty, or 0x80 and seven bits of the key's hash
    std::vector<std::uint32_t> slots_;  // positions in the table
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace rtf
