// Makes kernel bodies of the stand-in kernel in a few lines, for tests, the
// demo and the example translator. Not part of the kernel's interface.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gex_kernel/Entity.h>
#include <gex_kernel/EntityIterator.h>
#include <gex_kernel/GexKernelExport.h>

namespace GEX {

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
/// (elements that are FACE*), the kernel's gex_array among them. A face
/// listed twice stays listed twice, as kernels report a seam edge of a
/// closed face.
class GEX_KERNEL_EXPORT BodyBuilder {
public:
    BodyBuilder();
    ~BodyBuilder();
    BodyBuilder(const BodyBuilder&) = delete;
    BodyBuilder& operator=(const BodyBuilder&) = delete;

    /// A new face carrying `dataxIds`, in order.
    FACE* Face(std::initializer_list<std::string> dataxIds);
    FACE* Face(const std::vector<std::string>& dataxIds);
    /// A new edge carrying `dataxIds`, adjacent to `faces`, in order.
    EDGE* Edge(std::initializer_list<std::string> dataxIds, std::initializer_list<FACE*> faces = {});
    EDGE* Edge(const std::vector<std::string>& dataxIds, const std::vector<FACE*>& faces);

    /// The range forms; either argument of Edge may also be a braced list.
    template <class IdRange, class = decltype(std::string(*std::begin(std::declval<const IdRange&>())))>
    FACE* Face(const IdRange& dataxIds)
    {
        return Face(ToIds(dataxIds));
    }
    template <class IdRange = std::initializer_list<std::string>, class FaceRange = std::initializer_list<FACE*>,
              class = decltype(std::string(*std::begin(std::declval<const IdRange&>()))),
              class = decltype(static_cast<FACE*>(*std::begin(std::declval<const FaceRange&>())))>
    EDGE* Edge(const IdRange& dataxIds, const FaceRange& faces = {})
    {
        std::vector<FACE*> adjacent;
        for (auto it = std::begin(faces); it != std::end(faces); ++it)
            adjacent.push_back(*it);
        return Edge(ToIds(dataxIds), adjacent);
    }

    /// A null slot in the edge list.
    void EmptyEdgeSlot();

    /// The body being built (still owned by the builder), or null after Release.
    BODY* Body() const;
    /// Hands the body to the caller; a later Face or Edge starts a new body.
    BODY* Release();

private:
    template <class IdRange>
    static std::vector<std::string> ToIds(const IdRange& dataxIds)
    {
        std::vector<std::string> ids;
        for (auto it = std::begin(dataxIds); it != std::end(dataxIds); ++it)
            ids.push_back(std::string(*it));
        return ids;
    }

    BODY* m_body;
};

/// How many faces, and how many edge slots (empty ones included), the
/// kernel's walks give for `body`.
inline std::size_t FaceCount(const BODY* body)
{
    std::size_t n = 0;
    for (entity_iterator<BODY, FACE> it(body); !(it == entity_iterator<BODY, FACE>()); ++it)
        ++n;
    return n;
}
inline std::size_t EdgeCount(const BODY* body)
{
    std::size_t n = 0;
    for (entity_iterator<BODY, EDGE> it(body); !(it == entity_iterator<BODY, EDGE>()); ++it)
        ++n;
    return n;
}

/// The i-th face and the i-th edge slot of the kernel's walks over `body`;
/// null past the end.
inline FACE* FaceAt(const BODY* body, std::size_t i)
{
    for (entity_iterator<BODY, FACE> it(body); !(it == entity_iterator<BODY, FACE>()); ++it, --i)
        if (i == 0)
            return it;
    return nullptr;
}
inline EDGE* EdgeAt(const BODY* body, std::size_t i)
{
    for (entity_iterator<BODY, EDGE> it(body); !(it == entity_iterator<BODY, EDGE>()); ++it, --i)
        if (i == 0)
            return it;
    return nullptr;
}

}  // namespace GEX
