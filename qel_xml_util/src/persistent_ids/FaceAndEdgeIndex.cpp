#include "persistent_ids/FaceAndEdgeIndex.h"

#include <functional>

#include <gex_kernel/EntityIterator.h>
#include <gex_kernel/Queries.h>

namespace QEL {

namespace {

// Slots for `count` entries at most half full: a power of two.
std::size_t SlotCount(std::size_t count)
{
    // For 8 entries 16 slots are enough, 9 need 32, and 100 need 256. SlotOf relies on the power
    // of two for its mask.
    std::size_t slots = 16;
    while (slots / 2 < count)
        slots *= 2;
    return slots;
}

}  // namespace

FaceAndEdgeIndex::FaceAndEdgeIndex(const BODY* body)
{
    // Stepping the walks costs next to nothing; growing the table step by
    // step does not.
    std::size_t entities = 0;
    const GEX::entity_iterator<BODY, FACE> facesEnd;
    const GEX::entity_iterator<BODY, EDGE> edgesEnd;
    for (GEX::entity_iterator<BODY, FACE> it(body); !(it == facesEnd); ++it)
        ++entities;
    for (GEX::entity_iterator<BODY, EDGE> it(body); !(it == edgesEnd); ++it)
        ++entities;
    m_entries.reserve(entities);
    m_slots.assign(SlotCount(entities), 0);

    // The walks end on the iterator's own comparison with the end: the
    // current edge may be null, so comparing what the iterators convert to
    // would stop at the first empty slot. Each query is given an empty
    // array, made for it.
    for (GEX::entity_iterator<BODY, FACE> it(body); !(it == facesEnd); ++it) {
        GEX::gex_array<DXID_DATA> records;
        trq_get_datax_id(static_cast<FACE*>(it), records);
        for (const DXID_DATA* r = records.begin(); r != records.end(); ++r)
            Add(r->dx_id()).face = true;
    }

    for (GEX::entity_iterator<BODY, EDGE> it(body); !(it == edgesEnd); ++it) {
        EDGE* edge = it;
        if (!edge)
            continue;
        GEX::gex_array<FACE*> faces;
        TRQ_QUERY::get_faces(edge, faces);
        if (faces.end() - faces.begin() != 1)
            continue;
        GEX::gex_array<DXID_DATA> records;
        GEX::gex_array<DXID_DATA> faceRecords;
        trq_get_datax_id(edge, records);
        trq_get_datax_id(*faces.begin(), faceRecords);
        if (records.begin() == records.end() || faceRecords.begin() == faceRecords.end())
            continue;
        Entry& entry = Add(records.begin()->dx_id());
        if (entry.edgeFace != kNone)
            continue;
        entry.edgeFace = m_edgeFaces.size();
        m_edgeFaces.emplace_back(faceRecords.begin()->dx_id());
    }
}

FaceAndEdgeIndex::Found FaceAndEdgeIndex::Find(std::string_view dataId)
{
    Found found;
    std::size_t index = m_next;
    // A wrong guess costs one text comparison and then falls back to hashing. A data id that is
    // not found leaves m_next where it was.
    if (index >= m_entries.size() || KeyOf(m_entries[index]) != dataId) {
        const std::size_t slot = m_slots[SlotOf(dataId, std::hash<std::string_view>()(dataId))];
        if (slot == 0)
            return found;
        index = slot - 1;
    }
    m_next = index + 1;
    const Entry& entry = m_entries[index];
    found.face = entry.face;
    // The pointer leads into m_edgeFaces, which does not change after construction.
    if (entry.edgeFace != kNone)
        found.edgeFace = &m_edgeFaces[entry.edgeFace];
    return found;
}

// Entries keep offsets because m_text may move as it grows; a view from here is good only until
// then.
std::string_view FaceAndEdgeIndex::KeyOf(const Entry& entry) const
{
    return std::string_view(m_text.data() + entry.keyAt, entry.keyLength);
}

// The slot holding `key`, or the free slot where it would go.
std::size_t FaceAndEdgeIndex::SlotOf(std::string_view key, std::size_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // Wraps at the end: with 16 slots, a hash of 31 starts at slot 15 and goes on at slot 0.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::size_t slot = m_slots[at];
        if (slot == 0)
            return at;
        const Entry& entry = m_entries[slot - 1];
        if (entry.hash == hash && KeyOf(entry) == key)
            return at;
    }
}

FaceAndEdgeIndex::Entry& FaceAndEdgeIndex::Add(std::string_view key)
{
    const std::size_t hash = std::hash<std::string_view>()(key);
    std::size_t at = SlotOf(key, hash);
    if (m_slots[at] != 0)
        return m_entries[m_slots[at] - 1];
    // With 16 slots the ninth entry triggers the growth. The slot must then be looked up again, as
    // the mask has changed.
    if (m_slots.size() / 2 <= m_entries.size()) {
        Grow();
        at = SlotOf(key, hash);
    }
    m_entries.push_back(Entry{hash, m_text.size(), key.size(), kNone, false});
    m_text.append(key);
    // The size after the push is the entry's index plus 1, which keeps 0 for free slots.
    m_slots[at] = m_entries.size();
    return m_entries.back();
}

void FaceAndEdgeIndex::Grow()
{
    m_slots.assign(m_slots.size() * 2, 0);
    const std::size_t mask = m_slots.size() - 1;
    // The keys are known to differ, so the stored hashes suffice and no text is compared.
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        std::size_t at = m_entries[e].hash & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = e + 1;
    }
}

}  // namespace QEL
