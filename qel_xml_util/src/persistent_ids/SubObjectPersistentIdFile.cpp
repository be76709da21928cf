#include "persistent_ids/SubObjectPersistentIdFile.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/SideFileOutput.h"

namespace QEL {

UTF16String SubObjectPersistentIdFile::SidePath(const UTF16String& documentPath)
{
    return SideFileName::WithExtension(documentPath, UTF16String(u".qelid"));
}

std::uint64_t SubObjectPersistentIdFile::WriteRecord(SideFileOutput& out, const UTF8String& bodyId,
                                                     const DataIdToPersistentIdMap& ids, bool swapBytes)
{
    const std::uint64_t countAt = out.Position() + 8 + bodyId.Bytes();
    out.PutString(bodyId, swapBytes);
    out.PutU64(0, swapBytes);
    std::uint64_t entries = 0;
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids.DataId(i);
        const PersistentIdSetSet& lists = ids.PersistentID(dataId);
        if (lists.IsEmpty())
            continue;
        ++entries;
        out.PutString(dataId, swapBytes);
        out.PutU64(lists.Size(), swapBytes);
        for (const PersistentIdSet& list : lists) {
            out.PutU64(list.Size(), swapBytes);
            for (int id : list)
                out.PutU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)), swapBytes);
        }
    }
    if (entries != 0)
        out.PatchU64(countAt, entries, swapBytes);
    return entries;
}

}  // namespace QEL
