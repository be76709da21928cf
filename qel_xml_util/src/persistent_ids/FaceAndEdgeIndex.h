// What a kernel body says of each data id, for the inline XML form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gex_kernel/Entity.h>

namespace QEL {

/// The data ids of a body's faces, and the data id of the one adjacent face
/// of each edge that has exactly one, found in one lookup per data id.
/// Every data id of a face counts; an edge counts by its first data id and
/// gives its face's first data id, the first such edge of a data id
/// winning. The texts are the kernel's (up to a zero byte).
///
/// One flat table of slots into entries laid out in the body's order, the
/// texts in one buffer: a lookup touches a slot, an entry and its text,
/// where hashed node containers chase a node per face and per edge and
/// allocate one for each.
class FaceAndEdgeIndex {
public:
    explicit FaceAndEdgeIndex(const BODY* body);

    struct Found {
        bool face = false;                      // a face of the body carries the data id
        const std::string* edgeFace = nullptr;  // data id of its edge's one face; null: none
    };
    /// What the body says of `dataId`. Looked up in order first: when the
    /// data id is that of the entry after the one found last (maps usually
    /// list sub-objects in the body's order), no hashing is needed.
    Found Find(std::string_view dataId);

private:
    struct Entry {
        std::size_t hash;
        std::size_t keyAt;  // in m_text
        std::size_t keyLength;
        std::size_t edgeFace;  // in m_edgeFaces, or kNone
        bool face;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Entry& Add(std::string_view key);
    std::string_view KeyOf(const Entry& entry) const;
    std::size_t SlotOf(std::string_view key, std::size_t hash) const;
    void Grow();

    std::string m_text;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_edgeFaces;
    std::vector<std::size_t> m_slots;  // entry index + 1; 0 is free
    std::size_t m_next = 0;            // entry after the one found last
};

}  // namespace QEL
