/*
 * Loads a scene document, a single side file or raw binary data into flat arrays that can be
 * searched by id or key. Load picks the route by kind; LoadScene takes the inline ids first, then
 * the linked side files, then the material and binary files found by name beside the document. The
 * walkers drive two visitors, which hand their records to the content through callbacks. A body
 * keeps its ids in one array, with listEnds marking where each list ends, and its sub-objects name
 * ranges of lists. Finish has to run once the bodies are complete.
 */
#include "inspect/SceneContent.h"

#include <cstring>
#include <functional>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF8String.h>

#include "material_files/KorvaneBlobFileWalker.h"
#include "persistent_ids/SubObjectPersistentIdWalker.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/WindowedInput.h"

#include "common/Progress.h"
#include "common/Text.h"
#include "inspect/SceneDocument.h"

using xercesc::DOMElement;

namespace qelxml {

namespace {

std::string DamageText(const std::string& shown, const QEL::SideFileDamage& damage)
{
    return shown + ": damaged at offset " + std::to_string(damage.offset) + ": " + damage.reason;
}

// The bodies of a ".qelid" file as the library's reader enters them.
class IdsLoader : public QEL::SubObjectPersistentIdVisitor {
public:
    using NewBody = std::function<SceneContent::Body*(const std::string& id)>;

    IdsLoader(NewBody newBody, Progress& progress) : m_newBody(std::move(newBody)), m_progress(progress) {}

    // Both routes into a body, Entry for whole entries and BeginEntry to EndEntry for the others,
    // must give the same result: empty lists are dropped, and so is an entry that declares no
    // lists.
    bool TakesWholeEntries() const override { return true; }
    void BeginBody(std::uint64_t offset) override
    {
        m_progress.At(offset);
        // While this is null the record's entries are passed over. Once set, it points into
        // m_bodies and holds only until the next body is added.
        m_body = nullptr;
        m_bodyId.clear();
    }
    void BodyId(const QEL::SideFileText& id) override
    {
        std::string scratch;
        m_bodyId = id.UpToZero(scratch);
    }
    // m_newBody gives null for an id that is already taken, which leaves the whole record skipped
    // as well.
    void EntryCount(std::uint64_t, std::uint64_t count, std::uint64_t) override
    {
        // An empty body id or no entries: the record gives no map.
        if (!m_bodyId.empty() && count != 0)
            m_body = m_newBody(m_bodyId);
    }
    void Entry(const QEL::SubObjectPersistentIdEntry& entry) override
    {
        m_progress.At(entry.offset);
        if (!m_body || entry.listCount == 0)
            return;
        // With two lists already stored, first is 2. An entry with lists of 3, 0 and 2 ids adds
        // two ends, so AddSubObject counts 4 - 2 = 2 lists.
        const std::size_t first = m_body->listEnds.size();
        entry.ForEachList([&](std::uint64_t count, const unsigned char* ids) {
            if (count == 0)
                return;
            // Keeps the low 32 bits of each stored number and reads them as signed: FFFFFFFF in
            // hex becomes -1.
            for (std::size_t i = 0; i < count; ++i)
                m_body->ids.push_back(static_cast<int>(static_cast<std::uint32_t>(entry.Id(ids, i))));
            m_body->listEnds.push_back(m_body->ids.size());
        });
        // The text is bounded by its length and can hold a zero byte; the id ends at the first
        // one, as UpToZero has it on the other route. "F1", a zero and "x", with length 4, give
        // "F1".
        const char* zero = static_cast<const char*>(std::memchr(entry.dataId, 0, entry.dataIdLength));
        m_body->AddSubObject(
            std::string(entry.dataId, zero ? static_cast<std::size_t>(zero - entry.dataId) : entry.dataIdLength),
            first);
    }
    // An entry that is not whole in the window comes field by field.
    void BeginEntry(std::uint64_t offset) override
    {
        m_progress.At(offset);
        m_listCount = 0;
        m_firstList = m_body ? m_body->listEnds.size() : 0;
    }
    void DataId(const QEL::SideFileText& id) override
    {
        std::string scratch;
        m_dataId = id.UpToZero(scratch);
    }
    void ListCount(std::uint64_t, std::uint64_t count) override { m_listCount = count; }
    void IdCount(std::uint64_t, std::uint64_t count) override { m_idCount = count; }
    void Ids(std::uint64_t offset, const std::uint64_t* raw, std::size_t count) override
    {
        m_progress.At(offset);
        if (!m_body)
            return;
        for (std::size_t i = 0; i < count; ++i)
            m_body->ids.push_back(static_cast<int>(static_cast<std::uint32_t>(raw[i])));
    }
    void EndIdList() override
    {
        if (m_body && m_idCount != 0)
            m_body->listEnds.push_back(m_body->ids.size());
    }
    void EndEntry() override
    {
        if (m_body && m_listCount != 0)
            m_body->AddSubObject(m_dataId, m_firstList);
    }
    void Damage(const QEL::SideFileDamage& damage) override
    {
        m_damaged = true;
        m_damage = damage;
    }

    bool Damaged() const { return m_damaged; }
    const QEL::SideFileDamage& TheDamage() const { return m_damage; }

private:
    NewBody m_newBody;
    Progress& m_progress;
    SceneContent::Body* m_body = nullptr;
    std::string m_bodyId;
    std::string m_dataId;
    std::uint64_t m_listCount = 0;
    std::uint64_t m_idCount = 0;
    std::size_t m_firstList = 0;
    bool m_damaged = false;
    QEL::SideFileDamage m_damage;
};

// The records of a ".qelkorvane" file as the library's reader enters them.
class MaterialsLoader : public QEL::KorvaneBlobFileVisitor {
public:
    using Take = std::function<void(SceneContent::Material&&)>;

    MaterialsLoader(Take take, Progress& progress) : m_take(std::move(take)), m_progress(progress) {}

    void BeginRecord(std::uint64_t offset) override
    {
        m_progress.At(offset);
        // Starts afresh, since the last record may have been moved from, and its text or data must
        // not pass into a record that has none.
        m_material = SceneContent::Material();
    }
    void Key(const QEL::SideFileText& key) override
    {
        std::string scratch;
        m_material.key = key.UpToZero(scratch);
    }
    void Text(const QEL::SideFileText& text) override
    {
        std::string scratch;
        m_material.text = text.UpToZero(scratch);
    }
    void Data(std::uint64_t, std::uint64_t length, QEL::KorvaneBlobData& data) override
    {
        // The bytes are all there (the walker checked): one block of them.
        m_material.data.resize(static_cast<std::size_t>(length));
        if (length != 0)
            data.ReadInto(m_material.data.data());
    }
    void EndRecord() override
    {
        // A record without data is dropped before its key is entered, so a later record of the
        // same key that has data is still taken.
        if (!m_material.data.empty())
            m_take(std::move(m_material));
    }
    void Damage(const QEL::SideFileDamage& damage) override
    {
        m_damaged = true;
        m_damage = damage;
    }

    bool Damaged() const { return m_damaged; }
    const QEL::SideFileDamage& TheDamage() const { return m_damage; }

private:
    Take m_take;
    Progress& m_progress;
    SceneContent::Material m_material;
    bool m_damaged = false;
    QEL::SideFileDamage m_damage;
};

// Looks at the name itself and does not follow a link: a link to nothing counts as present, so
// that opening it reports an error, where a missing file is passed over. A path whose status
// cannot be had counts as absent.
bool Present(const std::string& path)
{
    boost::system::error_code error;
    return boost::filesystem::exists(boost::filesystem::symlink_status(path, error));
}

}  // namespace

// To be called after the sub-object's lists are appended: the count is how far listEnds has grown
// past first.
void SceneContent::Body::AddSubObject(std::string dataId, std::size_t first)
{
    SubObject subObject;
    subObject.dataId = std::move(dataId);
    subObject.firstList = first;
    subObject.listCount = listEnds.size() - first;
    subObjects.push_back(std::move(subObject));
}

// Builds the lookup from data id to position and merges repeats. With sub-objects A, B, A, the
// first A takes over the lists of the third, which is marked as not kept; the first one's former
// lists stay in the arrays unused. A sub-object added later is not in the lookup until this runs
// again.
void SceneContent::Body::Finish()
{
    index.clear();
    index.reserve(subObjects.size());
    for (std::size_t i = 0; i < subObjects.size(); ++i) {
        const auto inserted = index.emplace(std::string_view(subObjects[i].dataId), i);
        if (inserted.second)
            continue;
        // The framework's map keeps the first position and the last lists.
        SubObject& first = subObjects[inserted.first->second];
        first.firstList = subObjects[i].firstList;
        first.listCount = subObjects[i].listCount;
        subObjects[i].kept = false;
    }
}

const SceneContent::Body* SceneContent::FindBody(const std::string& id) const
{
    const auto found = m_bodyIndex.find(id);
    return found == m_bodyIndex.end() ? nullptr : &m_bodies[found->second];
}

const SceneContent::Material* SceneContent::FindMaterial(const std::string& key) const
{
    const auto found = m_materialIndex.find(key);
    return found == m_materialIndex.end() ? nullptr : &m_materials[found->second];
}

// The id must be new: emplace leaves an existing index entry as it is, and the added body could
// then not be found by id. The reference holds until the next call.
SceneContent::Body& SceneContent::NewBody(const std::string& id)
{
    m_bodyIndex.emplace(id, m_bodies.size());
    m_bodies.emplace_back();
    m_bodies.back().id = id;
    return m_bodies.back();
}

// Adds the bodies of one side file to those already held; shown is the name used for progress and
// errors. On failure m_error is set, and bodies entered before the damage stay in m_bodies.
bool SceneContent::LoadIds(QEL::InputFile& file, const std::string& shown)
{
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    Progress progress(shown, file.Size());
    IdsLoader loader(
        [this](const std::string& id) -> Body* {
            // The first record (or body element) of an id stays.
            return m_bodyIndex.count(id) ? nullptr : &NewBody(id);
        },
        progress);
    QEL::SubObjectPersistentIdWalker::Walk(input, loader);
    if (loader.Damaged()) {
        m_error = DamageText(shown, loader.TheDamage());
        return false;
    }
    if (input.Failed()) {
        m_error = shown + ": cannot read: the file changed while it was read";
        return false;
    }
    return true;
}

bool SceneContent::LoadMaterials(QEL::InputFile& file, const std::string& shown)
{
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    Progress progress(shown, file.Size());
    MaterialsLoader loader(
        [this](Material&& material) {
            // The position is the slot push_back is about to fill. For a key already there emplace
            // changes nothing and the record is dropped, so the first one stays.
            if (m_materialIndex.emplace(material.key, m_materials.size()).second)
                m_materials.push_back(std::move(material));
        },
        progress);
    QEL::KorvaneBlobFileWalker::Walk(input, loader);
    if (loader.Damaged()) {
        m_error = DamageText(shown, loader.TheDamage());
        return false;
    }
    if (input.Failed()) {
        m_error = shown + ": cannot read: the file changed while it was read";
        return false;
    }
    return true;
}

// The first failure ends the load, with its text in m_error. The order of the steps decides which
// source wins an id: inline ids go before side files, and an earlier side file before a later one.
bool SceneContent::LoadScene(const std::string& path, const DocumentLimits& limits)
{
    SceneDocument scene(path, limits);
    if (!scene.Load()) {
        m_error = path + ": " + scene.Error();
        return false;
    }
    // Bodies inline first, in document order; a body element without inline
    // ids is a body with none, unless a side file holds its ids.
    QEL::SubObjectPersistentIdReader reader;
    std::size_t withoutId = 0;
    std::vector<std::size_t> placeholders;
    for (DOMElement* element : scene.Bodies()) {
        QEL::UTF8String value;
        std::string id;
        std::string label;
        if (QEL::XMLUtils::GetNodeAttribute(element, QEL::XStr("ID").unicodeForm(), value)) {
            id.assign(value.Value(), value.Bytes());
        } else {
            // A zero byte no side file's body id holds (it ends one).
            label = "<" + Utf8(element->getTagName()) + " without ID> " + std::to_string(++withoutId);
            id = std::string(1, '\0') + label;
        }
        if (m_bodyIndex.count(id))
            continue;
        const bool inlineIds = SceneDocument::HasInlineIds(element);
        Body& body = NewBody(id);
        body.label = label;
        if (!inlineIds) {
            placeholders.push_back(m_bodies.size() - 1);
            continue;
        }
        QEL::EditableDataIdToPersistentIdMap map;
        reader.ReadSubObjectPersistentIdsFromXML(element, map);
        for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
            const QEL::UTF8String dataId = map.DataId(i);
            const QEL::PersistentIdSetSet& lists = map.PersistentID(dataId);
            const std::size_t first = body.listEnds.size();
            for (std::size_t l = 0; l < lists.Size(); ++l) {
                const QEL::PersistentIdSet& list = lists[l];
                for (std::size_t k = 0; k < list.Size(); ++k)
                    body.ids.push_back(list[k]);
                body.listEnds.push_back(body.ids.size());
            }
            body.AddSubObject(std::string(dataId.Value(), dataId.Bytes()), first);
        }
    }
    // A side file's body fills the element that has no inline ids.
    for (std::size_t at : placeholders)
        m_bodyIndex.erase(m_bodies[at].id);

    for (DOMElement* info : scene.Named("SubObjectPersistentIdInfo")) {
        SideFileLink link = scene.OpenSideFile(info);
        if (!link.hasPath) {
            m_error = path + ": a SubObjectPersistentIdInfo element has no Path attribute";
            return false;
        }
        if (!link.file) {
            m_error = link.path + ": " + link.error;
            return false;
        }
        // A file linked twice is read twice, but the second time its ids are all taken and nothing
        // is added.
        if (!LoadIds(*link.file, link.path))
            return false;
    }
    // What no side file filled stays a body without sub-objects, where the
    // document has it.
    for (std::size_t at : placeholders) {
        const auto found = m_bodyIndex.find(m_bodies[at].id);
        if (found == m_bodyIndex.end())
            m_bodyIndex.emplace(m_bodies[at].id, at);
    }
    std::vector<Body> ordered;
    ordered.reserve(m_bodies.size());
    std::unordered_map<std::string, std::size_t> index;
    // Say B1 has inline ids, B2 and B3 have none, and a side file holds B2. m_bodies is then B1,
    // B2, B3, B2, and the index gives B1 as 0, B3 as 2 and B2 as 3. Position 1 is passed over
    // because B2 points to 3, and the result is B1, B3, B2.
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        const auto found = m_bodyIndex.find(m_bodies[i].id);
        if (found == m_bodyIndex.end() || found->second != i)
            continue;  // a placeholder a side file's body took the place of
        // The id is copied into the index before the next step moves the body, and its id with it,
        // away.
        index.emplace(m_bodies[i].id, ordered.size());
        ordered.push_back(std::move(m_bodies[i]));
    }
    m_bodies = std::move(ordered);
    m_bodyIndex = std::move(index);

    // The material asset file and binary-data files that belong to the
    // document by name, where present, inside its folder only.
    const QEL::UTF16String& document = scene.Path16();
    const boost::filesystem::path folder = boost::filesystem::path(path).parent_path();
    const QEL::UTF16String assets =
        QEL::SideFileName::FileName(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document));
    const std::string assetsShown = (folder / Narrow(assets)).string();
    // A missing file is no error, but one that is present and cannot be opened or read fails the
    // load.
    if (Present(assetsShown)) {
        SideFileLink link = scene.OpenNeighbour(assets);
        if (!link.file) {
            m_error = assetsShown + ": " + link.error;
            return false;
        }
        if (!LoadMaterials(*link.file, assetsShown))
            return false;
    }
    for (const char* type : {"VORMAssetReferencesBlob", "other"}) {
        const QEL::UTF16String name =
            QEL::KorvaneBinaryDataExternalFileWriter(document, QEL::UTF8String(type)).KorvaneBlobFileName();
        const std::string shown = (folder / Narrow(name)).string();
        if (!Present(shown))
            continue;
        SideFileLink link = scene.OpenNeighbour(name);
        if (!link.file) {
            m_error = shown + ": " + link.error;
            return false;
        }
        BinaryData blob;
        blob.kind = std::string(type) == "other" ? ".qelkorvaneblob3" : ".qelkorvaneblob";
        blob.path = shown;
        // The open file passes to the blob, which keeps it for later reading; no bytes are read
        // here.
        blob.file = std::move(link.file);
        m_blobs.push_back(std::move(blob));
    }
    return true;
}

// The kinds "scene", "qelid" and "qelkorvane" have loaders; any other value takes the path as raw
// bytes and leaves the blob's kind empty. Returns false with m_error set on failure.
bool SceneContent::Load(const std::string& path, const std::string& kind, const DocumentLimits& limits)
{
    const std::string problem = PathProblem(path);
    if (!problem.empty()) {
        m_error = path + ": cannot open: " + problem;
        return false;
    }
    bool loaded = false;
    if (kind == "scene") {
        loaded = LoadScene(path, limits);
    } else {
        std::unique_ptr<QEL::InputFile> file(new QEL::InputFile(path));
        if (!file->IsOpen()) {
            m_error = path + ": cannot open: " + file->Error();
            return false;
        }
        if (kind == "qelid") {
            loaded = LoadIds(*file, path);
        } else if (kind == "qelkorvane") {
            loaded = LoadMaterials(*file, path);
        } else {
            BinaryData blob;
            blob.kind = "";
            blob.path = path;
            blob.file = std::move(file);
            m_blobs.push_back(std::move(blob));
            loaded = true;
        }
    }
    // Comes last, when no more sub-objects are added, and also runs after a failed loader, for the
    // bodies read so far.
    for (Body& body : m_bodies)
        body.Finish();
    return loaded;
}

}  // namespace qelxml
