/*
 * Keeps a small XML scene in the program as a string literal and parses it on demand.
 * ParseSampleScene passes the literal's bytes and their count to the document loader with default
 * load options, so no file is opened for it.
 */
#include "demo/SampleScene.h"

namespace qelxml {

// The XML declaration has to be the very first characters of a document, so the text starts right
// behind the opening parenthesis; a line break there would make it ill-formed. The accented letter
// is a character reference, which keeps the literal plain ASCII. The ids 2147483647 and
// -2147483648 are the two ends of the signed 32-bit range.
const char kSampleScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Scene>
  <RenderStyle ID="S1" Label="Red plastic" ChangeKey="rev-17" VersionPersistentId="vp-S1"
               DiffuseColor="0.8,0.1,0.1,1" SpecularColor="1,1,1,1" DiffuseFactor="0.9"
               Shininess="30" Transparency="0.25" DiffuseTexture="plastic.png" BumpMap="">
    <Extension TypeId="demo.finish" Content="matte"/>
  </RenderStyle>
  <MaterialStyle ID="M1" Label="Brushed st&#xE9;el" LibraryId="std-library"
                 AssetDefinitionId="metal/steel/brushed"
                 AssetInstanceVersionGUID="{2F1C0D6E-7A44-4B1E-9B1E-5D0C3A9E7F10}"
                 DiffuseColor="0.6,0.6,0.65,1" Shininess="80">
    <Asset Text="brushed steel, anisotropic" Bytes="51 45 4C 00 01 02 FF"/>
  </MaterialStyle>
  <MaterialStyle ID="M2" Label="Clear glass" LibraryId="std-library" AssetDefinitionId="glass/clear"
                 Transparency="0.9">
    <Asset Text="clear glass" Bytes="47 4C 41 53 53 00 7F 80 FE"/>
  </MaterialStyle>
  <Body ID="B1" Label="Bracket" VersionPersistentId="vp-B1-3" LengthUnit="kUnitType_MilliMeter">
    <KernelFace DataxId="F1"/>
    <KernelFace DataxId="F2"/>
    <KernelEdge DataxId="E1" Faces="F1,F2"/>
    <KernelEdge DataxId="E2" Faces="F1"/>
    <Face ID="F1"><PersistentIds Count="2"><PersistentId ID="7_-2"/><PersistentId ID="12"/></PersistentIds></Face>
    <Face ID="F2"><PersistentIds Count="1"><PersistentId ID="8"/></PersistentIds></Face>
    <Edge ID="E1"><PersistentIds Count="1"><PersistentId ID="20"/></PersistentIds></Edge>
    <Edge ID="E2" AdjacentFaceId="F1"><PersistentIds Count="1"><PersistentId ID="21_3"/></PersistentIds></Edge>
  </Body>
  <Body ID="B2" Label="Pin" LengthUnit="kUnitType_MilliMeter">
    <KernelFace DataxId="P-shaft"/>
    <KernelFace DataxId="P-head"/>
    <KernelEdge DataxId="P-rim" Faces="P-shaft,P-head"/>
    <Face ID="P-shaft"><PersistentIds><PersistentId ID="2147483647"/></PersistentIds></Face>
    <Face ID="P-head"><PersistentIds><PersistentId ID="-2147483648_0"/></PersistentIds></Face>
    <Edge ID="P-rim"><PersistentIds><PersistentId ID="31"/><PersistentId ID="32_33"/></PersistentIds></Edge>
  </Body>
</Scene>
)";

// Has to be computed here, where the array's size is known: the header declares the array without
// bounds, so sizeof would not compile for its users.
const std::size_t kSampleSceneLength = sizeof kSampleScene - 1;

}  // namespace qelxml

namespace qelxml {

QEL::DocumentLoader::Result ParseSampleScene()
{
    return QEL::DocumentLoader(QEL::DocumentLoadOptions(), QEL::DocumentShape::kOptionMembers)
        .Parse(reinterpret_cast<const unsigned char*>(kSampleScene), kSampleSceneLength);
}

}  // namespace qelxml
