#pragma once
// The XSD validation's host over a run-time operation: the XML files of its
// first external data set, the schemas of that set's file setting, a reader
// registration per validation reader with an agent of its own from the
// session logger, the files' XSD logger files, the session's break and
// pause, its display and the logger's validation counters.
//
//   TOperXsdHost host(operation, metadata, logger);
//   xsd::TSAXParserSVisor manager(host);
//   manager.Init();
//   manager.Run();
#include "session/XsdValidation.h"

namespace zavek {

class TLogger2;
class TMDEOperation;
class TMDOMetadata;
class TRunContext;

class TOperXsdHost final : public xsd::IXsdValidationHost {
 public:
  TOperXsdHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context);

  int32_t ThreadLimit() override;
  std::vector<xsd::TXsdFile> Files() override;
  std::vector<std::string> SchemaFileNames() override;
  std::unique_ptr<xsd::ISAXParserRegistration> NewRegistration() override;
  void LogBuffCreateXSD(const xsd::TXsdFile& File) override;
  void LogBuffFreeXSD(const xsd::TXsdFile& File) override;
  std::string ExtractFile(const xsd::TXsdFile& File, const std::string& Folder) override;
  std::string TempFolder() override;
  bool BreakRead() override;
  bool Paused() override;
  void ShowProgress(int64_t Total, int64_t Processed, TDateTime StartTime) override;
  void ShowCaption(const std::string& Caption) override;
  void InitSAXStat() override;
  void IncAllCountFilesXSD() override;
  void IncBadCountFilesXSD() override;
  void ProcessMessages() override;

 private:
  TMDEOperation& fOp;
  TMDOMetadata& fMetadata;
  TLogger2& fLogger;
  TRunContext& fContext;
};

// Validates the operation's XML files against its schemas.
void RunXsdValidation(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context);

}  // namespace zavek
