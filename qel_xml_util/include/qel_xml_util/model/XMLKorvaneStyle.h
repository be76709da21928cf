// The material style of an XML scene.
#pragma once

#include <qel_api/Color.h>
#include <qel_api/IKorvaneRenderStyle.h>
#include <qel_api/KorvaneSerializedAsset.h>

#include "qel_xml_util/QelXmlUtilExport.h"
#include "qel_xml_util/model/SpecifiedValue.h"
#include "qel_xml_util/model/XMLObject.h"

namespace QEL {

/// A material style: the references of a material in the framework's
/// material library, ten optional colour and factor values, and optionally
/// the material's serialized asset. The framework reads it through
/// IKorvaneRenderStyle; every render-style value the style does not hold
/// (textures, bump map, shading, point and curve settings, transparency
/// colour, best-fit diffuse colour) is the interface's own answer.
///
/// Each of the ten values is not specified until its setter runs and stays
/// specified afterwards; an id is specified exactly while it is non-empty.
/// A getter writes its out-argument only when it answers specified.
///
/// Ownership of the serialized asset:
/// - SetSerializedAsset hands the asset to the style, which releases it with
///   `delete` when it is destroyed or assigned to. The asset must be a heap
///   object of exactly KorvaneSerializedAsset made with plain `new`.
/// - SetSerializedAsset does NOT release an asset the style held before: a
///   replaced asset (also one replaced by null) belongs to the caller again.
/// - A copy, and a style assigned from another, receive a duplicate of the
///   source's asset (its text and a new byte array with the same bytes), so
///   each style releases only its own asset. Assignment releases the asset
///   the target held before.
class QEL_XML_UTIL_EXPORT XMLKorvaneStyle : public IKorvaneRenderStyle, public XMLObject {
public:
    XMLKorvaneStyle(const UTF8String& id, const UTF16String& label);
    XMLKorvaneStyle(const XMLKorvaneStyle& other);
    /// An allocation failure leaves this style unchanged.
    XMLKorvaneStyle& operator=(const XMLKorvaneStyle& other);
    /// Releases the held asset, if any.
    ~XMLKorvaneStyle() override;

    UTF8String Id() const override;
    UTF16String Label() const override;
    IsValueSpecifiedEnum ExtensionDataByTypeId(const UTF8String& typeId, ExtensionDataContent& content) const override;
    IsValueSpecifiedEnum ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey) override;
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;

    /// Takes ownership of `asset` (may be null); see the class comment.
    void SetSerializedAsset(KorvaneSerializedAsset* asset);
    /// The held asset, still owned by the style; null when there is none.
    const KorvaneSerializedAsset* SerializedAsset() const override;

    void SetKorvaneLibraryId(const UTF16String& value);
    void SetAssetDefinitionId(const UTF16String& value);
    void SetAssetInstanceVersionGUID(const UTF16String& value);
    IsValueSpecifiedEnum KorvaneLibraryId(UTF16String& value) override;
    IsValueSpecifiedEnum AssetDefinitionId(UTF16String& value) override;
    IsValueSpecifiedEnum AssetInstanceVersionGUID(UTF16String& value) override;

    IsValueSpecifiedEnum DiffuseColor(Color& value) const override;
    IsValueSpecifiedEnum AmbientColor(Color& value) const override;
    IsValueSpecifiedEnum EmissionColor(Color& value) const override;
    IsValueSpecifiedEnum SpecularColor(Color& value) const override;
    IsValueSpecifiedEnum DiffuseFactor(double& value) const override;
    IsValueSpecifiedEnum AmbientFactor(double& value) const override;
    IsValueSpecifiedEnum EmissionFactor(double& value) const override;
    IsValueSpecifiedEnum SpecularFactor(double& value) const override;
    IsValueSpecifiedEnum Shininess(double& value) const override;
    /// The transparency factor; the colour form stays the interface's.
    IsValueSpecifiedEnum Transparency(double& value) const override;
    using IRenderStyle::Transparency;

    void SetDiffuseColor(const Color& value);
    void SetAmbientColor(const Color& value);
    void SetEmissionColor(const Color& value);
    void SetSpecularColor(const Color& value);
    void SetDiffuseFactor(const double& value);
    void SetAmbientFactor(const double& value);
    void SetEmissionFactor(const double& value);
    void SetSpecularFactor(const double& value);
    void SetShininess(const double& value);
    void SetTransparency(const double& value);

private:
    // The ids and the optional values, copied together so that an
    // assignment that fails to allocate changes nothing.
    struct Values {
        UTF16String libraryId;
        UTF16String assetDefinitionId;
        UTF16String assetInstanceVersionGuid;
        SpecifiedValue<Color> diffuseColor;
        SpecifiedValue<Color> ambientColor;
        SpecifiedValue<Color> emissionColor;
        SpecifiedValue<Color> specularColor;
        SpecifiedValue<double> diffuseFactor;
        SpecifiedValue<double> ambientFactor;
        SpecifiedValue<double> emissionFactor;
        SpecifiedValue<double> specularFactor;
        SpecifiedValue<double> shininess;
        SpecifiedValue<double> transparency;
    };
    Values m_values;
    KorvaneSerializedAsset* m_asset = nullptr;
};

}  // namespace QEL
