#include "Common/SyDocument.h"

#include "Common/SyXmlSerializer.h"
#include "platform/FileSystem.h"

namespace zavek {

constinit const TSyClassInfo TSyDocument::ClassInfo = SyClassInfo<TSyDocument, TSyObject>("TSyDocument");
constinit const TSyClassInfo TSyXmlFile::ClassInfo = SyClassInfo<TSyXmlFile, TSyDocument>("TSyXmlFile");

TSyDocument::TSyDocument(std::string AFileName, std::string_view ARootNode)
    : FRootNode(TSyTreeNode::Create(ARootNode)), FFileName(std::move(AFileName)) {}

TSyDocument::~TSyDocument() { FRootNode->Clear(); }

TSyXmlFile::TSyXmlFile(std::string AFileName, std::string_view ARootNode, bool ALoadExisting)
    : TSyDocument(std::move(AFileName), ARootNode) {
  if (ALoadExisting && FileKindOf(FFileName) == TFileKind::File) LoadFile();
}

void TSyXmlFile::LoadFile() { TSyXmlSerializer::LoadFromFile_SAX(*FRootNode, FFileName); }

void TSyXmlFile::UpdateFile() { TSyXmlSerializer::SaveToFile(*FRootNode, FFileName); }

}  // namespace zavek
