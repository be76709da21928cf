// The one sample scene of `qelxml demo`.
#pragma once

#include <cstddef>

#include "text/DocumentLoader.h"

namespace qelxml {

/// The model the translator exports, as its source hands it over: a render
/// style, two material styles with serialized assets, and two bodies with
/// their kernel topology and the persistent ids of their faces and edges.
extern const char kSampleScene[];
/// Length of kSampleScene, without the closing zero.
extern const std::size_t kSampleSceneLength;

/// kSampleScene parsed, by the rules of any document.
QEL::DocumentLoader::Result ParseSampleScene();

}  // namespace qelxml
