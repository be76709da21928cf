// Kernel queries: datax ids of an entity and the faces adjacent to an edge.
#pragma once

#include <string>
#include <utility>

#include "gex_kernel/Entity.h"
#include "gex_kernel/GexArray.h"
#include "gex_kernel/GexKernelExport.h"

/// Result of a kernel query.
class GEX_KERNEL_EXPORT outcome {
private:
    // Made by the kernel's queries.
    friend class GEX::QueryAccess;
    explicit outcome(int error) : m_error(error) {}
    [[maybe_unused]] int m_error;
};

/// One datax record of an entity.
class GEX_KERNEL_EXPORT DXID_DATA {
public:
    /// The id text, valid while the record lives.
    const char* dx_id() const { return m_id.c_str(); }

private:
    // Made by the kernel's queries.
    friend class GEX::QueryAccess;
    explicit DXID_DATA(std::string id) : m_id(std::move(id)) {}
    std::string m_id;
};

/// Fills the empty `records` with the datax records of `entity`; none when
/// it has no data id.
GEX_KERNEL_EXPORT outcome trq_get_datax_id(ENTITY* entity, GEX::gex_array<DXID_DATA>& records);

class GEX_KERNEL_EXPORT TRQ_QUERY {
public:
    /// Fills the empty `faces` with the faces adjacent to the edge `edge`.
    static outcome get_faces(ENTITY* edge, GEX::gex_array<FACE*>& faces);
};
