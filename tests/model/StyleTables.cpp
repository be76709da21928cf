/*
 * Builds the rows that drive table-based tests of the two style classes. A value row pairs an
 * IRenderStyle getter with the setter of the concrete style, a sentinel and two values to set; a
 * base row has only a getter and a sentinel, for getters the style does not answer itself. Row and
 * Base turn these into closures and text, so a test can loop over values of different types
 * without knowing them. For either style the value rows and base rows together cover the same 26
 * getters, so a getter that gains a setter has to move from one table to the other.
 */
#include "tests/model/StyleTables.h"

using QEL::Color;
using QEL::IRenderStyle;
using QEL::UTF8String;
using QEL::XMLKorvaneStyle;
using QEL::XMLStyle;

namespace qeltest {

namespace {

// Out-arguments start as these, so that "left untouched" is visible.
const Color kSentinelColor = QEL::StandIn::MakeColor(0.75, 0.5, 0.25, 0.125);
// Differs from every double the rows set, so an out-argument that still reads -12345.5 was not
// written. The value has an exact binary form, and the comparison is made on its text anyway.
const double kSentinelDouble = -12345.5;
// Distinct from the empty string on purpose, since some rows set "" as a real value. As text the
// two are "untouched" and "" with their quotes, so they cannot be confused. This object and the
// sentinel colour are namespace-scope objects, so call the table functions from running tests and
// not from the initializer of a global in another source file.
const UTF8String kSentinelText("untouched");

}  // namespace

// The arguments of a row are name, getter, setter, sentinel, first value, second value. The
// sentinel must differ from both values, or a getter that writes nothing would pass. Enumerations
// have no spare value for this, so their rows take an enumerator the row does not set: Blinn
// stands against Unknown and Phong. Transparency appears twice, as a number and as a colour; the
// explicit template argument picks the overload, and separate rows show that setting one leaves
// the other unspecified. A setter must be declared in the style class itself, because Row deduces
// the style from the member pointer.
std::vector<ValueRow<XMLStyle>> RenderStyleRows()
{
    using S = XMLStyle;
    using R = IRenderStyle;
    // First values equal to what a new style holds (0.0, "", enumeration 0)
    // show that being specified does not depend on the value.
    return {
        Row<Color>("diffuse colour", &R::DiffuseColor, &S::SetDiffuseColor, kSentinelColor, Color(),
                   QEL::StandIn::MakeColor(0.9, 0.8, 0.7, 0.5)),
        Row<Color>("ambient colour", &R::AmbientColor, &S::SetAmbientColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.2, 0.3, 0.4, 1.0), QEL::StandIn::MakeColor(0.8, 0.7, 0.6, 0.5)),
        Row<Color>("emission colour", &R::EmissionColor, &S::SetEmissionColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.3, 0.4, 0.5, 1.0), QEL::StandIn::MakeColor(0.7, 0.6, 0.5, 0.5)),
        Row<Color>("specular colour", &R::SpecularColor, &S::SetSpecularColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.4, 0.5, 0.6, 1.0), QEL::StandIn::MakeColor(0.6, 0.5, 0.4, 0.5)),
        Row<double>("diffuse factor", &R::DiffuseFactor, &S::SetDiffuseFactor, kSentinelDouble, 0.5, 0.05),
        Row<double>("ambient factor", &R::AmbientFactor, &S::SetAmbientFactor, kSentinelDouble, 0.25, 0.025),
        Row<double>("emission factor", &R::EmissionFactor, &S::SetEmissionFactor, kSentinelDouble, 0.0, 0.0125),
        Row<double>("specular factor", &R::SpecularFactor, &S::SetSpecularFactor, kSentinelDouble, 0.0625, 0.00625),
        Row<UTF8String>("diffuse texture", &R::DiffuseTexture, &S::SetDiffuseTexture, kSentinelText, UTF8String(""),
                        UTF8String("diffuse.png")),
        Row<UTF8String>("ambient texture", &R::AmbientTexture, &S::SetAmbientTexture, kSentinelText,
                        UTF8String("ambient.png"), UTF8String("ambient2.png")),
        Row<UTF8String>("emission texture", &R::EmissionTexture, &S::SetEmissionTexture, kSentinelText,
                        UTF8String("emission.png"), UTF8String("")),
        Row<UTF8String>("specular texture", &R::SpecularTexture, &S::SetSpecularTexture, kSentinelText,
                        UTF8String("sp\xC3\xA9"
                                   "cular.png"),
                        UTF8String("specular2.png")),
        Row<double>("shininess", &R::Shininess, &S::SetShininess, kSentinelDouble, 32.0, 64.0),
        Row<R::ShadingModelType>("shader type", &R::ShaderType, &S::SetShaderType, R::kShadingModel_Blinn,
                                 R::kShadingModel_Unknown, R::kShadingModel_Phong),
        Row<double>("reflection", &R::Reflection, &S::SetReflection, kSentinelDouble, 0.3, 0.6),
        Row<double>("eccentricity", &R::Eccentricity, &S::SetEccentricity, kSentinelDouble, 0.4, 0.7),
        Row<double>("rolloff", &R::Rolloff, &S::SetRolloff, kSentinelDouble, 0.45, 0.9),
        Row<double>("transparency", &R::Transparency, &S::SetTransparency, kSentinelDouble, 0.25, 1.0),
        Row<Color>("transparency colour", &R::Transparency, &S::SetTransparency, kSentinelColor,
                   QEL::StandIn::MakeColor(0.5, 0.5, 0.5, 0.5), QEL::StandIn::MakeColor(0.1, 0.1, 0.1, 0.1)),
        Row<UTF8String>("bump map", &R::BumpMap, &S::SetBumpMap, kSentinelText, UTF8String("bump.png"),
                        UTF8String("bump2.png")),
        Row<R::PointStyleMarkerTypeEnum>("point marker", &R::PointStyleMarker, &S::SetPointStyleMarker,
                                         R::kPointStyleMarker_Square, R::kPointStyleMarker_Cross,
                                         R::kPointStyleMarker_Circle),
        Row<double>("point marker size", &R::PointStyleMarkerSize, &S::SetPointStyleMarkerSize, kSentinelDouble, 3.0,
                    5.0),
        Row<R::CurveStyleFontTypeEnum>("curve font", &R::CurveStyleFont, &S::SetCurveStyleFont,
                                       R::kCurveStyleFont_DashDot, R::kCurveStyleFont_Dashed,
                                       R::kCurveStyleFont_Dotted),
        Row<double>("curve width", &R::CurveStyleWidth, &S::SetCurveStyleWidth, kSentinelDouble, 0.35, 0.7),
        Row<R::CurveStyleFillTypeEnum>("curve fill area", &R::CurveStyleFillArea, &S::SetCurveStyleFillArea,
                                       R::kCurveStyleFill_Hatched, R::kCurveStyleFill_Solid, R::kCurveStyleFill_None),
    };
}

// Kept apart from the value rows because there is no setter to pair the getter with. The row can
// only be queried, and its answer carries both the result and the text of the out-argument for the
// caller to judge.
std::vector<BaseRow> RenderStyleBaseRows()
{
    // The render style has setters for the four other textures and the bump map, which are in its
    // value rows; the cutout texture is the one getter left over, giving 25 + 1 = 26.
    return {Base<UTF8String>("cutout texture", &IRenderStyle::CutoutTexture, kSentinelText)};
}

// The getters are the same IRenderStyle members as in the render style's table, but the setters
// belong to the other class, so the rows cannot be shared: a ValueRow is tied to the style type
// its setters accept.
std::vector<ValueRow<XMLKorvaneStyle>> MaterialStyleRows()
{
    using S = XMLKorvaneStyle;
    using R = IRenderStyle;
    // Within a group the rows set different values, so a getter that reads a neighbour's field
    // gives a wrong text: the factors start with 0.5, 0.25, 0.125 and 0.0625, and the colours with
    // red parts of 0.1, 0.2, 0.3 and 0.4. Doubles are compared as text with 17 significant digits,
    // enough to tell any two of them apart; 0.1 reads 0.10000000000000001 on both sides.
    return {
        Row<Color>("diffuse colour", &R::DiffuseColor, &S::SetDiffuseColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.1, 0.2, 0.3, 1.0), QEL::StandIn::MakeColor(0.9, 0.8, 0.7, 0.5)),
        Row<Color>("ambient colour", &R::AmbientColor, &S::SetAmbientColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.2, 0.3, 0.4, 1.0), QEL::StandIn::MakeColor(0.8, 0.7, 0.6, 0.5)),
        Row<Color>("emission colour", &R::EmissionColor, &S::SetEmissionColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.3, 0.4, 0.5, 1.0), QEL::StandIn::MakeColor(0.7, 0.6, 0.5, 0.5)),
        Row<Color>("specular colour", &R::SpecularColor, &S::SetSpecularColor, kSentinelColor,
                   QEL::StandIn::MakeColor(0.4, 0.5, 0.6, 1.0), QEL::StandIn::MakeColor(0.6, 0.5, 0.4, 0.5)),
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

// These are the 15 values that only the render style can set, plus the cutout texture: 10 value
// rows and 16 base rows make up the 26 getters.
std::vector<BaseRow> MaterialStyleBaseRows()
{
    using R = IRenderStyle;
    // Transparency is here as a colour while its numeric overload is a value row of this style, so
    // the template argument Color is what keeps the two apart. The enumeration sentinels are the
    // same enumerators as in the render style's table.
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
