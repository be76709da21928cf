#pragma once

#include "demo/DemoSections.h"

namespace qelxml {

/// The end-to-end run of `qelxml demo`: a translator writes the built-in
/// sample scene into `context.dir` (the XML document, its persistent-ID side
/// file, its material asset file and a binary-data blob), reads everything
/// back through the library and prints a short report. True when everything
/// came back as written.
bool RunTranslatorDemo(const DemoContext& context);

}  // namespace qelxml
