// What XMLUtils::LoadDocument reads at most.
#pragma once

#include <cstdint>

namespace QEL {

/// The most a document may hold for XMLUtils::LoadDocument to parse it;
/// the defaults are those qelxml reads with. A DOM parser's memory grows
/// with the nodes, and its time faster than the document's size with the
/// attributes of one element and with the distinct names: within these
/// limits both stay linear in the document's size. A document beyond any
/// of them is refused before the parser sees it.
struct DocumentLoadOptions {
    /// Bytes of the file: 256 MiB.
    std::uint64_t bytes = std::uint64_t{256} << 20;
    /// Elements, attributes, text runs, comments, processing instructions
    /// and CDATA sections together. A DOM node takes about 250 bytes: a
    /// million of them about 250 MB.
    std::uint64_t nodes = 1000000;
    /// Attributes of any one element.
    std::uint64_t attributesPerElement = 256;
    /// Distinct element and attribute names, told apart by their
    /// characters.
    std::uint64_t names = 10000;
};

}  // namespace QEL
