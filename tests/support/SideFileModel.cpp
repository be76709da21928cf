/*
 * Decodes the bytes of the two kinds of side file into plain containers that can be compared with
 * what the library loads. One Cursor walks the bytes from front to back and notes the offset of
 * each word it reads in the content's wordOffsets. DecodeKorvane and DecodePid drive it record by
 * record and stop at the first record that is cut short, keeping the ones before it. EntriesOf
 * brings a library map into the same BodyEntries shape, and WithWord overwrites one word, for
 * instance at a noted offset.
 */
#include "tests/support/SideFileModel.h"

#include <algorithm>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF8String.h>

namespace qeltest {

namespace {

// Keeps references to the file and the offset list, so both must outlive it. Every read checks
// Left() before moving, so m_at cannot pass the end and Left() cannot wrap below zero.
class Cursor {
public:
    Cursor(const Bytes& file, std::vector<std::size_t>& words) : m_file(file), m_words(words) {}

    std::size_t Left() const { return m_file.size() - m_at; }

    bool Word(std::uint64_t& value)
    {
        if (Left() < 8)
            return false;
        m_words.push_back(m_at);
        value = 0;
        // Starts with the last byte, so the word is little-endian on any host: 02 01 and six zero
        // bytes give 0x0102, or 258.
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | m_file[m_at + static_cast<std::size_t>(i)];
        m_at += 8;
        return true;
    }

    // A length word and its bytes, cut before the first zero byte.
    bool Text(std::string& text)
    {
        std::uint64_t length = 0;
        // Comparing with Left() instead of adding to m_at keeps a huge length from overflowing.
        // After a refusal the cursor stands behind the length word, so callers must stop there.
        if (!Word(length) || length > Left())
            return false;
        auto begin = m_file.begin() + static_cast<std::ptrdiff_t>(m_at);
        auto end = begin + static_cast<std::ptrdiff_t>(length);
        text.assign(begin, std::find(begin, end, std::uint8_t{0}));
        // Moves by the full length even when the text was cut: a, zero, b gives "a" but skips
        // three bytes.
        m_at += static_cast<std::size_t>(length);
        return true;
    }

    bool Block(Bytes& data)
    {
        std::uint64_t length = 0;
        if (!Word(length) || length > Left())
            return false;
        auto begin = m_file.begin() + static_cast<std::ptrdiff_t>(m_at);
        data.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
        m_at += static_cast<std::size_t>(length);
        return true;
    }

private:
    const Bytes& m_file;
    std::vector<std::size_t>& m_words;
    std::size_t m_at = 0;
};

bool DecodeRecord(Cursor& in, std::map<std::string, BodyEntries>& bodies)
{
    std::string bodyId;
    std::uint64_t entryCount = 0;
    if (!in.Text(bodyId) || !in.Word(entryCount))
        return false;
    if (entryCount == 0)
        return true;
    BodyEntries entries;
    for (std::uint64_t e = 0; e < entryCount; ++e) {
        std::string dataId;
        std::uint64_t listCount = 0;
        if (!in.Text(dataId) || !in.Word(listCount))
            return false;
        if (listCount == 0)
            continue;
        IdLists lists;
        for (std::uint64_t l = 0; l < listCount; ++l) {
            std::uint64_t idCount = 0;
            if (!in.Word(idCount))
                return false;
            if (idCount == 0)
                continue;
            // Dividing avoids the overflow of idCount * 8 and lets the loop below ignore Word's
            // answer: with 20 bytes left, at most 2 ids pass.
            if (idCount > in.Left() / 8)
                return false;
            std::vector<int> ids;
            for (std::uint64_t i = 0; i < idCount; ++i) {
                std::uint64_t word = 0;
                in.Word(word);
                ids.push_back(static_cast<int>(static_cast<std::uint32_t>(word & 0xFFFFFFFFu)));
            }
            lists.push_back(ids);
        }
        auto same =
            std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == dataId; });
        if (same != entries.end())
            same->second = lists;
        else
            entries.emplace_back(dataId, lists);
    }
    // Storing comes last, so a record cut short leaves `bodies` untouched. A body whose entries
    // were all skipped is still stored, without entries.
    if (!bodyId.empty() && bodies.find(bodyId) == bodies.end())
        bodies.emplace(bodyId, entries);
    return true;
}

}  // namespace

KorvaneContent DecodeKorvane(const Bytes& file)
{
    KorvaneContent content;
    Cursor in(file, content.wordOffsets);
    std::uint64_t count = 0;
    if (!in.Word(count) || count == 0)
        return content;
    content.loaded = true;
    content.announced = count;
    for (std::uint64_t r = 0; r < count; ++r) {
        std::string key;
        std::string text;
        Bytes data;
        if (!in.Text(key) || !in.Text(text) || !in.Block(data))
            break;
        // Counted before the checks for empty data and repeated keys, so `complete` can exceed the
        // number of entries.
        ++content.complete;
        if (!data.empty() && content.entries.find(key) == content.entries.end())
            content.entries.emplace(key, std::make_pair(text, data));
    }
    return content;
}

PidContent DecodePid(const Bytes& file)
{
    PidContent content;
    Cursor in(file, content.wordOffsets);
    std::uint64_t count = 0;
    if (!in.Word(count) || count == 0)
        return content;
    content.loaded = true;
    content.announced = count;
    for (std::uint64_t b = 0; b < count && DecodeRecord(in, content.bodies); ++b)
        ++content.complete;
    return content;
}

BodyEntries EntriesOf(const QEL::DataIdToPersistentIdMap& map)
{
    BodyEntries entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        const QEL::UTF8String dataId = map.DataId(i);
        const QEL::PersistentIdSetSet& lists = map.PersistentID(dataId);
        IdLists ids(lists.Size());
        for (std::size_t l = 0; l < lists.Size(); ++l)
            for (std::size_t k = 0; k < lists[l].Size(); ++k)
                ids[l].push_back(lists[l][k]);
        entries.emplace_back(std::string(dataId.Value(), dataId.Bytes()), ids);
    }
    return entries;
}

Bytes WithWord(Bytes file, std::size_t offset, std::uint64_t value)
{
    // The size never changes: at an offset 3 bytes before the end, only the low 3 bytes of the
    // value are written.
    for (std::size_t i = 0; i < 8 && offset + i < file.size(); ++i)
        file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

}  // namespace qeltest
