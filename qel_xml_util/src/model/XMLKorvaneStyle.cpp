#include "qel_xml_util/model/XMLKorvaneStyle.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace QEL {

namespace {

IsValueSpecifiedEnum AnswerId(const UTF16String& stored, UTF16String& value)
{
    if (stored.IsEmpty())
        return kIsValueSpecified_No;
    value = stored;
    return kIsValueSpecified_Yes;
}

// A byte count the host cannot address cannot describe bytes it holds; the
// copy fails like any allocation rather than copying a truncated block.
std::unique_ptr<KorvaneSerializedAsset> Duplicate(const KorvaneSerializedAsset* source)
{
    if (!source)
        return nullptr;
    std::unique_ptr<KorvaneSerializedAsset> copy(new KorvaneSerializedAsset);
    copy->text = source->text;
    copy->size = source->size;
    if (source->data && source->size > 0) {
        if (source->size > std::numeric_limits<std::size_t>::max())
            throw std::bad_alloc();
        const auto count = static_cast<std::size_t>(source->size);
        copy->data = new unsigned char[count];
        std::memcpy(copy->data, source->data, count);
    }
    return copy;
}

}  // namespace

XMLKorvaneStyle::XMLKorvaneStyle(const UTF8String& id, const UTF16String& label)
    : IKorvaneRenderStyle(),
      XMLObject(id, label)
{}

XMLKorvaneStyle::XMLKorvaneStyle(const XMLKorvaneStyle& other)
    : IKorvaneRenderStyle(other),
      XMLObject(other),
      m_libraryId(other.m_libraryId),
      m_assetDefinitionId(other.m_assetDefinitionId),
      m_assetInstanceVersionGuid(other.m_assetInstanceVersionGuid),
      m_diffuseColorSpecified(other.m_diffuseColorSpecified),
      m_ambientColorSpecified(other.m_ambientColorSpecified),
      m_emissionColorSpecified(other.m_emissionColorSpecified),
      m_specularColorSpecified(other.m_specularColorSpecified),
      m_diffuseFactorSpecified(other.m_diffuseFactorSpecified),
      m_ambientFactorSpecified(other.m_ambientFactorSpecified),
      m_emissionFactorSpecified(other.m_emissionFactorSpecified),
      m_specularFactorSpecified(other.m_specularFactorSpecified),
      m_shininessSpecified(other.m_shininessSpecified),
      m_transparencySpecified(other.m_transparencySpecified),
      m_diffuseColor(other.m_diffuseColor),
      m_ambientColor(other.m_ambientColor),
      m_emissionColor(other.m_emissionColor),
      m_specularColor(other.m_specularColor),
      m_diffuseFactor(other.m_diffuseFactor),
      m_ambientFactor(other.m_ambientFactor),
      m_emissionFactor(other.m_emissionFactor),
      m_specularFactor(other.m_specularFactor),
      m_shininess(other.m_shininess),
      m_transparency(other.m_transparency)
{
    // Last, so that nothing after it can throw and leak the duplicate.
    m_asset = Duplicate(other.m_asset).release();
}

XMLKorvaneStyle& XMLKorvaneStyle::operator=(const XMLKorvaneStyle& other)
{
    if (this == &other)
        return *this;
    std::unique_ptr<KorvaneSerializedAsset> asset = Duplicate(other.m_asset);
    UTF16String libraryId(other.m_libraryId);
    UTF16String assetDefinitionId(other.m_assetDefinitionId);
    UTF16String assetInstanceVersionGuid(other.m_assetInstanceVersionGuid);
    XMLObject::operator=(other);
    IKorvaneRenderStyle::operator=(other);

    delete m_asset;
    m_asset = asset.release();
    m_libraryId = std::move(libraryId);
    m_assetDefinitionId = std::move(assetDefinitionId);
    m_assetInstanceVersionGuid = std::move(assetInstanceVersionGuid);
    m_diffuseColorSpecified = other.m_diffuseColorSpecified;
    m_ambientColorSpecified = other.m_ambientColorSpecified;
    m_emissionColorSpecified = other.m_emissionColorSpecified;
    m_specularColorSpecified = other.m_specularColorSpecified;
    m_diffuseFactorSpecified = other.m_diffuseFactorSpecified;
    m_ambientFactorSpecified = other.m_ambientFactorSpecified;
    m_emissionFactorSpecified = other.m_emissionFactorSpecified;
    m_specularFactorSpecified = other.m_specularFactorSpecified;
    m_shininessSpecified = other.m_shininessSpecified;
    m_transparencySpecified = other.m_transparencySpecified;
    m_diffuseColor = other.m_diffuseColor;
    m_ambientColor = other.m_ambientColor;
    m_emissionColor = other.m_emissionColor;
    m_specularColor = other.m_specularColor;
    m_diffuseFactor = other.m_diffuseFactor;
    m_ambientFactor = other.m_ambientFactor;
    m_emissionFactor = other.m_emissionFactor;
    m_specularFactor = other.m_specularFactor;
    m_shininess = other.m_shininess;
    m_transparency = other.m_transparency;
    return *this;
}

XMLKorvaneStyle::~XMLKorvaneStyle()
{
    delete m_asset;
}

UTF8String XMLKorvaneStyle::Id() const
{
    return Id_Impl();
}

UTF16String XMLKorvaneStyle::Label() const
{
    return Label_Impl();
}

IsValueSpecifiedEnum XMLKorvaneStyle::ExtensionDataByTypeId(const UTF8String& typeId,
                                                            ExtensionDataContent& content) const
{
    return ExtensionDataByTypeId_Impl(typeId, content);
}

IsValueSpecifiedEnum XMLKorvaneStyle::ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey)
{
    return ChangeKey_Impl(version, changeKey);
}

IsValueSpecifiedEnum XMLKorvaneStyle::VersionPersistentId(UTF8String& id) const
{
    return VersionPersistentId_Impl(id);
}

void XMLKorvaneStyle::SetSerializedAsset(KorvaneSerializedAsset* asset)
{
    m_asset = asset;
}

const KorvaneSerializedAsset* XMLKorvaneStyle::SerializedAsset() const
{
    return m_asset;
}

void XMLKorvaneStyle::SetKorvaneLibraryId(const UTF16String& value)
{
    m_libraryId = value;
}

void XMLKorvaneStyle::SetAssetDefinitionId(const UTF16String& value)
{
    m_assetDefinitionId = value;
}

void XMLKorvaneStyle::SetAssetInstanceVersionGUID(const UTF16String& value)
{
    m_assetInstanceVersionGuid = value;
}

IsValueSpecifiedEnum XMLKorvaneStyle::KorvaneLibraryId(UTF16String& value)
{
    return AnswerId(m_libraryId, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AssetDefinitionId(UTF16String& value)
{
    return AnswerId(m_assetDefinitionId, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AssetInstanceVersionGUID(UTF16String& value)
{
    return AnswerId(m_assetInstanceVersionGuid, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::DiffuseColor(Color& value) const
{
    return AnswerValue(m_diffuseColorSpecified, m_diffuseColor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AmbientColor(Color& value) const
{
    return AnswerValue(m_ambientColorSpecified, m_ambientColor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::EmissionColor(Color& value) const
{
    return AnswerValue(m_emissionColorSpecified, m_emissionColor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::SpecularColor(Color& value) const
{
    return AnswerValue(m_specularColorSpecified, m_specularColor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::DiffuseFactor(double& value) const
{
    return AnswerValue(m_diffuseFactorSpecified, m_diffuseFactor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AmbientFactor(double& value) const
{
    return AnswerValue(m_ambientFactorSpecified, m_ambientFactor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::EmissionFactor(double& value) const
{
    return AnswerValue(m_emissionFactorSpecified, m_emissionFactor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::SpecularFactor(double& value) const
{
    return AnswerValue(m_specularFactorSpecified, m_specularFactor, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::Shininess(double& value) const
{
    return AnswerValue(m_shininessSpecified, m_shininess, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::Transparency(double& value) const
{
    return AnswerValue(m_transparencySpecified, m_transparency, value);
}

void XMLKorvaneStyle::SetDiffuseColor(const Color& value)
{
    m_diffuseColor = value;
    m_diffuseColorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetAmbientColor(const Color& value)
{
    m_ambientColor = value;
    m_ambientColorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetEmissionColor(const Color& value)
{
    m_emissionColor = value;
    m_emissionColorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetSpecularColor(const Color& value)
{
    m_specularColor = value;
    m_specularColorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetDiffuseFactor(const double& value)
{
    m_diffuseFactor = value;
    m_diffuseFactorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetAmbientFactor(const double& value)
{
    m_ambientFactor = value;
    m_ambientFactorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetEmissionFactor(const double& value)
{
    m_emissionFactor = value;
    m_emissionFactorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetSpecularFactor(const double& value)
{
    m_specularFactor = value;
    m_specularFactorSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetShininess(const double& value)
{
    m_shininess = value;
    m_shininessSpecified = kIsValueSpecified_Yes;
}

void XMLKorvaneStyle::SetTransparency(const double& value)
{
    m_transparency = value;
    m_transparencySpecified = kIsValueSpecified_Yes;
}

}  // namespace QEL
