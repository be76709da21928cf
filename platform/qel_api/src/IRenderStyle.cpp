/*
 * Gives a render style's base answers, in which each optional property reports that it is not
 * specified. A concrete style replaces the answers for the properties it holds, and a reader asks
 * for each property and checks the returned value first. AcceptVisitor passes the style on only to
 * a VisitorProbe.
 */
#include "qel_api/IRenderStyle.h"

#include "standin_model/VisitorProbe.h"

namespace QEL {

IRenderStyle::~IRenderStyle() = default;

void IRenderStyle::AcceptVisitor(ObjectVisitor* visitor)
{
    // The cast yields null for a null visitor and for other visitor types, so both end here
    // without a call.
    if (auto* probe = dynamic_cast<StandIn::VisitorProbe*>(visitor))
        probe->VisitRenderStyle(this);
}

IsValueSpecifiedEnum IRenderStyle::DiffuseColor(Color&) const
{
    // The color argument is not written: whatever the caller had in it stays, and means nothing as
    // an answer. The same holds for the getters below.
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::DiffuseTexture(UTF8String&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::DiffuseFactor(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::AmbientColor(Color&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::AmbientTexture(UTF8String&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::AmbientFactor(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::EmissionColor(Color&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::EmissionTexture(UTF8String&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::EmissionFactor(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::SpecularColor(Color&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::SpecularTexture(UTF8String&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::SpecularFactor(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::Shininess(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::ShaderType(ShadingModelType&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::Reflection(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::Eccentricity(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::Rolloff(double&) const
{
    return kIsValueSpecified_No;
}
// The two Transparency overloads differ only in the output type, so the caller's variable picks
// the color or the number. A derived class that declares just one of them hides the other from
// calls made through its own type.
IsValueSpecifiedEnum IRenderStyle::Transparency(Color&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::Transparency(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::BumpMap(UTF8String&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::CutoutTexture(UTF8String&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::PointStyleMarker(PointStyleMarkerTypeEnum&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::PointStyleMarkerSize(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::CurveStyleFont(CurveStyleFontTypeEnum&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::CurveStyleWidth(double&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IRenderStyle::CurveStyleFillArea(CurveStyleFillTypeEnum&) const
{
    return kIsValueSpecified_No;
}

}  // namespace QEL
