#include "qel_xml_util/model/XMLKorvaneStyle.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "text/Utf16Text.h"

namespace QEL {

namespace {

IsValueSpecifiedEnum AnswerId(const UTF16String& stored, UTF16String& value)
{
    if (Utf16Text::IsEmpty(stored))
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
        // On a host with a 32-bit size_t, a size of 4294967296 would be cast to 0 and nothing
        // would be copied, though the copy would still claim the full size.
        if (source->size > std::numeric_limits<std::size_t>::max())
            throw std::bad_alloc();
        const auto count = static_cast<std::size_t>(source->size);
        // The copy gets its own buffer, so neither asset depends on the other's lifetime. Should
        // this allocation throw, the unique_ptr frees the new asset.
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
      m_values(other.m_values),
      // Last, so that nothing after it can throw and leak the duplicate.
      m_asset(Duplicate(other.m_asset).release())
{}

XMLKorvaneStyle& XMLKorvaneStyle::operator=(const XMLKorvaneStyle& other)
{
    // Skips a needless duplicate of the asset and its data.
    if (this == &other)
        return *this;
    // The asset and the values are duplicated before this object changes, so an allocation that
    // fails here leaves the style as it was.
    std::unique_ptr<KorvaneSerializedAsset> asset = Duplicate(other.m_asset);
    Values values(other.m_values);
    XMLObject::operator=(other);
    IKorvaneRenderStyle::operator=(other);
    // The old asset goes only after the base assignments; if one of them throws, m_asset still
    // points to a live asset and the duplicate is freed by its unique_ptr.
    delete m_asset;
    m_asset = asset.release();
    m_values = std::move(values);
    return *this;
}

XMLKorvaneStyle::~XMLKorvaneStyle()
{
    // Deleting null does nothing, so a style without an asset needs no test.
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
    // The style takes the asset over and later deletes it: it must come from new, and the caller
    // must neither delete it nor give it to a second style. Null is allowed and means no asset.
    m_asset = asset;
}

const KorvaneSerializedAsset* XMLKorvaneStyle::SerializedAsset() const
{
    // The style remains the owner. The pointer must not be used after the style is destroyed or
    // another style is assigned to it. Null tells a writer such as KorvaneBlobExternalFileWriter
    // that there is nothing to write.
    return m_asset;
}

void XMLKorvaneStyle::SetKorvaneLibraryId(const UTF16String& value)
{
    // Setting an empty string makes KorvaneLibraryId answer "not specified" again; the same holds
    // for the other two ids.
    m_values.libraryId = value;
}

void XMLKorvaneStyle::SetAssetDefinitionId(const UTF16String& value)
{
    m_values.assetDefinitionId = value;
}

void XMLKorvaneStyle::SetAssetInstanceVersionGUID(const UTF16String& value)
{
    m_values.assetInstanceVersionGuid = value;
}

IsValueSpecifiedEnum XMLKorvaneStyle::KorvaneLibraryId(UTF16String& value)
{
    return AnswerId(m_values.libraryId, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AssetDefinitionId(UTF16String& value)
{
    return AnswerId(m_values.assetDefinitionId, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AssetInstanceVersionGUID(UTF16String& value)
{
    return AnswerId(m_values.assetInstanceVersionGuid, value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::DiffuseColor(Color& value) const
{
    // Unlike the ids, no particular value is tested for here: whether the color counts as
    // specified is the stored item's own answer.
    return m_values.diffuseColor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AmbientColor(Color& value) const
{
    return m_values.ambientColor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::EmissionColor(Color& value) const
{
    return m_values.emissionColor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::SpecularColor(Color& value) const
{
    return m_values.specularColor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::DiffuseFactor(double& value) const
{
    // Factors are kept apart from their colors and are not multiplied in, so a caller that wants
    // the combined value must ask for both.
    return m_values.diffuseFactor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::AmbientFactor(double& value) const
{
    return m_values.ambientFactor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::EmissionFactor(double& value) const
{
    return m_values.emissionFactor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::SpecularFactor(double& value) const
{
    return m_values.specularFactor.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::Shininess(double& value) const
{
    return m_values.shininess.Get(value);
}

IsValueSpecifiedEnum XMLKorvaneStyle::Transparency(double& value) const
{
    return m_values.transparency.Get(value);
}

void XMLKorvaneStyle::SetDiffuseColor(const Color& value)
{
    // Sets this color alone; the diffuse factor and the other colors keep their state.
    m_values.diffuseColor.Set(value);
}

void XMLKorvaneStyle::SetAmbientColor(const Color& value)
{
    m_values.ambientColor.Set(value);
}

void XMLKorvaneStyle::SetEmissionColor(const Color& value)
{
    m_values.emissionColor.Set(value);
}

void XMLKorvaneStyle::SetSpecularColor(const Color& value)
{
    m_values.specularColor.Set(value);
}

void XMLKorvaneStyle::SetDiffuseFactor(const double& value)
{
    // Passed on as given, without a range check or clamping here, so a reader of the factor must
    // expect whatever number was set.
    m_values.diffuseFactor.Set(value);
}

void XMLKorvaneStyle::SetAmbientFactor(const double& value)
{
    m_values.ambientFactor.Set(value);
}

void XMLKorvaneStyle::SetEmissionFactor(const double& value)
{
    m_values.emissionFactor.Set(value);
}

void XMLKorvaneStyle::SetSpecularFactor(const double& value)
{
    m_values.specularFactor.Set(value);
}

void XMLKorvaneStyle::SetShininess(const double& value)
{
    m_values.shininess.Set(value);
}

void XMLKorvaneStyle::SetTransparency(const double& value)
{
    // A transparency of 0.0 goes through Set like any other number and is not taken here for a
    // missing value.
    m_values.transparency.Set(value);
}

}  // namespace QEL
