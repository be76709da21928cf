// What a caller's compiler says about the public headers, case by case
// (QEL_CASE): each case compiles as written, and with QEL_BAD defined it is
// the caller's mistake the headers must refuse or warn about: a result that
// says whether a write or a load failed, dropped; a pointer that is no DOM
// node given as one. Compiled, not linked, by CheckResults.cmake.
#include <map>

#include <xercesc/dom/DOM.hpp>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"

// A result kept as the caller should (cast away on purpose), or dropped.
#ifdef QEL_BAD
#define RESULT(call) call
#else
#define RESULT(call) (void)call
#endif

namespace QEL {

void Check(xercesc::DOMElement* element, xercesc::DOMNodeList* list, const XMLCh* name)
{
    UTF16String path;
    std::map<UTF8String, EditableDataIdToPersistentIdMap*> maps;
    std::map<UTF8String, KorvaneSerializedAsset*> assets;
#if QEL_CASE == 1
    SubObjectPersistentIdWriter writer(nullptr);
    RESULT(writer.CloseFile());
#elif QEL_CASE == 2
    KorvaneBlobExternalFileWriter writer(path);
    RESULT(writer.WriteKorvaneInfo(nullptr));
#elif QEL_CASE == 3
    KorvaneBlobExternalFileWriter writer(path);
    RESULT(writer.CloseQELKorvaneFile());
#elif QEL_CASE == 4
    KorvaneBinaryDataExternalFileWriter writer(path, UTF8String("VORMAssetReferencesBlob"));
    RESULT(writer.Write(name, 0));
#elif QEL_CASE == 5
    KorvaneBinaryDataExternalFileReader reader(path, path);
    RESULT(reader.Read(&path, 0));
#elif QEL_CASE == 6
    RESULT(KorvaneBlobExternalFileReader(path).LoadKorvaneFromExternalFile(assets));
#elif QEL_CASE == 7
    RESULT(SubObjectPersistentIdReader().LoadSubObjectPersistentIds(path, maps));
#elif QEL_CASE == 8
    RESULT(SubObjectPersistentIdReader().LoadSubObjectPersistentIds(element, path, maps));
#elif QEL_CASE == 9
    double number = 0;
    RESULT(XMLStrUtil::XMLStrToDouble(name, number));
#elif QEL_CASE == 10
    int number = 0;
    RESULT(XMLStrUtil::XMLStrToInt(name, number));
#elif QEL_CASE == 11
    UnitTypeEnum unit = kUnitType_NULL;
    RESULT(XMLStrUtil::StringToUnitType(UTF8String("kUnitType_Meter"), unit));
#elif QEL_CASE == 12
    RESULT(XMLUtils::GetFilePathInsideDocumentFolder(element, path, path));
#elif QEL_CASE == 13
    UTF8String value;
#ifdef QEL_BAD
    (void)XMLUtils::GetNodeAttribute(list, name, value);
#else
    (void)XMLUtils::GetNodeAttribute(list->item(0), name, value);
#endif
#else
#error "QEL_CASE names no case"
#endif
    (void)element;
    (void)list;
    (void)name;
}

}  // namespace QEL
