// New subtrees built through Xerces' implementation classes where the build
// has them: the default build takes that path for a plain document, and the
// nodes serialise exactly as the plain DOM calls make them.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include "tests/support/DomTestUtil.h"
#include "tests/support/XmlText.h"
#include "text/FreshElementBuilder.h"

using qeltest::NewDocument;
using qeltest::Serialize;
using qeltest::Xml;
using namespace xercesc;

namespace {

// A "Face" with two attributes and two "PersistentIds" children under `root`,
// built through `build` (or the plain DOM calls when it is null).
void AddFace(DOMDocument* doc, DOMElement* root, const QEL::FreshElementBuilder* build)
{
    const qeltest::XmlString face = Xml("Face"), id = Xml("ID"), count = Xml("Count"), ids = Xml("PersistentIds");
    DOMElement* element = build ? build->Element(face.c_str()) : doc->createElement(face.c_str());
    for (const char* value : {"7_-2", "12"}) {
        const qeltest::XmlString text = Xml(value);
        DOMElement* child = build ? build->Element(ids.c_str()) : doc->createElement(ids.c_str());
        if (build) {
            build->Attribute(child, id.c_str(), text.c_str());
            build->Append(element, child);
        } else {
            child->setAttribute(id.c_str(), text.c_str());
            element->appendChild(child);
        }
    }
    const qeltest::XmlString f1 = Xml("F1"), two = Xml("2");
    if (build) {
        build->Attribute(element, id.c_str(), f1.c_str(), 2);
        build->Attribute(element, count.c_str(), two.c_str(), 2);
    } else {
        element->setAttribute(id.c_str(), f1.c_str());
        element->setAttribute(count.c_str(), two.c_str());
    }
    root->appendChild(element);
}

TEST(FreshElementBuilderTest, TheBuildsShortcutIsTakenForAPlainDocument)
{
    NewDocument doc;
    const QEL::FreshElementBuilder build(doc.Doc());
    // A build configured with the shortcuts (the default where Xerces'
    // implementation headers are installed) must use them.
    EXPECT_EQ(build.TakesShortcuts(), QEL_XERCES_DOM_SHORTCUTS == 1);

    // A document type could give elements default attributes: plain calls.
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(Xml("Core").c_str());
    DOMDocumentType* type = impl->createDocumentType(Xml("Scene").c_str(), nullptr, nullptr);
    DOMDocument* typed = impl->createDocument(nullptr, Xml("Scene").c_str(), type);
    EXPECT_FALSE(QEL::FreshElementBuilder(typed).TakesShortcuts());
    typed->release();
}

TEST(FreshElementBuilderTest, BuildsWhatThePlainCallsBuild)
{
    NewDocument built;
    NewDocument plain;
    const QEL::FreshElementBuilder build(built.Doc());
    AddFace(built.Doc(), built.Root(), &build);
    AddFace(plain.Doc(), plain.Root(), nullptr);
    EXPECT_EQ(Serialize(built.Doc()), Serialize(plain.Doc()));
    EXPECT_NE(Serialize(built.Doc()).find("<Face Count=\"2\" ID=\"F1\"><PersistentIds ID=\"7_-2\"/>"),
              std::string::npos)
        << Serialize(built.Doc());
}

}  // namespace
