/*
 * Default answers for a render style without asset data: the serialized asset is null and every
 * optional value reports not specified. Output arguments stay untouched, so callers must check the
 * returned enum first.
 */
#include "qel_api/IKorvaneRenderStyle.h"

namespace QEL {

IKorvaneRenderStyle::~IKorvaneRenderStyle() = default;

const KorvaneSerializedAsset* IKorvaneRenderStyle::SerializedAsset() const
{
    return nullptr;
}
IsValueSpecifiedEnum IKorvaneRenderStyle::KorvaneLibraryId(UTF16String&)
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IKorvaneRenderStyle::AssetDefinitionId(UTF16String&)
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IKorvaneRenderStyle::AssetInstanceVersionGUID(UTF16String&)
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IKorvaneRenderStyle::BestFitDiffuseColor(Color&)
{
    return kIsValueSpecified_No;
}

}  // namespace QEL
