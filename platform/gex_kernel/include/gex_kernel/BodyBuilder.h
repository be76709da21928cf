// Makes kernel bodies in a few lines, for tests and demonstrations.
#pragma once

#include <initializer_list>
#include <string>

#include "gex_kernel/Entity.h"
#include "gex_kernel/GexKernelExport.h"

namespace GEX {

/// Builds one body. The builder owns the body until Release() hands it to
/// the caller; a builder that goes away unreleased deletes it.
///
///     GEX::BodyBuilder b;
///     FACE* top = b.Face({"F1", "F1-alias"});
///     b.Edge({"E1"}, {top});            // boundary edge
///     BODY* body = b.Release();
class GEX_KERNEL_EXPORT BodyBuilder {
public:
    BodyBuilder();
    ~BodyBuilder();
    BodyBuilder(const BodyBuilder&) = delete;
    BodyBuilder& operator=(const BodyBuilder&) = delete;

    /// A new face carrying `dataxIds`, in order.
    FACE* Face(std::initializer_list<std::string> dataxIds);
    /// A new edge carrying `dataxIds`, adjacent to `faces`.
    EDGE* Edge(std::initializer_list<std::string> dataxIds, std::initializer_list<FACE*> faces = {});
    /// A null slot in the edge list.
    void EmptyEdgeSlot();

    /// The body being built (still owned by the builder), or null after Release.
    BODY* Body() const { return m_body; }
    /// Hands the body to the caller; a later Face or Edge starts a new body.
    BODY* Release();

private:
    BODY* m_body;
};

}  // namespace GEX
