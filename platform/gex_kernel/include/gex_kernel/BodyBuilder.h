// Makes kernel bodies in a few lines, for tests and demonstrations.
#pragma once

#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "gex_kernel/Entity.h"
#include "gex_kernel/GexKernelExport.h"

namespace GEX {

namespace builder_detail {

/// True when `Range` can be walked with std::begin/std::end and each
/// element makes a `T`: a vector, a set, an array, the kernel's gex_array.
template <class Range, class T, class = void>
struct IsRangeOf : std::false_type {};
template <class Range, class T>
struct IsRangeOf<
    Range, T, std::void_t<decltype(std::begin(std::declval<const Range&>()) != std::end(std::declval<const Range&>()))>>
    : std::is_constructible<T, decltype(*std::begin(std::declval<const Range&>()))> {};

}  // namespace builder_detail

/// Builds one body. The builder owns the body until Release() hands it to
/// the caller; a builder that goes away unreleased deletes it.
///
///     GEX::BodyBuilder b;
///     FACE* top = b.Face({"F1", "F1-alias"});
///     b.Edge({"E1"}, {top});            // boundary edge
///     BODY* body = b.Release();
///
/// Topology known only at run time goes through the range forms, which take
/// any container of ids (elements that make a std::string) and of faces
/// (elements that are FACE*):
///
///     std::vector<std::string> ids = ...;
///     std::vector<FACE*> faces = ...;
///     b.Edge(ids, faces);
///
/// A face listed twice stays listed twice, as kernels report a seam edge of
/// a closed face.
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

    /// A new face carrying the ids of `dataxIds`, in their order.
    template <class IdRange, class = std::enable_if_t<builder_detail::IsRangeOf<IdRange, std::string>::value>>
    FACE* Face(const IdRange& dataxIds)
    {
        FACE* face = NewFace();
        for (auto&& id : dataxIds)
            face->AddDataxId(std::string(id));
        return face;
    }

    /// A new edge carrying the ids of `dataxIds`, adjacent to the faces of
    /// `faces` in their order; either argument may also be a braced list.
    template <class IdRange = std::initializer_list<std::string>, class FaceRange = std::initializer_list<FACE*>,
              class = std::enable_if_t<builder_detail::IsRangeOf<IdRange, std::string>::value &&
                                       builder_detail::IsRangeOf<FaceRange, FACE*>::value>>
    EDGE* Edge(const IdRange& dataxIds, const FaceRange& faces = {})
    {
        EDGE* edge = NewEdge();
        for (auto&& id : dataxIds)
            edge->AddDataxId(std::string(id));
        for (FACE* face : faces)
            edge->AddAdjacentFace(face);
        return edge;
    }

    /// A null slot in the edge list.
    void EmptyEdgeSlot();

    /// The body being built (still owned by the builder), or null after Release.
    BODY* Body() const { return m_body; }
    /// Hands the body to the caller; a later Face or Edge starts a new body.
    BODY* Release();

private:
    /// An empty face or edge of the current body, starting a body if needed.
    FACE* NewFace();
    EDGE* NewEdge();
    BODY* CurrentBody();

    BODY* m_body;
};

}  // namespace GEX
