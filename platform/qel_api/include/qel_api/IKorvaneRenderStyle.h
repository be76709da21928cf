// A render style backed by a material of the framework's material library.
#pragma once

#include "qel_api/IRenderStyle.h"
#include "qel_api/KorvaneSerializedAsset.h"

namespace QEL {

class QEL_API_EXPORT IKorvaneRenderStyle : public IRenderStyle {
public:
    ~IKorvaneRenderStyle() override;

    /// The style's serialized asset, owned by the style; null when none.
    virtual const KorvaneSerializedAsset* SerializedAsset() const;
    virtual IsValueSpecifiedEnum KorvaneLibraryId(UTF16String& value);
    virtual IsValueSpecifiedEnum AssetDefinitionId(UTF16String& value);
    virtual IsValueSpecifiedEnum AssetInstanceVersionGUID(UTF16String& value);
    virtual IsValueSpecifiedEnum BestFitDiffuseColor(Color& value);

protected:
    IKorvaneRenderStyle() = default;
    IKorvaneRenderStyle(const IKorvaneRenderStyle&) = default;
    IKorvaneRenderStyle& operator=(const IKorvaneRenderStyle&) = default;
};

}  // namespace QEL
