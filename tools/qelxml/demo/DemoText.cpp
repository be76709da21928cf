#include "demo/DemoSections.h"

#include "common/Text.h"
#include "demo/DemoScene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <xercesc/dom/DOM.hpp>

#include <qel_api/Matrix3d.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/IdLists.h>
#include <standin_model/ModelValues.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

using namespace xercesc;
using QEL::XStr;

namespace qelxml {

// Value texts: what a translator writes for a body's units, transform and flags.
void DemoTextConversions(const DemoContext&)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core").unicodeForm());
    DOMDocument* doc = impl->createDocument(nullptr, XStr("Scene").unicodeForm(), nullptr);
    DOMElement* body = doc->createElement(XStr("Body").unicodeForm());
    doc->getDocumentElement()->appendChild(body);
    body->setAttribute(XStr("ID").unicodeForm(), XStr("B1").unicodeForm());
    body->setAttribute(XStr("Faces").unicodeForm(), XStr(std::int32_t{42}).unicodeForm());
    body->setAttribute(XStr("Tolerance").unicodeForm(), XStr(1.0 / 3.0).unicodeForm());
    body->setAttribute(XStr("Diagonal").unicodeForm(), XStr(std::sqrt(2.0)).unicodeForm());
    body->setAttribute(XStr("Visible").unicodeForm(), XStr(true).unicodeForm());
    body->setAttribute(XStr("Solid").unicodeForm(), XStr(std::int32_t{1}).unicodeForm());
    body->setAttribute(XStr("Unit").unicodeForm(), XStr(QEL::kUnitType_MilliMeter).unicodeForm());
    body->setAttribute(XStr("Transform").unicodeForm(), XStr("1,0,0,10, 0,1,0,20, 0,0,1,30, 0,0,0,1").unicodeForm());
    body->setAttribute(XStr("Path").unicodeForm(), XStr("part.qelid").unicodeForm());

    std::printf("== XML text from values ==\n%s\n", Serialize(doc, true).c_str());

    std::printf("== Values from XML text ==\n");
    QEL::UTF8String text;
    QEL::XMLUtils::GetNodeAttribute(body, XStr("Faces").unicodeForm(), text);
    std::printf("Faces      %-32s -> int %d\n", text.Value(),
                QEL::XMLStrUtil::XMLStrToInt(body->getAttribute(XStr("Faces").unicodeForm())));
    double tolerance = 0;
    (void)QEL::XMLStrUtil::XMLStrToDouble(body->getAttribute(XStr("Tolerance").unicodeForm()), tolerance);
    std::printf("Tolerance  %-32s -> double %.17g\n", Utf8(body->getAttribute(XStr("Tolerance").unicodeForm())).c_str(),
                tolerance);
    bool flag = false;
    QEL::XMLUtils::GetNodeAttribute(body, XStr("Visible").unicodeForm(), flag);
    std::printf("Visible    %-32s -> flag %s (an integer flag: \"True\" is not 1)\n", "True", flag ? "true" : "false");
    QEL::XMLUtils::GetNodeAttribute(body, XStr("Solid").unicodeForm(), flag);
    std::printf("Solid      %-32s -> flag %s\n", "1", flag ? "true" : "false");
    QEL::UnitTypeEnum unit = QEL::kUnitType_NULL;
    QEL::XMLUtils::GetNodeAttribute(body, XStr("Unit").unicodeForm(), text);
    (void)QEL::XMLStrUtil::StringToUnitType(text, unit);  // kUnitType_NULL when unknown
    std::printf("Unit       %-32s -> unit %d\n", text.Value(), static_cast<int>(unit));
    QEL::Matrix3d transform;
    QEL::XMLUtils::GetNodeAttribute(body, XStr("Transform").unicodeForm(), text);
    QEL::XMLStrUtil::GetTransfFromStr(text, transform);
    std::printf("Transform  %-32s -> translation (%g, %g, %g)\n", "16 numbers",
                QEL::StandIn::ElementOf(transform, 0, 3), QEL::StandIn::ElementOf(transform, 1, 3),
                QEL::StandIn::ElementOf(transform, 2, 3));
    QEL::UTF16String path =
        QEL::XMLUtils::GetFilePath(body, QEL::UTF16String(QEL::UTF8String("/data/scene/model.xml")));
    std::printf("Path       %-32s -> %s (against /data/scene/model.xml)\n", "part.qelid",
                QEL::UTF8String(path).Value());
    doc->release();
}

}  // namespace qelxml
