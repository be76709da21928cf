// ReadSubObjectPersistentIdsFromXML over documents parsed from the input by
// a parser that loads no DTD, resolves no external entity, opens nothing and
// bounds entity expansion. The map read under each node must be the one the
// rules of the XML form give (checked by a reference walk over the DOM), and
// it writes back through the side file and reads back equal.
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/StringUtil.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/text/XMLUtils.h"

#include "FuzzSupport.h"
#include "PidMaps.h"
#include "tests/support/XmlText.h"

using namespace xercesc;

namespace {

class Quiet : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException&) override {}
    void fatalError(const SAXParseException&) override {}
    void resetErrors() override {}
};

// Any external entity or DTD resolves to nothing.
class NoExternals : public XMLEntityResolver {
public:
    InputSource* resolveEntity(XMLResourceIdentifier*) override
    {
        static const XMLByte kNothing[] = {0};
        return new MemBufInputSource(kNothing, 0, "none");
    }
};

bool Named(const DOMNode* node, const XMLCh* name)
{
    return XMLString::equals(node->getNodeName(), name);
}

QEL::UTF8String Id(DOMNode* node)
{
    QEL::UTF8String text;
    QEL::XMLUtils::GetNodeAttribute(node, QEL_XML("ID"), text);
    return text;
}

// The XML form's rules, walked directly: "Face" and "Edge" children, their
// "PersistentIds" children, their "PersistentId" children with a non-empty
// "ID" split at '_' into decimal ints (0 for a piece that is none).
void Reference(DOMNode* node, QEL::EditableDataIdToPersistentIdMap& map)
{
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (!Named(child, QEL_XML("Face")) && !Named(child, QEL_XML("Edge")))
            continue;
        const QEL::UTF8String dataId = Id(child);
        for (DOMNode* group = child->getFirstChild(); group; group = group->getNextSibling()) {
            if (!Named(group, QEL_XML("PersistentIds")))
                continue;
            QEL::PersistentIdSetSet lists;
            for (DOMNode* one = group->getFirstChild(); one; one = one->getNextSibling()) {
                if (!Named(one, QEL_XML("PersistentId")))
                    continue;
                const QEL::UTF8String text = Id(one);
                if (text.IsEmpty())
                    continue;
                QEL::PersistentIdSet ids;
                const QEL::IdSet pieces = QEL::StringUtil::Split(text, QEL::UTF8String("_"), false);
                for (std::size_t i = 0; i < pieces.Size(); ++i) {
                    int value = 0;
                    QEL::StringUtil::ToInt(pieces[i].Value(), value, 10);
                    ids.Add(value);
                }
                lists.Add(ids);
            }
            map.SetPersistentID(dataId, lists);
        }
    }
}

void CheckNode(DOMNode* node)
{
    auto* read = new QEL::EditableDataIdToPersistentIdMap;
    QEL::SubObjectPersistentIdReader().ReadSubObjectPersistentIdsFromXML(node, *read);
    QEL::EditableDataIdToPersistentIdMap expected;
    Reference(node, expected);
    QEL_FUZZ_CHECK(qelfuzz::EntriesOf(*read) == qelfuzz::EntriesOf(expected));
    qelfuzz::PidMaps maps{{QEL::UTF8String("B"), read}};
    qelfuzz::CheckPidWriteBack(maps);
    qelfuzz::Release(maps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qelfuzz::EnsureXerces();
    Quiet quiet;
    NoExternals noExternals;
    SecurityManager security;
    security.setEntityExpansionLimit(64);

    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setLoadSchema(false);
    parser.setSkipDTDValidation(true);
    parser.setDisableDefaultEntityResolution(true);
    parser.setXMLEntityResolver(&noExternals);
    parser.setCreateEntityReferenceNodes(false);
    parser.setSecurityManager(&security);
    parser.setErrorHandler(&quiet);

    MemBufInputSource source(data, size, "fuzz", false);
    try {
        parser.parse(source);
    } catch (...) {
        return 0;
    }
    DOMDocument* document = parser.getDocument();
    if (!document)
        return 0;

    QEL::EditableDataIdToPersistentIdMap none;
    QEL::SubObjectPersistentIdReader().ReadSubObjectPersistentIdsFromXML(nullptr, none);
    QEL_FUZZ_CHECK(none.SubObjectCount() == 0);

    CheckNode(document);
    if (DOMElement* root = document->getDocumentElement()) {
        CheckNode(root);
        for (DOMNode* child = root->getFirstChild(); child; child = child->getNextSibling())
            CheckNode(child);
    }
    return 0;
}
