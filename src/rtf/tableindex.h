// A hash index over a table the caller keeps: finds the position of the entry with a given key.
// It lets the reader store each format and font once and refer to it by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace rtf {

// Open addressing over 4-byte slots, at most three quarters full: a node-based map costs more
// for each entry than a hostile file spends on adding one, and the reader's memory is bounded by
// the size of its input. Positions must stay below 2^32 - 1.
template <typename Table, typename KeyOf, typename Hash>
class TableIndex {
public:
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, const typename Table::value_type&>>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit TableIndex(const Table& table) : table_(table)
    {
        for (std::size_t position = 0; position < table_.size(); ++position)
            add(position);
    }

    // The position of the entry whose key equals key, or npos.
    std::size_t find(const Key& key) const
    {
        if (slots_.empty())
            return npos;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0)
                return npos;
            if (KeyOf{}(table_[slot - 1]) == key)
                return slot - 1;
        }
    }

    // Indexes the table's entry at position; no indexed entry has its key yet.
    void add(std::size_t position)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            grow();
        place(position);
        ++count_;
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }

    std::size_t home(const Key& key) const
    {
        // Fibonacci hashing: the top bits of the product spread even a weak hash over the slots.
        const std::uint64_t mixed = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> shift_);
    }

    void place(std::size_t position)
    {
        std::size_t i = home(KeyOf{}(table_[position]));
        while (slots_[i] != 0)
            i = (i + 1) & mask();
        slots_[i] = static_cast<std::uint32_t>(position + 1);
    }

    void grow()
    {
        const std::size_t size = slots_.empty() ? 16 : slots_.size() * 2;
        shift_ = 64;
        for (std::size_t n = size; n > 1; n >>= 1)
            --shift_;
        std::vector<std::uint32_t> previous(size, 0);
        previous.swap(slots_);
        for (const std::uint32_t slot : previous) {
            if (slot != 0)
                place(slot - 1);
        }
    }

    const Table& table_;
    std::vector<std::uint32_t> slots_;  // position + 1; 0 is empty
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace rtf
