// Persistent-id maps for the fuzz targets: compared in the reference
// decoder's form, written to a side file and loaded back.
#pragma once

#include <map>
#include <string>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "tests/support/SideFileModel.h"

namespace qelfuzz {

using PidMaps = std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*>;
using PidBodies = std::map<std::string, qeltest::BodyEntries>;

void Release(PidMaps& maps);
qeltest::BodyEntries EntriesOf(const QEL::DataIdToPersistentIdMap& map);
PidBodies Content(const PidMaps& maps);

/// What a write and a load give back: data ids without id lists get no
/// entry, empty id lists are dropped on loading, bodies left without
/// entries give no map.
PidBodies Written(const PidBodies& bodies);

bool LoadPid(const std::string& path, PidMaps& maps);
/// Writes one body record per map, in key order, into the side file of
/// `documentPath`.
void WritePid(const PidMaps& maps, const std::string& documentPath);

/// Writes `maps` out and loads them back, a few rounds: each load gives
/// Written() of what was written, and equal maps write equal bytes.
void CheckPidWriteBack(const PidMaps& maps);

}  // namespace qelfuzz
