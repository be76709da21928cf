#include "inspect/IdsCommand.h"

#include "common/Text.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

#include "common/CommandLine.h"
#include "inspect/ByteReader.h"
#include "inspect/InputFile.h"
#include "inspect/JsonWriter.h"
#include "inspect/SafeXmlParser.h"
#include "inspect/SideFileDecoder.h"

using namespace xercesc;

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml ids DOCUMENT.xml\n"
                      "\n"
                      "Prints as JSON the persistent ids of the document's bodies: those written\n"
                      "inline (\"Face\" and \"Edge\" elements under a body element) and those in the\n"
                      "side files that \"SubObjectPersistentIdInfo\" elements point to. The document\n"
                      "is parsed without loading DTDs or external entities. The exit status is 1\n"
                      "when the document or a side file cannot be read or a side file is damaged.\n";

void WriteEntries(JsonWriter& json, const QEL::DataIdToPersistentIdMap& map)
{
    json.Key("entries");
    json.BeginArray();
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        const QEL::UTF8String dataId = map.DataId(i);
        const QEL::PersistentIdSetSet& lists = map.PersistentID(dataId);
        json.BeginObject(true);
        json.Key("dataId");
        json.String(dataId.Str());
        json.Key("persistentIds");
        json.BeginArray();
        for (const QEL::PersistentIdSet& list : lists) {
            json.BeginArray();
            for (int id : list)
                json.Int(id);
            json.EndArray();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

bool HasFaceOrEdgeChild(const DOMNode* node)
{
    const QEL::XStr face("Face");
    const QEL::XStr edge("Edge");
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::ELEMENT_NODE &&
            (XMLString::equals(child->getNodeName(), face.unicodeForm()) ||
             XMLString::equals(child->getNodeName(), edge.unicodeForm())))
            return true;
    }
    return false;
}

// A side file named by a document is followed only inside the document's
// folder: the writer names it by its bare file name, and a document from
// elsewhere must not make the tool read other files (or, on Windows, reach
// a network share).
bool StaysInDocumentFolder(const std::string& relative)
{
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\')
        return false;
    if (relative.size() >= 2 && relative[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = relative.find_first_of("/\\", start);
        const std::string piece = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Elements in document order, without recursion: documents may nest deeply.
std::vector<DOMElement*> ElementsInOrder(DOMDocument* doc)
{
    std::vector<DOMElement*> elements;
    DOMNode* root = doc->getDocumentElement();
    DOMNode* node = root;
    while (node) {
        if (node->getNodeType() == DOMNode::ELEMENT_NODE)
            elements.push_back(static_cast<DOMElement*>(node));
        if (node->getFirstChild()) {
            node = node->getFirstChild();
            continue;
        }
        while (node && node != root && !node->getNextSibling())
            node = node->getParentNode();
        node = (node && node != root) ? node->getNextSibling() : nullptr;
    }
    return elements;
}

}  // namespace

int RunIds(const std::vector<std::string>& args)
{
    CommandLine line(args);
    while (line.Next()) {
        if (line.IsFlag("--help") || line.IsFlag("-h")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (line.IsUnknownOption()) {
            return UsageError("unknown option " + line.Current(), kUsage);
        } else {
            line.TakeOperand();
        }
    }
    if (line.Operands().size() != 1)
        return UsageError("ids takes exactly one document", kUsage);
    const std::string& path = line.Operands()[0];
    {
        InputFile probe(path);
        if (!probe.IsOpen())
            return FileError(path, "cannot open: " + probe.Error());
    }
    SafeXmlParser parser;
    DOMDocument* doc = parser.Parse(path);
    if (!doc)
        return FileError(path, "cannot parse: " + parser.Error());

    const QEL::UTF16String documentPath{QEL::UTF8String(path)};
    const QEL::XStr infoName("SubObjectPersistentIdInfo");
    const QEL::XStr idName("ID");
    const QEL::XStr pathName("Path");
    const std::vector<DOMElement*> elements = ElementsInOrder(doc);
    QEL::SubObjectPersistentIdReader reader;
    int status = kExitOk;

    JsonWriter json(stdout);
    json.BeginObject();
    json.Key("document");
    json.String(path);

    json.Key("inline");
    json.BeginArray();
    for (DOMElement* element : elements) {
        if (!HasFaceOrEdgeChild(element))
            continue;
        QEL::EditableDataIdToPersistentIdMap map;
        reader.ReadSubObjectPersistentIdsFromXML(element, map);
        json.BeginObject();
        json.Key("element");
        json.String(Utf8(element->getTagName()));
        json.Key("id");
        QEL::UTF8String id;
        if (QEL::XMLUtils::GetNodeAttribute(element, idName.unicodeForm(), id))
            json.String(id.Str());
        else
            json.Null();
        WriteEntries(json, map);
        json.EndObject();
    }
    json.EndArray();

    json.Key("sideFiles");
    json.BeginArray();
    for (DOMElement* element : elements) {
        if (!XMLString::equals(element->getTagName(), infoName.unicodeForm()))
            continue;
        json.BeginObject();
        QEL::UTF8String relative;
        if (!QEL::XMLUtils::GetNodeAttribute(element, pathName.unicodeForm(), relative)) {
            json.Key("path");
            json.Null();
            json.Key("error");
            json.String("no Path attribute");
            json.EndObject();
            FileError(path, "a SubObjectPersistentIdInfo element has no Path attribute");
            status = kExitFileError;
            continue;
        }
        const std::string sidePath = QEL::UTF8String(QEL::XMLUtils::GetFilePath(element, documentPath)).Str();
        json.Key("path");
        json.String(sidePath);
        if (!StaysInDocumentFolder(relative.Str())) {
            json.Key("error");
            json.String("not followed: the Path names no file inside the document's folder");
            json.EndObject();
            FileError(path, "the side file \"" + relative.Str() +
                                "\" names no file inside the document's folder; not followed");
            status = kExitFileError;
            continue;
        }
        InputFile file(sidePath);
        if (!file.IsOpen()) {
            json.Key("error");
            json.String("cannot open: " + file.Error());
            json.EndObject();
            FileError(sidePath, "cannot open: " + file.Error());
            status = kExitFileError;
            continue;
        }
        ByteReader bytes(file.Get(), file.Size());
        JsonWriter discard(nullptr);
        const DecodeResult check = SideFileDecoder(bytes, discard, false).Decode(SideFileFormat::QelId);

        std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        const bool loaded = reader.LoadSubObjectPersistentIds(QEL::UTF16String(QEL::UTF8String(sidePath)), maps);
        std::vector<std::unique_ptr<QEL::EditableDataIdToPersistentIdMap>> owned;
        for (auto& entry : maps)
            owned.emplace_back(entry.second);
        json.Key("loaded");
        json.Bool(loaded);
        if (check.damaged) {
            json.Key("damage");
            json.BeginObject(true);
            json.Key("offset");
            json.UInt(check.damageOffset);
            json.Key("reason");
            json.String(check.reason);
            json.EndObject();
            FileError(sidePath, "damaged at offset " + std::to_string(check.damageOffset) + ": " + check.reason);
            status = kExitFileError;
        }
        json.Key("bodies");
        json.BeginArray();
        for (const auto& entry : maps) {
            json.BeginObject();
            json.Key("bodyId");
            json.String(entry.first.Str());
            WriteEntries(json, *entry.second);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Finish();
    return status;
}

}  // namespace qelxml
