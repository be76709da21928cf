// The inline XML form of one body's persistent ids, n
// sub-objects of which half are faces and half boundary edges (one adjacent
// face each), two id lists of two ids each.
//   WriteToXmlDocument beside creating the same elements with direct Xerces
//   DOM calls, their texts formatted into reused buffers (the DOM's own
//   cost, without the kernel queries and map lookups);
//   ReadSubObjectPersistentIdsFromXML beside a direct getFirstChild /
//   getNextSibling traversal that builds the same map.
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gex_kernel/GexKernel.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_gex_interface/GEXBrep.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "support/BenchData.h"
#include "support/RatioReporter.h"

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::XMLString;

namespace {

// These names are ready-made XMLCh arrays, so the baseline passes them to the DOM and compares
// them without transcoding anything inside the timing.
const XMLCh kFace[] = QEL_BENCH_XML("Face");
const XMLCh kEdge[] = QEL_BENCH_XML("Edge");
const XMLCh kPersistentIds[] = QEL_BENCH_XML("PersistentIds");
const XMLCh kPersistentId[] = QEL_BENCH_XML("PersistentId");
const XMLCh kId[] = QEL_BENCH_XML("ID");
const XMLCh kCount[] = QEL_BENCH_XML("Count");
const XMLCh kAdjacentFaceId[] = QEL_BENCH_XML("AdjacentFaceId");

// Reused buffers for the texts of one sub-object.
struct Texts {
    std::basic_string<XMLCh> dataId;
    std::basic_string<XMLCh> adjacentFace;
    std::basic_string<XMLCh> list;
};

// Turns each char into one XMLCh, which is correct for ASCII text such as the data id F0000012.
// `out` keeps its capacity between calls, so after the first sub-objects no further allocation is
// needed here.
void Widen(const std::string& text, std::basic_string<XMLCh>& out)
{
    out.assign(text.begin(), text.end());
}

// "7_-2" for the ids a and b.
void ListText(int a, int b, std::basic_string<XMLCh>& out)
{
    // Sixteen characters hold any 32-bit int, whose longest text has 11, so the error code of
    // to_chars is not tested.
    char first[16] = {};
    char second[16] = {};
    const char* firstEnd = std::to_chars(first, first + sizeof first, a).ptr;
    const char* secondEnd = std::to_chars(second, second + sizeof second, b).ptr;
    // The cast gives both arguments the type const char*; the iterator form of assign needs two of
    // the same type.
    out.assign(static_cast<const char*>(first), firstEnd);
    out.push_back(static_cast<XMLCh>('_'));
    out.append(static_cast<const char*>(second), secondEnd);
}

// Holds what the four benchmarks share for one size. `body` stays usable as long as `brep` lives,
// and `writtenParent` is a node inside `written`, so neither is freed on its own.
struct XmlCase {
    std::unique_ptr<QEL::GEXBrep> brep;  // owns the body and holds the map
    BODY* body = nullptr;
    std::unique_ptr<QEL::EditableDataIdToPersistentIdMap> map;
    qelbench::SubObjects faces;
    qelbench::SubObjects edges;      // edge i lies on face i
    DOMDocument* written = nullptr;  // the library's output, read back by the readers
    DOMElement* writtenParent = nullptr;
};

// Makes a Scene root with one Body element below it and returns that element through `parent`. The
// document owns its nodes, so when the caller releases it, `parent` becomes invalid as well.
DOMDocument* NewDocument(DOMElement*& parent)
{
    xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(QEL_BENCH_XML("Core"));
    DOMDocument* document = impl->createDocument(nullptr, QEL_BENCH_XML("Scene"), nullptr);
    parent = document->createElement(QEL_BENCH_XML("Body"));
    document->getDocumentElement()->appendChild(parent);
    return document;
}

// Builds the data for size n once and hands the same object to later calls, because the benchmark
// library may call a function several times while it looks for an iteration count. References stay
// valid when other sizes are added, since a std::map does not move its entries. n has to be even,
// as it is split into two equal halves.
XmlCase& Case(std::size_t n)
{
    static std::map<std::size_t, XmlCase> cases;
    auto found = cases.find(n);
    if (found != cases.end())
        return found->second;
    XmlCase& c = cases[n];
    std::size_t half = n / 2;
    c.faces = qelbench::MakeSubObjects(half, 'F');
    // Edge numbers continue where the faces end: for n = 1000 the faces are F0000000 to F0000499
    // and the edges E0000500 to E0000999.
    c.edges = qelbench::MakeSubObjects(half, 'E', half);
    const qelbench::SubObjects& faces = c.faces;
    const qelbench::SubObjects& edges = c.edges;
    GEX::BodyBuilder builder;
    // Face i is created first because edge i needs it as its adjacent face. WriteBase relies on
    // this pairing when it passes the data id of face i with edge i.
    for (std::size_t i = 0; i < half; ++i) {
        FACE* face = builder.Face({faces.dataIds[i]});
        builder.Edge({edges.dataIds[i]}, {face});
    }
    c.body = builder.Release();
    c.brep = std::make_unique<QEL::GEXBrep>("Body-0001", QEL::UTF16String(), c.body,
                                            QEL::IBrep::kProducerGeometryType_Exact);
    qelbench::SubObjects all = faces;
    // Both vectors must be extended in the same order, so that the four ids from 4 * i on still
    // belong to data id i. For n = 1000 the first edge becomes entry 500, with its ids from 2000
    // on.
    all.dataIds.insert(all.dataIds.end(), edges.dataIds.begin(), edges.dataIds.end());
    all.ids.insert(all.ids.end(), edges.ids.begin(), edges.ids.end());
    c.map = qelbench::MakeIdMap(all);
    // This has to come before the write below: the writer receives the brep, the body and the
    // parent element but not the map.
    c.brep->AppendPersistentIDsToMap(*c.map);
    c.written = NewDocument(c.writtenParent);
    QEL::SubObjectPersistentIdWriter writer(c.written);
    writer.WriteToXmlDocument(c.brep.get(), c.body, c.writtenParent, nullptr);
    return c;
}

// `face` selects the form: null makes a Face element, anything else an Edge element that carries
// this data id as its AdjacentFaceId. Below it goes one PersistentIds group with two PersistentId
// elements. For face 0, with the ids 1, -1, 1000000 and 7, their texts are "1_-1" and "1000000_7".
void AppendSubObject(DOMDocument* document, DOMElement* parent, const qelbench::SubObjects& s, std::size_t i,
                     const std::string* face, Texts& t)
{
    DOMElement* element = document->createElement(face ? kEdge : kFace);
    Widen(s.dataIds[i], t.dataId);
    element->setAttribute(kId, t.dataId.c_str());
    if (face) {
        Widen(*face, t.adjacentFace);
        element->setAttribute(kAdjacentFaceId, t.adjacentFace.c_str());
    }
    DOMElement* group = document->createElement(kPersistentIds);
    group->setAttribute(kCount, QEL_BENCH_XML("2"));
    element->appendChild(group);
    for (std::size_t l = 0; l < 2; ++l) {
        DOMElement* one = document->createElement(kPersistentId);
        // Each sub-object has four consecutive ids, two per list: for i = 3 and l = 1 these are
        // the entries 14 and 15.
        ListText(s.ids[4 * i + 2 * l], s.ids[4 * i + 2 * l + 1], t.list);
        one->setAttribute(kId, t.list.c_str());
        group->appendChild(one);
    }
    parent->appendChild(element);
}

// The elements are those the library wrote: same count of children.
bool SameShape(DOMElement* a, DOMElement* b)
{
    return a->getChildElementCount() == b->getChildElementCount();
}

void WriteLib(benchmark::State& state)
{
    XmlCase& c = Case(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Each iteration needs an empty parent, because the writer adds children to the one it is
        // given. Making and releasing the document is set-up and stays outside the timing.
        qelbench::PauseTiming(state);
        DOMElement* parent = nullptr;
        DOMDocument* document = NewDocument(parent);
        qelbench::ResumeTiming(state);
        QEL::SubObjectPersistentIdWriter writer(document);
        writer.WriteToXmlDocument(c.brep.get(), c.body, parent, nullptr);
        qelbench::PauseTiming(state);
        // Counted before the release, which destroys `parent`. The result is kept in a bool so
        // that timing can resume before the loop is left.
        bool complete = parent->getChildElementCount() == c.faces.dataIds.size() + c.edges.dataIds.size();
        document->release();
        qelbench::ResumeTiming(state);
        if (!complete) {
            state.SkipWithError("the writer did not write every sub-object");
            // SkipWithError does not end a range-for loop by itself, so the break is required.
            break;
        }
    }
    // One item is one sub-object. The reporter derives the time per item from this rate for its
    // growth table.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void WriteBase(benchmark::State& state)
{
    XmlCase& c = Case(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        qelbench::PauseTiming(state);
        DOMElement* parent = nullptr;
        DOMDocument* document = NewDocument(parent);
        qelbench::ResumeTiming(state);
        // One set of buffers serves all sub-objects of an iteration, so the formatting adds few
        // allocations to the cost of the DOM calls.
        Texts texts;
        for (std::size_t i = 0; i < c.faces.dataIds.size(); ++i)
            AppendSubObject(document, parent, c.faces, i, nullptr, texts);
        // The address of a face's data id makes AppendSubObject write an Edge. Indexing the faces
        // with an edge number is valid because both lists have n / 2 entries.
        for (std::size_t i = 0; i < c.edges.dataIds.size(); ++i)
            AppendSubObject(document, parent, c.edges, i, &c.faces.dataIds[i], texts);
        qelbench::PauseTiming(state);
        bool same = SameShape(parent, c.writtenParent);
        document->release();
        qelbench::ResumeTiming(state);
        if (!same) {
            state.SkipWithError("the baseline's elements differ from the library's");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadLib(benchmark::State& state)
{
    XmlCase& c = Case(static_cast<std::size_t>(state.range(0)));
    QEL::SubObjectPersistentIdReader reader;
    for (auto _ : state) {
        // On the heap, so that the delete can be placed inside the pause; a local map would be
        // destroyed within the timing.
        auto* map = new QEL::EditableDataIdToPersistentIdMap;
        reader.ReadSubObjectPersistentIdsFromXML(c.writtenParent, *map);
        qelbench::PauseTiming(state);
        bool same = qelbench::SameMap(*map, *c.map);
        delete map;
        qelbench::ResumeTiming(state);
        if (!same) {
            state.SkipWithError("the map read differs from the one written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Expects zero-terminated UTF-16 and appends to `out` without clearing it, so callers clear the
// text first.
void AppendUtf8(const XMLCh* text, std::string& out)
{
    for (const XMLCh* p = text; *p; ++p) {
        char32_t c = *p;
        // Looking at p[1] stays within the text: after the last character it is the terminating
        // zero, which fails the range test. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes: 0xE9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Four bytes: 0x1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// The direct traversal: names compared with the constants, attributes
// through DOMElement::getAttribute, ids parsed with from_chars, entered
// through the map's virtual SetPersistentID as the library must.
void ReadBase(benchmark::State& state)
{
    XmlCase& c = Case(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto* map = new QEL::EditableDataIdToPersistentIdMap;
        QEL::EditableDataIdToPersistentIdMap& idMap = *map;
        std::string text;
        for (DOMNode* child = c.writtenParent->getFirstChild(); child; child = child->getNextSibling()) {
            const XMLCh* name = child->getNodeName();
            // The name test must precede the cast to DOMElement below, which is unchecked. Text
            // nodes, for example whitespace between elements, have another name and are passed
            // over.
            if (!XMLString::equals(name, kFace) && !XMLString::equals(name, kEdge))
                continue;
            text.clear();
            AppendUtf8(static_cast<DOMElement*>(child)->getAttribute(kId), text);
            QEL::UTF8String dataId(text.c_str());
            for (DOMNode* group = child->getFirstChild(); group; group = group->getNextSibling()) {
                if (!XMLString::equals(group->getNodeName(), kPersistentIds))
                    continue;
                QEL::PersistentIdSetSet lists;
                for (DOMNode* one = group->getFirstChild(); one; one = one->getNextSibling()) {
                    if (!XMLString::equals(one->getNodeName(), kPersistentId))
                        continue;
                    text.clear();
                    AppendUtf8(static_cast<DOMElement*>(one)->getAttribute(kId), text);
                    // getAttribute returns an empty string for an absent attribute; such an
                    // element adds no list at all, not an empty one.
                    if (text.empty())
                        continue;
                    QEL::PersistentIdSet ids;
                    const char* at = text.data();
                    const char* end = at + text.size();
                    // For "7_-2" the first pass reads 7, stops at the separator and steps over it;
                    // the second reads -2 and reaches the end. Each pass moves on by at least one
                    // character, so the loop ends for any text.
                    while (at < end) {
                        int value = 0;
                        auto parsed = std::from_chars(at, end, value);
                        ids.Add(value);
                        at = parsed.ptr < end ? parsed.ptr + 1 : end;
                    }
                    lists.Add(ids);
                }
                idMap.SetPersistentID(dataId, lists);
            }
        }
        qelbench::PauseTiming(state);
        bool same = qelbench::SameMap(*map, *c.map);
        delete map;
        qelbench::ResumeTiming(state);
        if (!same) {
            state.SkipWithError("the baseline's map differs from the one written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The argument is the number of sub-objects, n. The smallest and largest sizes, 1000 and 1000000,
// are the two that the growth table compares.
void Sizes(benchmark::internal::Benchmark* b)
{
    qelbench::Counted(b->Arg(1000)->Arg(10000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond));
}

const bool kRegistered = [] {
    Sizes(benchmark::RegisterBenchmark("XmlWrite/lib", WriteLib));
    Sizes(benchmark::RegisterBenchmark("XmlWrite/base", WriteBase));
    Sizes(benchmark::RegisterBenchmark("XmlRead/lib", ReadLib));
    Sizes(benchmark::RegisterBenchmark("XmlRead/base", ReadBase));
    // A ratio limit of 1.0 means that the library may take no longer than its baseline.
    qelbench::DeclareRatio("XmlWrite", 1.0, "3");
    qelbench::DeclareRatio("XmlRead", 1.0, "4");
    // This limits the library's growth per item relative to the baseline's: if the baseline's time
    // per item grows 1.5 times, the library's may grow 1.95 times.
    qelbench::DeclareScaling("XmlWrite", 1.3, "5");
    qelbench::DeclareScaling("XmlRead", 1.3, "5");
    return true;
}();

}  // namespace
