/*
 * Opens a scene file, turns away what does not begin like XML, parses it and keeps a flat list of
 * its elements that Named and Bodies scan. Load has to succeed first: it fills that list and
 * resolves the document's folder, on which both ways of opening a side file depend. A link is
 * turned into a path inside the folder and only then opened, and the reason for a refusal goes
 * into the returned link, not into Error(). The element pointers belong to the parsed document in
 * m_loaded and last no longer than it does.
 */
#include "inspect/SceneDocument.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/UTF8String.h>

#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

#include "common/CommandLine.h"
#include "common/Text.h"
#include "inspect/JsonWriter.h"
#include "inspect/SideFileListing.h"

using namespace xercesc;

namespace qelxml {

namespace {

// Elements in document order, without recursion: documents may nest deeply.
std::vector<DOMElement*> ElementsInOrder(DOMDocument* doc)
{
    std::vector<DOMElement*> elements;
    DOMNode* root = doc->getDocumentElement();
    DOMNode* node = root;
    while (node) {
        if (node->getNodeType() == DOMNode::ELEMENT_NODE)
            elements.push_back(static_cast<DOMElement*>(node));
        // Children come before siblings, which gives document order: a root holding a (with child
        // b) and c yields root, a, b, c.
        if (node->getFirstChild()) {
            node = node->getFirstChild();
            continue;
        }
        // From a node without children, climb until a node has a next sibling. Reaching the root
        // ends the walk, so comments after the root element are not visited.
        while (node && node != root && !node->getNextSibling())
            node = node->getParentNode();
        node = (node && node != root) ? node->getNextSibling() : nullptr;
    }
    return elements;
}

// What a file that is no XML document decodes as, when it does.
std::string WhatItIs(QEL::InputFile& file)
{
    // LooksLikeXml left the stream at its start with nothing buffered.
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    // The first format that fits is the one named, so .qelid wins if the bytes suit both. Each try
    // rewinds because the one before it has moved the input.
    for (SideFileFormat format : {SideFileFormat::QelId, SideFileFormat::QelKorvane}) {
        if (!input.RewindTo(0))
            break;
        JsonWriter discard(nullptr);
        const DecodeResult result = SideFileListing(input, discard, false).List(format);
        if (!result.damaged && !input.Failed())
            return std::string("; it decodes cleanly as a .") + FormatName(format) +
                   " file (qelxml dump or check show it)";
    }
    return std::string();
}

}  // namespace

const QEL::DocumentShape::LimitNames kToolLimitNames = {"the tool reads", "--max-nodes", "--max-attributes",
                                                        "--max-names"};

bool LimitsFromOptions(const std::string& nodes, const std::string& attributes, const std::string& names,
                       DocumentLimits& limits, std::string& badOption)
{
    // The rows refer to the caller's own fields, so a parsed number lands straight in `limits`.
    // When a later option is bad, the earlier ones may already have been stored.
    const struct {
        const std::string& text;
        std::uint64_t& limit;
        const char* option;
    } options[] = {{nodes, limits.nodes, "--max-nodes"},
                   {attributes, limits.attributesPerElement, "--max-attributes"},
                   {names, limits.names, "--max-names"}};
    for (const auto& option : options) {
        if (!option.text.empty() && !ParseByteCount(option.text, option.limit)) {
            badOption = option.option;
            return false;
        }
    }
    return true;
}

bool LooksLikeXml(std::FILE* file)
{
    // Only these 64 bytes are looked at, so the '<' has to come within them, white space included.
    unsigned char head[64];
    std::fseek(file, 0, SEEK_SET);
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fseek(file, 0, SEEK_SET);
    std::size_t i = 0;
    // A UTF-16 byte-order mark is enough by itself; the text after it is not examined.
    if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        return true;
    // UTF-16 without a mark: '<' is the byte pair 3C 00 or 00 3C, depending on the byte order.
    if (got >= 2 && ((head[0] == '<' && head[1] == 0) || (head[0] == 0 && head[1] == '<')))
        return true;
    if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        i = 3;
    while (i < got && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return i < got && head[i] == '<';
}

SceneDocument::SceneDocument(const std::string& path, const DocumentLimits& limits)
    : m_path(path),
      m_path16(QEL::UTF8String(path.c_str())),
      m_limits(limits)
{}

bool SceneDocument::Load()
{
    m_file.reset(new QEL::InputFile(m_path));
    if (!m_file->IsOpen()) {
        m_error = "cannot open: " + m_file->Error();
        return false;
    }
    // Checked before parsing, so that a side file given by mistake gets a message naming its
    // format and not a parser error.
    if (!LooksLikeXml(m_file->Get())) {
        m_error = std::string("not an XML document") + (m_file->Size() == 0 ? " (the file is empty)" : "") +
                  WhatItIs(*m_file);
        return false;
    }
    // The library's own load: the bytes read once, counted, and that very
    // buffer parsed.
    m_loaded = QEL::DocumentLoader(m_limits, kToolLimitNames).Load(*m_file);
    if (!m_loaded.document) {
        m_error = m_loaded.reason;
        return false;
    }
    // m_loaded must already hold the document here, as the list stores plain pointers into it.
    m_elements = ElementsInOrder(m_loaded.document.get());
    m_folder.reset(new QEL::DocumentFolder(m_path16));
    return true;
}

std::vector<DOMElement*> SceneDocument::Named(const char* name) const
{
    // Converted once, ahead of the loop, because tag names are UTF-16. The comparison is exact,
    // letter case included.
    const QEL::XStr wanted(name);
    std::vector<DOMElement*> found;
    for (DOMElement* element : m_elements)
        if (XMLString::equals(element->getTagName(), wanted.unicodeForm()))
            found.push_back(element);
    return found;
}

bool SceneDocument::HasInlineIds(const DOMElement* element)
{
    const QEL::XStr face("Face");
    const QEL::XStr edge("Edge");
    // Direct children only: a "Face" two levels down makes its own parent a body, not this
    // element.
    for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::ELEMENT_NODE &&
            (XMLString::equals(child->getNodeName(), face.unicodeForm()) ||
             XMLString::equals(child->getNodeName(), edge.unicodeForm())))
            return true;
    }
    return false;
}

std::vector<DOMElement*> SceneDocument::Bodies() const
{
    const QEL::XStr body("Body");
    std::vector<DOMElement*> found;
    // One test per element, so a "Body" that also has inline ids is listed once.
    for (DOMElement* element : m_elements)
        if (XMLString::equals(element->getTagName(), body.unicodeForm()) || HasInlineIds(element))
            found.push_back(element);
    return found;
}

SideFileLink SceneDocument::OpenNeighbour(const QEL::UTF16String& name) const
{
    // A "Path" of that name, on an element of the document's own that is
    // never part of its tree, so that the one rule for side files applies.
    DOMDocument* doc = m_elements.front()->getOwnerDocument();
    DOMElement* holder = doc->createElement(QEL::XStr("Neighbour").unicodeForm());
    holder->setAttribute(QEL::XStr("Path").unicodeForm(), name.Value());
    SideFileLink link = OpenSideFile(holder);
    // The holder has no parent, so it has to be released here; otherwise each lookup would leave
    // one more element in the document's memory.
    holder->release();
    // An empty `resolved` means the name was refused, and the text about a "Path" is replaced
    // because no such attribute was written. A file inside the folder that failed to open keeps
    // its "cannot open" reason.
    if (!link.file && link.resolved.empty())
        link.error = "not followed: a link to a file outside the document's folder";
    return link;
}

SideFileLink SceneDocument::OpenSideFile(DOMElement* info) const
{
    // Filled step by step: `written` and `path` are set even when the link is then refused, so a
    // caller can still show what the document asked for.
    SideFileLink link;
    QEL::UTF8String written;
    link.hasPath = QEL::XMLUtils::GetNodeAttribute(info, QEL::XStr("Path").unicodeForm(), written);
    if (!link.hasPath) {
        link.error = "no Path attribute";
        return link;
    }
    link.written = Utf8Bytes(written);
    link.path = Narrow(QEL::XMLUtils::GetFilePath(info, m_path16));
    // The library's rule (XMLUtils::GetFilePathInsideDocumentFolder), the
    // folder resolved once for every element: the cost of each is that of
    // its own "Path", however deep the folder.
    QEL::UTF16String relative;
    // The attribute is read again as UTF-16, the form Inside() takes. Before Load() there is no
    // folder, and the link is refused.
    QEL::UTF16String inside;
    if (!QEL::XMLUtils::GetNodeAttribute(info, QEL::XStr("Path").unicodeForm(), relative) || !m_folder ||
        !m_folder->Inside(relative, inside)) {
        link.error = "not followed: the Path names no file inside the document's folder";
        return link;
    }
    link.resolved = Narrow(inside);
    // The resolved path has no link left in it; opening it without following
    // any keeps a link swapped in since then from leading elsewhere.
    std::unique_ptr<QEL::InputFile> file = m_folder->Open(inside);
    if (!file->IsOpen()) {
        link.error = "cannot open: " + file->Error();
        return link;
    }
    link.file = std::move(file);
    return link;
}

}  // namespace qelxml
