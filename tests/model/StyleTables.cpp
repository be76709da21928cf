#include "model/StyleTables.h"

using QEL::Color;
using QEL::IRenderStyle;
using QEL::UTF8String;
using QEL::XMLKorvaneStyle;

namespace qeltest {

namespace {

// Out-arguments start as these, so that "left untouched" is visible.
const Color kSentinelColor(0.75, 0.5, 0.25, 0.125);
const double kSentinelDouble = -12345.5;
const UTF8String kSentinelText("untouched");

}  // namespace

std::vector<ValueRow<XMLKorvaneStyle>> MaterialStyleRows()
{
    using S = XMLKorvaneStyle;
    using R = IRenderStyle;
    return {
        Row<Color>("diffuse colour", &R::DiffuseColor, &S::SetDiffuseColor,
            kSentinelColor, Color(0.1, 0.2, 0.3, 1.0), Color(0.9, 0.8, 0.7, 0.5)),
        Row<Color>("ambient colour", &R::AmbientColor, &S::SetAmbientColor,
            kSentinelColor, Color(0.2, 0.3, 0.4, 1.0), Color(0.8, 0.7, 0.6, 0.5)),
        Row<Color>("emission colour", &R::EmissionColor, &S::SetEmissionColor,
            kSentinelColor, Color(0.3, 0.4, 0.5, 1.0), Color(0.7, 0.6, 0.5, 0.5)),
        Row<Color>("specular colour", &R::SpecularColor, &S::SetSpecularColor,
            kSentinelColor, Color(0.4, 0.5, 0.6, 1.0), Color(0.6, 0.5, 0.4, 0.5)),
        Row<double>("diffuse factor", &R::DiffuseFactor, &S::SetDiffuseFactor, kSentinelDouble, 0.5, 0.05),
        Row<double>("ambient factor", &R::AmbientFactor, &S::SetAmbientFactor, kSentinelDouble, 0.25, 0.025),
        Row<double>("emission factor", &R::EmissionFactor, &S::SetEmissionFactor, kSentinelDouble, 0.125, 0.0125),
        Row<double>("specular factor", &R::SpecularFactor, &S::SetSpecularFactor, kSentinelDouble, 0.0625, 0.00625),
        Row<double>("shininess", &R::Shininess, &S::SetShininess, kSentinelDouble, 32.0, 64.0),
        // 0.0 is the value a style holds before its setter runs: specified
        // must not depend on the value differing from it.
        Row<double>("transparency", &R::Transparency, &S::SetTransparency, kSentinelDouble, 0.0, 0.75),
    };
}

std::vector<BaseRow> MaterialStyleBaseRows()
{
    using R = IRenderStyle;
    return {
        Base<UTF8String>("diffuse texture", &R::DiffuseTexture, kSentinelText),
        Base<UTF8String>("ambient texture", &R::AmbientTexture, kSentinelText),
        Base<UTF8String>("emission texture", &R::EmissionTexture, kSentinelText),
        Base<UTF8String>("specular texture", &R::SpecularTexture, kSentinelText),
        Base<R::ShadingModelType>("shader type", &R::ShaderType, R::kShadingModel_Blinn),
        Base<double>("reflection", &R::Reflection, kSentinelDouble),
        Base<double>("eccentricity", &R::Eccentricity, kSentinelDouble),
        Base<double>("rolloff", &R::Rolloff, kSentinelDouble),
        Base<Color>("transparency colour", &R::Transparency, kSentinelColor),
        Base<UTF8String>("bump map", &R::BumpMap, kSentinelText),
        Base<UTF8String>("cutout texture", &R::CutoutTexture, kSentinelText),
        Base<R::PointStyleMarkerTypeEnum>("point marker", &R::PointStyleMarker, R::kPointStyleMarker_Square),
        Base<double>("point marker size", &R::PointStyleMarkerSize, kSentinelDouble),
        Base<R::CurveStyleFontTypeEnum>("curve font", &R::CurveStyleFont, R::kCurveStyleFont_DashDot),
        Base<double>("curve width", &R::CurveStyleWidth, kSentinelDouble),
        Base<R::CurveStyleFillTypeEnum>("curve fill area", &R::CurveStyleFillArea, R::kCurveStyleFill_Hatched),
    };
}

}  // namespace qeltest
