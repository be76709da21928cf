// The render style of an XML scene.
#pragma once

#include <qel_api/Color.h>
#include <qel_api/IRenderStyle.h>

#include "qel_xml_util/QelXmlUtilExport.h"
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
    IsValueSpecifiedEnum m_diffuseColorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_ambientColorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_emissionColorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_specularColorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_diffuseFactorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_ambientFactorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_emissionFactorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_specularFactorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_diffuseTextureSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_ambientTextureSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_emissionTextureSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_specularTextureSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_shininessSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_shaderTypeSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_reflectionSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_eccentricitySpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_rolloffSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_transparencySpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_transparencyColorSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_bumpMapSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_pointStyleMarkerSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_pointStyleMarkerSizeSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_curveStyleFontSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_curveStyleWidthSpecified = kIsValueSpecified_No;
    IsValueSpecifiedEnum m_curveStyleFillAreaSpecified = kIsValueSpecified_No;

    Color m_diffuseColor;
    Color m_ambientColor;
    Color m_emissionColor;
    Color m_specularColor;
    double m_diffuseFactor = 0.0;
    double m_ambientFactor = 0.0;
    double m_emissionFactor = 0.0;
    double m_specularFactor = 0.0;
    UTF8String m_diffuseTexture;
    UTF8String m_ambientTexture;
    UTF8String m_emissionTexture;
    UTF8String m_specularTexture;
    double m_shininess = 0.0;
    ShadingModelType m_shaderType = kShadingModel_Unknown;
    double m_reflection = 0.0;
    double m_eccentricity = 0.0;
    double m_rolloff = 0.0;
    double m_transparency = 0.0;
    Color m_transparencyColor;
    UTF8String m_bumpMap;
    PointStyleMarkerTypeEnum m_pointStyleMarker = kPointStyleMarker_Unknown;
    double m_pointStyleMarkerSize = 0.0;
    CurveStyleFontTypeEnum m_curveStyleFont = kCurveStyleFont_Unknown;
    double m_curveStyleWidth = 0.0;
    CurveStyleFillTypeEnum m_curveStyleFillArea = kCurveStyleFill_Unknown;
};

}  // namespace QEL
