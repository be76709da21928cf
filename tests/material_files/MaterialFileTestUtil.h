// Styles, assets and file helpers shared by the material side-file tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/IKorvaneRenderStyle.h>
#include <qel_api/IRenderStyle.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

namespace qeltest {

using Bytes = std::vector<std::uint8_t>;
using AssetMap = std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*>;

/// A render style that is not a material style.
class PlainStyle : public QEL::IRenderStyle {
public:
    explicit PlainStyle(const char* id) : m_id(id) {}
    QEL::UTF8String Id() const override { return m_id; }
    QEL::UTF16String Label() const override { return QEL::UTF16String(); }

private:
    QEL::UTF8String m_id;
};

/// A material style that owns the asset it is given, as the XML material
/// style does; used where the test is about the files, not the style.
class MaterialStyle : public QEL::IKorvaneRenderStyle {
public:
    MaterialStyle(const std::string& id, std::unique_ptr<QEL::KorvaneSerializedAsset> asset)
        : m_id(id.c_str()),
          m_asset(std::move(asset))
    {}
    QEL::UTF8String Id() const override { return m_id; }
    QEL::UTF16String Label() const override { return QEL::UTF16String(); }
    const QEL::KorvaneSerializedAsset* SerializedAsset() const override { return m_asset.get(); }

private:
    QEL::UTF8String m_id;
    std::unique_ptr<QEL::KorvaneSerializedAsset> m_asset;
};

/// A heap asset as the material style takes it over.
std::unique_ptr<QEL::KorvaneSerializedAsset> MakeAsset(const std::string& text, const Bytes& bytes);

/// Path text as the library's interfaces take it.
QEL::UTF16String U16(const std::string& utf8);

/// Releases every asset of the map and empties it.
void ReleaseAll(AssetMap& assets);

/// The bytes of one record: key, text, data, each as length word and bytes.
Bytes RecordBytes(const std::string& key, const std::string& text, const Bytes& data);
/// A whole file: the count word, then the records.
Bytes FileBytes(std::uint64_t count, const std::vector<Bytes>& records);

}  // namespace qeltest
