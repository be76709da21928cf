// Side-file paths that name no regular file (a document can point its side
// file anywhere): the readers answer false at once and allocate nothing
// that grows with the stream; an endless device is never read to its end.
#include <gtest/gtest.h>

// POSIX hosts: the devices of the system.
#if !defined(_WIN32)

#include <map>
#include <string>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "AllocationTracker.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;

TEST(SpecialFileTest, ReadersRefuseDevicesAndFolders)
{
    qeltest::TempDir dir;
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/full"), dir.Path()}) {
        SCOPED_TRACE(path);
        qeltest::AllocationTracker tracker;
        std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        EXPECT_FALSE(
            QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(UTF16String(UTF8String(path)), maps));
        EXPECT_TRUE(maps.empty());
        std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
        EXPECT_FALSE(
            QEL::KorvaneBlobExternalFileReader(UTF16String(UTF8String(path))).LoadKorvaneFromExternalFile(assets));
        EXPECT_TRUE(assets.empty());
        EXPECT_LE(tracker.Largest(), 64u * 1024u);
    }
}

#endif  // !defined(_WIN32)
