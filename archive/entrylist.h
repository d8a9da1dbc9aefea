// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's entries, by number, kept in blocks that a copy of the list shares: the
// records are handed to the thread that keeps them between runs by copying a few dozen
// pointers, not every entry, and a block is copied only when the index changes an entry of it
// while that thread still reads it.
#pragma once

#include "archiveentry.h"

#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

class EntryList
{
public:
    static constexpr size_t kBlock = 1024;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const ArchiveEntry &operator[](size_t i) const { return (*m_blocks[i / kBlock])[i % kBlock]; }

    // Room for `n` entries in all: the blocks themselves are never moved as entries come.
    void reserve(size_t n) { m_blocks.reserve((n + kBlock - 1) / kBlock); }

    void push_back(ArchiveEntry &&entry)
    {
        if (m_size % kBlock == 0) {
            auto block = std::make_shared<std::vector<ArchiveEntry>>();
            block->reserve(kBlock);
            m_blocks.push_back(std::move(block));
        }
        own(m_size / kBlock).push_back(std::move(entry));
        ++m_size;
    }
    // The entry to change, its block made this list's own first.
    ArchiveEntry &edit(size_t i) { return own(i / kBlock)[i % kBlock]; }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ArchiveEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const ArchiveEntry *;
        using reference = const ArchiveEntry &;
        const_iterator(const EntryList *list, size_t at) : m_list(list), m_at(at) {}
        reference operator*() const { return (*m_list)[m_at]; }
        pointer operator->() const { return &(*m_list)[m_at]; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

    private:
        const EntryList *m_list;
        size_t m_at;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    std::vector<ArchiveEntry> &own(size_t block)
    {
        std::shared_ptr<std::vector<ArchiveEntry>> &b = m_blocks[block];
        if (b.use_count() > 1) {
            auto copy = std::make_shared<std::vector<ArchiveEntry>>();
            copy->reserve(kBlock);
            copy->insert(copy->end(), b->cbegin(), b->cend());
            b = std::move(copy);
        } else {
            // The last other holder let go on its thread: what it read of the block happened
            // before this list changes it.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *b;
    }

    std::vector<std::shared_ptr<std::vector<ArchiveEntry>>> m_blocks;
    size_t m_size = 0;
};
