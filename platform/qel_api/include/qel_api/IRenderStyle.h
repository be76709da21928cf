// A render style: optional appearance values.
#pragma once

#include "qel_api/Color.h"
#include "qel_api/IObject.h"

namespace QEL {

/// What the base's value queries answer is the framework's own.
class QEL_API_EXPORT IRenderStyle : public IObject {
public:
    // Numbered by position from 0, so kShadingModel_Phong is 3. Add new models at the end to keep
    // the existing numbers.
    enum ShadingModelType : int {
        kShadingModel_Unknown = 0,
        kShadingModel_Constant,
        kShadingModel_Lambert,
        kShadingModel_Phong,
        kShadingModel_Blinn,
    };
    enum PointStyleMarkerTypeEnum : int {
        kPointStyleMarker_Unknown = 0,
        kPointStyleMarker_Dot,
        kPointStyleMarker_Cross,
        kPointStyleMarker_Plus,
        kPointStyleMarker_Circle,
        kPointStyleMarker_Square,
    };
    enum CurveStyleFontTypeEnum : int {
        kCurveStyleFont_Unknown = 0,
        kCurveStyleFont_Continuous,
        kCurveStyleFont_Dashed,
        kCurveStyleFont_Dotted,
        kCurveStyleFont_DashDot,
    };
    // kCurveStyleFill_None (1) is a definite answer of no fill, distinct from
    // kCurveStyleFill_Unknown (0).
    enum CurveStyleFillTypeEnum : int {
        kCurveStyleFill_Unknown = 0,
        kCurveStyleFill_None,
        kCurveStyleFill_Solid,
        kCurveStyleFill_Hatched,
    };

    ~IRenderStyle() override;
    void AcceptVisitor(ObjectVisitor* visitor) override;

    // Here and in the queries below, the return value says whether the out-argument was written. A
    // caller that ignores it may read its own earlier value, or an uninitialised one, as the
    // style's.
    virtual IsValueSpecifiedEnum DiffuseColor(Color& value) const;
    virtual IsValueSpecifiedEnum DiffuseTexture(UTF8String& value) const;
    virtual IsValueSpecifiedEnum DiffuseFactor(double& value) const;
    virtual IsValueSpecifiedEnum AmbientColor(Color& value) const;
    virtual IsValueSpecifiedEnum AmbientTexture(UTF8String& value) const;
    virtual IsValueSpecifiedEnum AmbientFactor(double& value) const;
    virtual IsValueSpecifiedEnum EmissionColor(Color& value) const;
    virtual IsValueSpecifiedEnum EmissionTexture(UTF8String& value) const;
    virtual IsValueSpecifiedEnum EmissionFactor(double& value) const;
    virtual IsValueSpecifiedEnum SpecularColor(Color& value) const;
    virtual IsValueSpecifiedEnum SpecularTexture(UTF8String& value) const;
    virtual IsValueSpecifiedEnum SpecularFactor(double& value) const;
    virtual IsValueSpecifiedEnum Shininess(double& value) const;
    // Two kinds of "don't know" are possible: kIsValueSpecified_No leaves the argument alone,
    // while kIsValueSpecified_Yes may still deliver kShadingModel_Unknown.
    virtual IsValueSpecifiedEnum ShaderType(ShadingModelType& value) const;
    virtual IsValueSpecifiedEnum Reflection(double& value) const;
    virtual IsValueSpecifiedEnum Eccentricity(double& value) const;
    virtual IsValueSpecifiedEnum Rolloff(double& value) const;
    // The argument's type picks the overload: a Color variable asks for a transparency colour, a
    // double for a single number. A derived class that overrides just one hides the other from
    // calls made through the derived type, unless it adds a using-declaration.
    virtual IsValueSpecifiedEnum Transparency(Color& value) const;
    virtual IsValueSpecifiedEnum Transparency(double& value) const;
    virtual IsValueSpecifiedEnum BumpMap(UTF8String& value) const;
    virtual IsValueSpecifiedEnum CutoutTexture(UTF8String& value) const;
    virtual IsValueSpecifiedEnum PointStyleMarker(PointStyleMarkerTypeEnum& value) const;
    virtual IsValueSpecifiedEnum PointStyleMarkerSize(double& value) const;
    virtual IsValueSpecifiedEnum CurveStyleFont(CurveStyleFontTypeEnum& value) const;
    virtual IsValueSpecifiedEnum CurveStyleWidth(double& value) const;
    virtual IsValueSpecifiedEnum CurveStyleFillArea(CurveStyleFillTypeEnum& value) const;

protected:
    // Construction and copying are protected, so code outside the hierarchy cannot copy a style
    // through a base reference and slice off its derived part.
    IRenderStyle() = default;
    IRenderStyle(const IRenderStyle&) = default;
    IRenderStyle& operator=(const IRenderStyle&) = default;
};

}  // namespace QEL
