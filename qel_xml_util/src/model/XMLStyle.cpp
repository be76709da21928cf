/*
 * Implements a render style as a set of optional values held in m_values, on top of the identity
 * that XMLObject keeps. A setter hands its argument to Set on one field, and the getter of the
 * same name returns what Get on that field reports, so the caller learns whether the value is
 * specified as well as what it is. The values are independent: setting one changes no other. Id,
 * label, change key, persistent id and extension data go to the _Impl methods of XMLObject.
 */
#include "qel_xml_util/model/XMLStyle.h"

#include <utility>

namespace QEL {

// Only the identity is given here; the appearance values are left to the setters, which can be
// called in whatever order suits the caller.
XMLStyle::XMLStyle(const UTF8String& id, const UTF16String& label) : IRenderStyle(), XMLObject(id, label) {}

XMLStyle::XMLStyle(const XMLStyle& other) = default;

XMLStyle& XMLStyle::operator=(const XMLStyle& other)
{
    if (this == &other)
        return *this;
    // The values are copied before anything changes, so that an allocation
    // failure leaves this style as it was.
    Values values(other.m_values);
    // This step can throw, as it copies strings and the extension table, but it leaves the
    // XMLObject part unchanged when it does. It therefore runs before the other parts are touched.
    XMLObject::operator=(other);
    IRenderStyle::operator=(other);
    // Comes last, so that the style takes its new appearance only after both base classes have
    // been assigned.
    m_values = std::move(values);
    return *this;
}

XMLStyle::~XMLStyle() = default;

// The public interface methods from here to VersionPersistentId add nothing to the _Impl results,
// so a change in what they report belongs in XMLObject.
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

// Not const, like the ChangeKey_Impl it calls. The version is passed on, but the result does not
// depend on it.
IsValueSpecifiedEnum XMLStyle::ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey)
{
    return ChangeKey_Impl(version, changeKey);
}

IsValueSpecifiedEnum XMLStyle::VersionPersistentId(UTF8String& id) const
{
    return VersionPersistentId_Impl(id);
}

// The pattern for the getters below: the return value tells whether the style specifies the
// property, and callers should check it before using the out parameter.
IsValueSpecifiedEnum XMLStyle::DiffuseColor(Color& value) const
{
    return m_values.diffuseColor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::AmbientColor(Color& value) const
{
    return m_values.ambientColor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::EmissionColor(Color& value) const
{
    return m_values.emissionColor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::SpecularColor(Color& value) const
{
    return m_values.specularColor.Get(value);
}

// A factor is reported apart from its colour. Nothing here multiplies the two, so a caller that
// wants the scaled colour must ask for both.
IsValueSpecifiedEnum XMLStyle::DiffuseFactor(double& value) const
{
    return m_values.diffuseFactor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::AmbientFactor(double& value) const
{
    return m_values.ambientFactor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::EmissionFactor(double& value) const
{
    return m_values.emissionFactor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::SpecularFactor(double& value) const
{
    return m_values.specularFactor.Get(value);
}

// A texture is likewise independent of the colour and factor of the same channel, and all three
// can be specified at once.
IsValueSpecifiedEnum XMLStyle::DiffuseTexture(UTF8String& value) const
{
    return m_values.diffuseTexture.Get(value);
}

IsValueSpecifiedEnum XMLStyle::AmbientTexture(UTF8String& value) const
{
    return m_values.ambientTexture.Get(value);
}

IsValueSpecifiedEnum XMLStyle::EmissionTexture(UTF8String& value) const
{
    return m_values.emissionTexture.Get(value);
}

IsValueSpecifiedEnum XMLStyle::SpecularTexture(UTF8String& value) const
{
    return m_values.specularTexture.Get(value);
}

IsValueSpecifiedEnum XMLStyle::Shininess(double& value) const
{
    return m_values.shininess.Get(value);
}

// Reports the shading model as it was set. It is not derived from the other values, so setting a
// shininess does not change it.
IsValueSpecifiedEnum XMLStyle::ShaderType(ShadingModelType& value) const
{
    return m_values.shaderType.Get(value);
}

IsValueSpecifiedEnum XMLStyle::Reflection(double& value) const
{
    return m_values.reflection.Get(value);
}

IsValueSpecifiedEnum XMLStyle::Eccentricity(double& value) const
{
    return m_values.eccentricity.Get(value);
}

IsValueSpecifiedEnum XMLStyle::Rolloff(double& value) const
{
    return m_values.rolloff.Get(value);
}

// The number and the colour overload read two separate fields. A style can specify one, both or
// neither, and the type of the argument decides which is asked.
IsValueSpecifiedEnum XMLStyle::Transparency(double& value) const
{
    return m_values.transparency.Get(value);
}

IsValueSpecifiedEnum XMLStyle::Transparency(Color& value) const
{
    return m_values.transparencyColor.Get(value);
}

IsValueSpecifiedEnum XMLStyle::BumpMap(UTF8String& value) const
{
    return m_values.bumpMap.Get(value);
}

IsValueSpecifiedEnum XMLStyle::PointStyleMarker(PointStyleMarkerTypeEnum& value) const
{
    return m_values.pointStyleMarker.Get(value);
}

IsValueSpecifiedEnum XMLStyle::PointStyleMarkerSize(double& value) const
{
    return m_values.pointStyleMarkerSize.Get(value);
}

IsValueSpecifiedEnum XMLStyle::CurveStyleFont(CurveStyleFontTypeEnum& value) const
{
    return m_values.curveStyleFont.Get(value);
}

IsValueSpecifiedEnum XMLStyle::CurveStyleWidth(double& value) const
{
    return m_values.curveStyleWidth.Get(value);
}

IsValueSpecifiedEnum XMLStyle::CurveStyleFillArea(CurveStyleFillTypeEnum& value) const
{
    return m_values.curveStyleFillArea.Get(value);
}

// The pattern for the setters below: the value goes to one field, and a later call for the same
// property goes to that same field. No method here takes a single value back; assigning another
// style replaces the whole set.
void XMLStyle::SetDiffuseColor(const Color& value)
{
    m_values.diffuseColor.Set(value);
}

void XMLStyle::SetAmbientColor(const Color& value)
{
    m_values.ambientColor.Set(value);
}

void XMLStyle::SetEmissionColor(const Color& value)
{
    m_values.emissionColor.Set(value);
}

void XMLStyle::SetSpecularColor(const Color& value)
{
    m_values.specularColor.Set(value);
}

// Numbers are handed on as they come, with no range applied here: a factor of 1.5 reaches Set as
// 1.5.
void XMLStyle::SetDiffuseFactor(const double& value)
{
    m_values.diffuseFactor.Set(value);
}

void XMLStyle::SetAmbientFactor(const double& value)
{
    m_values.ambientFactor.Set(value);
}

void XMLStyle::SetEmissionFactor(const double& value)
{
    m_values.emissionFactor.Set(value);
}

void XMLStyle::SetSpecularFactor(const double& value)
{
    m_values.specularFactor.Set(value);
}

// The string is stored without being looked up or opened here.
void XMLStyle::SetDiffuseTexture(const UTF8String& value)
{
    m_values.diffuseTexture.Set(value);
}

void XMLStyle::SetAmbientTexture(const UTF8String& value)
{
    m_values.ambientTexture.Set(value);
}

void XMLStyle::SetEmissionTexture(const UTF8String& value)
{
    m_values.emissionTexture.Set(value);
}

void XMLStyle::SetSpecularTexture(const UTF8String& value)
{
    m_values.specularTexture.Set(value);
}

void XMLStyle::SetShininess(const double& value)
{
    m_values.shininess.Set(value);
}

void XMLStyle::SetShaderType(const ShadingModelType& value)
{
    m_values.shaderType.Set(value);
}

void XMLStyle::SetReflection(const double& value)
{
    m_values.reflection.Set(value);
}

void XMLStyle::SetEccentricity(const double& value)
{
    m_values.eccentricity.Set(value);
}

void XMLStyle::SetRolloff(const double& value)
{
    m_values.rolloff.Set(value);
}

// Leaves the transparency colour as it is; the overload below likewise leaves this number alone.
void XMLStyle::SetTransparency(const double& value)
{
    m_values.transparency.Set(value);
}

void XMLStyle::SetTransparency(const Color& value)
{
    m_values.transparencyColor.Set(value);
}

void XMLStyle::SetBumpMap(const UTF8String& value)
{
    m_values.bumpMap.Set(value);
}

// Marker type and marker size are set apart, so setting one does not make the other specified.
void XMLStyle::SetPointStyleMarker(const PointStyleMarkerTypeEnum& value)
{
    m_values.pointStyleMarker.Set(value);
}

void XMLStyle::SetPointStyleMarkerSize(const double& value)
{
    m_values.pointStyleMarkerSize.Set(value);
}

void XMLStyle::SetCurveStyleFont(const CurveStyleFontTypeEnum& value)
{
    m_values.curveStyleFont.Set(value);
}

void XMLStyle::SetCurveStyleWidth(const double& value)
{
    m_values.curveStyleWidth.Set(value);
}

// Font, width and fill area are three separate fields as well, and each must be set on its own.
void XMLStyle::SetCurveStyleFillArea(const CurveStyleFillTypeEnum& value)
{
    m_values.curveStyleFillArea.Set(value);
}

}  // namespace QEL
