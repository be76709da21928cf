// The sections of `qelxml demo`, one per subsystem of the library.
#pragma once

#include <string>

namespace qelxml {

struct DemoContext {
    /// Folder that receives the document and its side files.
    std::string dir;
};

void DemoTextConversions(const DemoContext& context);
void DemoPersistentIds(const DemoContext& context);
void DemoMaterialFiles(const DemoContext& context);
void DemoModelObjects(const DemoContext& context);

}  // namespace qelxml
