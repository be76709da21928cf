// The kernel's contiguous result array.
#pragma once

#include <vector>

#include "gex_kernel/GexKernelExport.h"

class ENTITY;
class FACE;
class DXID_DATA;
class TRQ_QUERY;
class outcome;

namespace GEX {
template <typename T>
class gex_array;
}

GEX_KERNEL_EXPORT outcome trq_get_datax_id(ENTITY* entity, GEX::gex_array<DXID_DATA>& records);

namespace GEX {

/// Contiguous elements; their count is end() - begin().
template <typename T>
class gex_array {
public:
    gex_array() = default;

    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_items.size(); }

private:
    // Filled by the kernel's queries.
    friend outcome(::trq_get_datax_id)(ENTITY*, gex_array<DXID_DATA>&);
    friend class ::TRQ_QUERY;
    std::vector<T> m_items;
};

}  // namespace GEX
