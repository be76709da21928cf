// The value tables of the two styles.
#pragma once

#include <vector>

#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/model/XMLStyle.h"
#include "tests/model/StyleValueTable.h"

namespace qeltest {

/// The 25 values of the render style, in its row order.
std::vector<ValueRow<QEL::XMLStyle>> RenderStyleRows();
/// The render-style getters the render style leaves to the interface.
std::vector<BaseRow> RenderStyleBaseRows();

/// The ten values of the material style, in its row order.
std::vector<ValueRow<QEL::XMLKorvaneStyle>> MaterialStyleRows();
/// The render-style getters the material style leaves to the interface.
std::vector<BaseRow> MaterialStyleBaseRows();

}  // namespace qeltest
