#include "qel_xml_util/model/XMLStyle.h"

#include <utility>

namespace QEL {

XMLStyle::XMLStyle(const UTF8String& id, const UTF16String& label) : IRenderStyle(), XMLObject(id, label) {}

XMLStyle::XMLStyle(const XMLStyle& other)
    : IRenderStyle(other),
      XMLObject(other),
      m_diffuseColorSpecified(other.m_diffuseColorSpecified),
      m_ambientColorSpecified(other.m_ambientColorSpecified),
      m_emissionColorSpecified(other.m_emissionColorSpecified),
      m_specularColorSpecified(other.m_specularColorSpecified),
      m_diffuseFactorSpecified(other.m_diffuseFactorSpecified),
      m_ambientFactorSpecified(other.m_ambientFactorSpecified),
      m_emissionFactorSpecified(other.m_emissionFactorSpecified),
      m_specularFactorSpecified(other.m_specularFactorSpecified),
      m_diffuseTextureSpecified(other.m_diffuseTextureSpecified),
      m_ambientTextureSpecified(other.m_ambientTextureSpecified),
      m_emissionTextureSpecified(other.m_emissionTextureSpecified),
      m_specularTextureSpecified(other.m_specularTextureSpecified),
      m_shininessSpecified(other.m_shininessSpecified),
      m_shaderTypeSpecified(other.m_shaderTypeSpecified),
      m_reflectionSpecified(other.m_reflectionSpecified),
      m_eccentricitySpecified(other.m_eccentricitySpecified),
      m_rolloffSpecified(other.m_rolloffSpecified),
      m_transparencySpecified(other.m_transparencySpecified),
      m_transparencyColorSpecified(other.m_transparencyColorSpecified),
      m_bumpMapSpecified(other.m_bumpMapSpecified),
      m_pointStyleMarkerSpecified(other.m_pointStyleMarkerSpecified),
      m_pointStyleMarkerSizeSpecified(other.m_pointStyleMarkerSizeSpecified),
      m_curveStyleFontSpecified(other.m_curveStyleFontSpecified),
      m_curveStyleWidthSpecified(other.m_curveStyleWidthSpecified),
      m_curveStyleFillAreaSpecified(other.m_curveStyleFillAreaSpecified),
      m_diffuseColor(other.m_diffuseColor),
      m_ambientColor(other.m_ambientColor),
      m_emissionColor(other.m_emissionColor),
      m_specularColor(other.m_specularColor),
      m_diffuseFactor(other.m_diffuseFactor),
      m_ambientFactor(other.m_ambientFactor),
      m_emissionFactor(other.m_emissionFactor),
      m_specularFactor(other.m_specularFactor),
      m_diffuseTexture(other.m_diffuseTexture),
      m_ambientTexture(other.m_ambientTexture),
      m_emissionTexture(other.m_emissionTexture),
      m_specularTexture(other.m_specularTexture),
      m_shininess(other.m_shininess),
      m_shaderType(other.m_shaderType),
      m_reflection(other.m_reflection),
      m_eccentricity(other.m_eccentricity),
      m_rolloff(other.m_rolloff),
      m_transparency(other.m_transparency),
      m_transparencyColor(other.m_transparencyColor),
      m_bumpMap(other.m_bumpMap),
      m_pointStyleMarker(other.m_pointStyleMarker),
      m_pointStyleMarkerSize(other.m_pointStyleMarkerSize),
      m_curveStyleFont(other.m_curveStyleFont),
      m_curveStyleWidth(other.m_curveStyleWidth),
      m_curveStyleFillArea(other.m_curveStyleFillArea)
{}

XMLStyle& XMLStyle::operator=(const XMLStyle& other)
{
    if (this == &other)
        return *this;
    // The texts are copied before anything changes, so that an allocation
    // failure leaves this style as it was.
    UTF8String diffuseTexture(other.m_diffuseTexture);
    UTF8String ambientTexture(other.m_ambientTexture);
    UTF8String emissionTexture(other.m_emissionTexture);
    UTF8String specularTexture(other.m_specularTexture);
    UTF8String bumpMap(other.m_bumpMap);
    XMLObject::operator=(other);
    IRenderStyle::operator=(other);
    m_diffuseColorSpecified = other.m_diffuseColorSpecified;
    m_ambientColorSpecified = other.m_ambientColorSpecified;
    m_emissionColorSpecified = other.m_emissionColorSpecified;
    m_specularColorSpecified = other.m_specularColorSpecified;
    m_diffuseFactorSpecified = other.m_diffuseFactorSpecified;
    m_ambientFactorSpecified = other.m_ambientFactorSpecified;
    m_emissionFactorSpecified = other.m_emissionFactorSpecified;
    m_specularFactorSpecified = other.m_specularFactorSpecified;
    m_diffuseTextureSpecified = other.m_diffuseTextureSpecified;
    m_ambientTextureSpecified = other.m_ambientTextureSpecified;
    m_emissionTextureSpecified = other.m_emissionTextureSpecified;
    m_specularTextureSpecified = other.m_specularTextureSpecified;
    m_shininessSpecified = other.m_shininessSpecified;
    m_shaderTypeSpecified = other.m_shaderTypeSpecified;
    m_reflectionSpecified = other.m_reflectionSpecified;
    m_eccentricitySpecified = other.m_eccentricitySpecified;
    m_rolloffSpecified = other.m_rolloffSpecified;
    m_transparencySpecified = other.m_transparencySpecified;
    m_transparencyColorSpecified = other.m_transparencyColorSpecified;
    m_bumpMapSpecified = other.m_bumpMapSpecified;
    m_pointStyleMarkerSpecified = other.m_pointStyleMarkerSpecified;
    m_pointStyleMarkerSizeSpecified = other.m_pointStyleMarkerSizeSpecified;
    m_curveStyleFontSpecified = other.m_curveStyleFontSpecified;
    m_curveStyleWidthSpecified = other.m_curveStyleWidthSpecified;
    m_curveStyleFillAreaSpecified = other.m_curveStyleFillAreaSpecified;
    m_diffuseColor = other.m_diffuseColor;
    m_ambientColor = other.m_ambientColor;
    m_emissionColor = other.m_emissionColor;
    m_specularColor = other.m_specularColor;
    m_diffuseFactor = other.m_diffuseFactor;
    m_ambientFactor = other.m_ambientFactor;
    m_emissionFactor = other.m_emissionFactor;
    m_specularFactor = other.m_specularFactor;
    m_diffuseTexture = std::move(diffuseTexture);
    m_ambientTexture = std::move(ambientTexture);
    m_emissionTexture = std::move(emissionTexture);
    m_specularTexture = std::move(specularTexture);
    m_shininess = other.m_shininess;
    m_shaderType = other.m_shaderType;
    m_reflection = other.m_reflection;
    m_eccentricity = other.m_eccentricity;
    m_rolloff = other.m_rolloff;
    m_transparency = other.m_transparency;
    m_transparencyColor = other.m_transparencyColor;
    m_bumpMap = std::move(bumpMap);
    m_pointStyleMarker = other.m_pointStyleMarker;
    m_pointStyleMarkerSize = other.m_pointStyleMarkerSize;
    m_curveStyleFont = other.m_curveStyleFont;
    m_curveStyleWidth = other.m_curveStyleWidth;
    m_curveStyleFillArea = other.m_curveStyleFillArea;
    return *this;
}

XMLStyle::~XMLStyle() = default;

UTF8String XMLStyle::Id() const
{
    return Id_Impl();
}

UTF16String XMLStyle::Label() const
{
    return Label_Impl();
}

IsValueSpecifiedEnum XMLStyle::ExtensionDataByTypeId(const UTF8String& typeId, ExtensionDataContent& content) const
{
    return ExtensionDataByTypeId_Impl(typeId, content);
}

IsValueSpecifiedEnum XMLStyle::ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey)
{
    return ChangeKey_Impl(version, changeKey);
}

IsValueSpecifiedEnum XMLStyle::VersionPersistentId(UTF8String& id) const
{
    return VersionPersistentId_Impl(id);
}

IsValueSpecifiedEnum XMLStyle::DiffuseColor(Color& value) const
{
    return AnswerValue(m_diffuseColorSpecified, m_diffuseColor, value);
}

IsValueSpecifiedEnum XMLStyle::AmbientColor(Color& value) const
{
    return AnswerValue(m_ambientColorSpecified, m_ambientColor, value);
}

IsValueSpecifiedEnum XMLStyle::EmissionColor(Color& value) const
{
    return AnswerValue(m_emissionColorSpecified, m_emissionColor, value);
}

IsValueSpecifiedEnum XMLStyle::SpecularColor(Color& value) const
{
    return AnswerValue(m_specularColorSpecified, m_specularColor, value);
}

IsValueSpecifiedEnum XMLStyle::DiffuseFactor(double& value) const
{
    return AnswerValue(m_diffuseFactorSpecified, m_diffuseFactor, value);
}

IsValueSpecifiedEnum XMLStyle::AmbientFactor(double& value) const
{
    return AnswerValue(m_ambientFactorSpecified, m_ambientFactor, value);
}

IsValueSpecifiedEnum XMLStyle::EmissionFactor(double& value) const
{
    return AnswerValue(m_emissionFactorSpecified, m_emissionFactor, value);
}

IsValueSpecifiedEnum XMLStyle::SpecularFactor(double& value) const
{
    return AnswerValue(m_specularFactorSpecified, m_specularFactor, value);
}

IsValueSpecifiedEnum XMLStyle::DiffuseTexture(UTF8String& value) const
{
    return AnswerValue(m_diffuseTextureSpecified, m_diffuseTexture, value);
}

IsValueSpecifiedEnum XMLStyle::AmbientTexture(UTF8String& value) const
{
    return AnswerValue(m_ambientTextureSpecified, m_ambientTexture, value);
}

IsValueSpecifiedEnum XMLStyle::EmissionTexture(UTF8String& value) const
{
    return AnswerValue(m_emissionTextureSpecified, m_emissionTexture, value);
}

IsValueSpecifiedEnum XMLStyle::SpecularTexture(UTF8String& value) const
{
    return AnswerValue(m_specularTextureSpecified, m_specularTexture, value);
}

IsValueSpecifiedEnum XMLStyle::Shininess(double& value) const
{
    return AnswerValue(m_shininessSpecified, m_shininess, value);
}

IsValueSpecifiedEnum XMLStyle::ShaderType(ShadingModelType& value) const
{
    return AnswerValue(m_shaderTypeSpecified, m_shaderType, value);
}

IsValueSpecifiedEnum XMLStyle::Reflection(double& value) const
{
    return AnswerValue(m_reflectionSpecified, m_reflection, value);
}

IsValueSpecifiedEnum XMLStyle::Eccentricity(double& value) const
{
    return AnswerValue(m_eccentricitySpecified, m_eccentricity, value);
}

IsValueSpecifiedEnum XMLStyle::Rolloff(double& value) const
{
    return AnswerValue(m_rolloffSpecified, m_rolloff, value);
}

IsValueSpecifiedEnum XMLStyle::Transparency(double& value) const
{
    return AnswerValue(m_transparencySpecified, m_transparency, value);
}

IsValueSpecifiedEnum XMLStyle::Transparency(Color& value) const
{
    return AnswerValue(m_transparencyColorSpecified, m_transparencyColor, value);
}

IsValueSpecifiedEnum XMLStyle::BumpMap(UTF8String& value) const
{
    return AnswerValue(m_bumpMapSpecified, m_bumpMap, value);
}

IsValueSpecifiedEnum XMLStyle::PointStyleMarker(PointStyleMarkerTypeEnum& value) const
{
    return AnswerValue(m_pointStyleMarkerSpecified, m_pointStyleMarker, value);
}

IsValueSpecifiedEnum XMLStyle::PointStyleMarkerSize(double& value) const
{
    return AnswerValue(m_pointStyleMarkerSizeSpecified, m_pointStyleMarkerSize, value);
}

IsValueSpecifiedEnum XMLStyle::CurveStyleFont(CurveStyleFontTypeEnum& value) const
{
    return AnswerValue(m_curveStyleFontSpecified, m_curveStyleFont, value);
}

IsValueSpecifiedEnum XMLStyle::CurveStyleWidth(double& value) const
{
    return AnswerValue(m_curveStyleWidthSpecified, m_curveStyleWidth, value);
}

IsValueSpecifiedEnum XMLStyle::CurveStyleFillArea(CurveStyleFillTypeEnum& value) const
{
    return AnswerValue(m_curveStyleFillAreaSpecified, m_curveStyleFillArea, value);
}

void XMLStyle::SetDiffuseColor(const Color& value)
{
    m_diffuseColor = value;
    m_diffuseColorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetAmbientColor(const Color& value)
{
    m_ambientColor = value;
    m_ambientColorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetEmissionColor(const Color& value)
{
    m_emissionColor = value;
    m_emissionColorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetSpecularColor(const Color& value)
{
    m_specularColor = value;
    m_specularColorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetDiffuseFactor(const double& value)
{
    m_diffuseFactor = value;
    m_diffuseFactorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetAmbientFactor(const double& value)
{
    m_ambientFactor = value;
    m_ambientFactorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetEmissionFactor(const double& value)
{
    m_emissionFactor = value;
    m_emissionFactorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetSpecularFactor(const double& value)
{
    m_specularFactor = value;
    m_specularFactorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetDiffuseTexture(const UTF8String& value)
{
    m_diffuseTexture = value;
    m_diffuseTextureSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetAmbientTexture(const UTF8String& value)
{
    m_ambientTexture = value;
    m_ambientTextureSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetEmissionTexture(const UTF8String& value)
{
    m_emissionTexture = value;
    m_emissionTextureSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetSpecularTexture(const UTF8String& value)
{
    m_specularTexture = value;
    m_specularTextureSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetShininess(const double& value)
{
    m_shininess = value;
    m_shininessSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetShaderType(const ShadingModelType& value)
{
    m_shaderType = value;
    m_shaderTypeSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetReflection(const double& value)
{
    m_reflection = value;
    m_reflectionSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetEccentricity(const double& value)
{
    m_eccentricity = value;
    m_eccentricitySpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetRolloff(const double& value)
{
    m_rolloff = value;
    m_rolloffSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetTransparency(const double& value)
{
    m_transparency = value;
    m_transparencySpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetTransparency(const Color& value)
{
    m_transparencyColor = value;
    m_transparencyColorSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetBumpMap(const UTF8String& value)
{
    m_bumpMap = value;
    m_bumpMapSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetPointStyleMarker(const PointStyleMarkerTypeEnum& value)
{
    m_pointStyleMarker = value;
    m_pointStyleMarkerSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetPointStyleMarkerSize(const double& value)
{
    m_pointStyleMarkerSize = value;
    m_pointStyleMarkerSizeSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetCurveStyleFont(const CurveStyleFontTypeEnum& value)
{
    m_curveStyleFont = value;
    m_curveStyleFontSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetCurveStyleWidth(const double& value)
{
    m_curveStyleWidth = value;
    m_curveStyleWidthSpecified = kIsValueSpecified_Yes;
}

void XMLStyle::SetCurveStyleFillArea(const CurveStyleFillTypeEnum& value)
{
    m_curveStyleFillArea = value;
    m_curveStyleFillAreaSpecified = kIsValueSpecified_Yes;
}

}  // namespace QEL
