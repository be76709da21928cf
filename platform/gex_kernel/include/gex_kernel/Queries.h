// Kernel queries: datax ids of an entity and the faces adjacent to an edge.
#pragma once

#include <string>

#include "gex_kernel/Entity.h"
#include "gex_kernel/GexArray.h"
#include "gex_kernel/GexKernelExport.h"

/// Result of a kernel query: 0 for success, else an error number.
class GEX_KERNEL_EXPORT outcome {
public:
    enum { kOk = 0, kNullEntity = 1, kNotAnEdge = 2 };

    explicit outcome(int error = kOk) : m_error(error) {}
    bool ok() const { return m_error == kOk; }
    int error_number() const { return m_error; }

private:
    int m_error;
};

/// One datax record of an entity.
class GEX_KERNEL_EXPORT DXID_DATA {
public:
    DXID_DATA() = default;
    explicit DXID_DATA(std::string id) : m_id(std::move(id)) {}
    /// The id text, valid while the record lives.
    const char* dx_id() const { return m_id.c_str(); }

private:
    std::string m_id;
};

/// Replaces the content of `records` by the datax records of `entity`, in
/// the order they were added; none when it has no datax id. A null entity
/// gives an empty array and a failed outcome.
GEX_KERNEL_EXPORT outcome trq_get_datax_id(const ENTITY* entity, GEX::gex_array<DXID_DATA>& records);

class GEX_KERNEL_EXPORT TRQ_QUERY {
public:
    /// Replaces the content of `faces` by the faces adjacent to the edge
    /// `edge`. Anything but an edge gives an empty array and a failed outcome.
    static outcome get_faces(const ENTITY* edge, GEX::gex_array<FACE*>& faces);
};
