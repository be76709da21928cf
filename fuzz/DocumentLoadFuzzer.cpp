// The document load over any bytes: whatever the parser makes of a document
// it accepts holds no more than the pre-pass counted (nodes, attributes of
// an element, distinct names), and every refusal says why.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "qel_xml_util/text/DocumentLoadOptions.h"
#include "text/DocumentLoader.h"

#include "FuzzSupport.h"
#include "tests/support/XmlText.h"

using namespace xercesc;

namespace {

// Attributes count as nodes, and element and attribute names share one set. For `<a b="1"
// c="2">t</a>` that makes 4 nodes, at most 2 attributes and 3 names.
struct Counts {
    std::uint64_t nodes = 0;
    std::uint64_t mostAttributes = 0;
    std::set<qeltest::XmlString> names;
};

// The nodes of the DOM below the document node, without recursion.
Counts Count(DOMDocument* doc)
{
    Counts counts;
    // Nodes found but not yet counted. Each enters once, through its parent's child list; the
    // visiting order does not matter to a sum, a maximum and a set.
    std::vector<DOMNode*> pending;
    for (DOMNode* child = doc->getFirstChild(); child; child = child->getNextSibling())
        pending.push_back(child);
    while (!pending.empty()) {
        DOMNode* node = pending.back();
        pending.pop_back();
        ++counts.nodes;
        if (node->getNodeType() == DOMNode::ELEMENT_NODE) {
            counts.names.insert(qeltest::XmlString(node->getNodeName()));
            DOMNamedNodeMap* attributes = node->getAttributes();
            // Attributes are not among an element's children, so they are added here; the text
            // nodes below them are not counted.
            const XMLSize_t n = attributes ? attributes->getLength() : 0;
            counts.nodes += n;
            if (n > counts.mostAttributes)
                counts.mostAttributes = n;
            for (XMLSize_t i = 0; i < n; ++i)
                counts.names.insert(qeltest::XmlString(attributes->item(i)->getNodeName()));
        }
        for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
            pending.push_back(child);
    }
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qelfuzz::EnsureXerces();
    QEL::DocumentLoadOptions options;
    // Limits this low are within reach of short inputs: 49 nodes fit in a few hundred bytes.
    options.bytes = 1 << 16;
    options.nodes = 48;
    options.attributesPerElement = 6;
    options.names = 12;
    const QEL::DocumentLoader::Result result =
        QEL::DocumentLoader(options, QEL::DocumentShape::kOptionMembers).Parse(data, size);
    // Document and failure exclude each other, and a reason is present exactly when there is no
    // document.
    QEL_FUZZ_CHECK((result.document != nullptr) == (result.failure == QEL::LoadedDocument::Failure::None));
    QEL_FUZZ_CHECK(result.document ? result.reason.empty() : !result.reason.empty());
    if (!result.document)
        return 0;
    // The pointer is only borrowed, so `result` must outlive the count.
    const Counts counts = Count(result.document.get());
    QEL_FUZZ_CHECK(counts.nodes <= options.nodes);
    QEL_FUZZ_CHECK(counts.mostAttributes <= options.attributesPerElement);
    QEL_FUZZ_CHECK(counts.names.size() <= options.names);
    return 0;
}
