// The walk-through sections of `qelxml demo --sections`, one per subsystem
// of the library, each on its own examples.
#pragma once

#include <string>

namespace qelxml {

struct DemoContext {
    /// Folder that receives the document and its side files.
    std::string dir;
};

void DemoTextConversions(const DemoContext& context);
/// The sections that write files answer false when one of them was not
/// written whole (and say so on standard error).
bool DemoPersistentIds(const DemoContext& context);
bool DemoMaterialFiles(const DemoContext& context);
void DemoModelObjects(const DemoContext& context);

}  // namespace qelxml
