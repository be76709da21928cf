// The render style of an XML scene.
#pragma once

#include <qel_api/Color.h>
#include <qel_api/IRenderStyle.h>

#include "qel_xml_util/QelXmlUtilExport.h"
#include "qel_xml_util/model/SpecifiedValue.h"
#include "qel_xml_util/model/XMLObject.h"

namespace QEL {

/// A render style read from an XML scene: 25 optional appearance values,
/// each not specified until its setter runs and specified from then on
/// (nothing makes a value not specified again). A getter writes its
/// out-argument only when it answers specified. Values are stored as given:
/// no range, enumeration or text check. The two Transparency forms (factor
/// and colour) are independent values. CutoutTexture, IsThreadSafe,
/// ExtensionDataChangeKeyByTypeId and AcceptVisitor are the interfaces'
/// own answers.
///
/// Owns copies of its values; identity and extension data as XMLObject.
/// Copies and assignments copy every value with its state.
class QEL_XML_UTIL_EXPORT XMLStyle : public IRenderStyle, public XMLObject {
public:
    XMLStyle(const UTF8String& id, const UTF16String& label);
    XMLStyle(const XMLStyle& other);
    XMLStyle& operator=(const XMLStyle& other);
    ~XMLStyle() override;

    UTF8String Id() const override;
    UTF16String Label() const override;
    IsValueSpecifiedEnum ExtensionDataByTypeId(const UTF8String& typeId, ExtensionDataContent& content) const override;
    IsValueSpecifiedEnum ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey) override;
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;

    IsValueSpecifiedEnum DiffuseColor(Color& value) const override;
    IsValueSpecifiedEnum AmbientColor(Color& value) const override;
    IsValueSpecifiedEnum EmissionColor(Color& value) const override;
    IsValueSpecifiedEnum SpecularColor(Color& value) const override;
    IsValueSpecifiedEnum DiffuseFactor(double& value) const override;
    IsValueSpecifiedEnum AmbientFactor(double& value) const override;
    IsValueSpecifiedEnum EmissionFactor(double& value) const override;
    IsValueSpecifiedEnum SpecularFactor(double& value) const override;
    IsValueSpecifiedEnum DiffuseTexture(UTF8String& value) const override;
    IsValueSpecifiedEnum AmbientTexture(UTF8String& value) const override;
    IsValueSpecifiedEnum EmissionTexture(UTF8String& value) const override;
    IsValueSpecifiedEnum SpecularTexture(UTF8String& value) const override;
    IsValueSpecifiedEnum Shininess(double& value) const override;
    IsValueSpecifiedEnum ShaderType(ShadingModelType& value) const override;
    IsValueSpecifiedEnum Reflection(double& value) const override;
    IsValueSpecifiedEnum Eccentricity(double& value) const override;
    IsValueSpecifiedEnum Rolloff(double& value) const override;
    IsValueSpecifiedEnum Transparency(double& value) const override;
    IsValueSpecifiedEnum Transparency(Color& value) const override;
    IsValueSpecifiedEnum BumpMap(UTF8String& value) const override;
    IsValueSpecifiedEnum PointStyleMarker(PointStyleMarkerTypeEnum& value) const override;
    IsValueSpecifiedEnum PointStyleMarkerSize(double& value) const override;
    IsValueSpecifiedEnum CurveStyleFont(CurveStyleFontTypeEnum& value) const override;
    IsValueSpecifiedEnum CurveStyleWidth(double& value) const override;
    IsValueSpecifiedEnum CurveStyleFillArea(CurveStyleFillTypeEnum& value) const override;

    void SetDiffuseColor(const Color& value);
    void SetAmbientColor(const Color& value);
    void SetEmissionColor(const Color& value);
    void SetSpecularColor(const Color& value);
    void SetDiffuseFactor(const double& value);
    void SetAmbientFactor(const double& value);
    void SetEmissionFactor(const double& value);
    void SetSpecularFactor(const double& value);
    void SetDiffuseTexture(const UTF8String& value);
    void SetAmbientTexture(const UTF8String& value);
    void SetEmissionTexture(const UTF8String& value);
    void SetSpecularTexture(const UTF8String& value);
    void SetShininess(const double& value);
    void SetShaderType(const ShadingModelType& value);
    void SetReflection(const double& value);
    void SetEccentricity(const double& value);
    void SetRolloff(const double& value);
    void SetTransparency(const double& value);
    void SetTransparency(const Color& value);
    void SetBumpMap(const UTF8String& value);
    void SetPointStyleMarker(const PointStyleMarkerTypeEnum& value);
    void SetPointStyleMarkerSize(const double& value);
    void SetCurveStyleFont(const CurveStyleFontTypeEnum& value);
    void SetCurveStyleWidth(const double& value);
    void SetCurveStyleFillArea(const CurveStyleFillTypeEnum& value);

private:
    // The optional values, copied together so that an assignment that
    // fails to allocate changes nothing.
    struct Values {
        SpecifiedValue<Color> diffuseColor;
        SpecifiedValue<Color> ambientColor;
        SpecifiedValue<Color> emissionColor;
        SpecifiedValue<Color> specularColor;
        SpecifiedValue<double> diffuseFactor;
        SpecifiedValue<double> ambientFactor;
        SpecifiedValue<double> emissionFactor;
        SpecifiedValue<double> specularFactor;
        SpecifiedValue<UTF8String> diffuseTexture;
        SpecifiedValue<UTF8String> ambientTexture;
        SpecifiedValue<UTF8String> emissionTexture;
        SpecifiedValue<UTF8String> specularTexture;
        SpecifiedValue<double> shininess;
        SpecifiedValue<ShadingModelType> shaderType;
        SpecifiedValue<double> reflection;
        SpecifiedValue<double> eccentricity;
        SpecifiedValue<double> rolloff;
        SpecifiedValue<double> transparency;
        SpecifiedValue<Color> transparencyColor;
        SpecifiedValue<UTF8String> bumpMap;
        SpecifiedValue<PointStyleMarkerTypeEnum> pointStyleMarker;
        SpecifiedValue<double> pointStyleMarkerSize;
        SpecifiedValue<CurveStyleFontTypeEnum> curveStyleFont;
        SpecifiedValue<double> curveStyleWidth;
        SpecifiedValue<CurveStyleFillTypeEnum> curveStyleFillArea;
    };
    Values m_values;
};

}  // namespace QEL
