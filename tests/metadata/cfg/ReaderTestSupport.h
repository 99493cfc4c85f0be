#pragma once
// Reading CFG texts in tests: a temporary file per read, a reader whose
// builder only counts its runs and stores the demanded program version, and
// scopes for the batch run and the program version.
#include <gtest/gtest.h>

#include <string>

#include "Common/system/FileInfoMain.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"

namespace zavek {

class TProgramVersionScope {
 public:
  explicit TProgramVersionScope(const std::string& v) : FOld(ProgramVersionText()) { SetProgramVersionText(v); }
  ~TProgramVersionScope() { SetProgramVersionText(FOld); }

 private:
  std::string FOld;
};

struct TReadFixture {
  // The run the file is read for; an unattended one sets ExecAUTO.
  TAppParams AppParams;
  TTempFolder Dir{"cfgread"};
  TMDReader Reader;
  int Built = 0;
  bool NoBuild = false;
  // The demanded program version the builder stores; empty: the file's own,
  // as the builder of the root section takes it.
  std::string MinVersion;
  TMDIAttrValCheckOffTypeSet CheckOff = MDIAttrChOffNone;
  std::string Error;

  TReadFixture() {
    Reader.SetCreaterFactory([this](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo&, TMDOMetadata*) {
      struct TCounting final : IMDCreater {
        TReadFixture* F;
        TMDReader* R;
        void RunCreate() override {
          if (F->NoBuild) ADD_FAILURE() << "the builder ran";
          ++F->Built;
          std::string demanded = F->MinVersion;
          if (demanded.empty())
            if (PMDRRow row = R->GetRowFirst(R->GetSectFirst(mdiSect_ODSMD)))
              demanded = R->GetRowAttr(row, attrKey_ODSMD_03);
          R->SetMinZavekVersion(demanded.empty() ? "0.0.0.0" : demanded);
        }
      };
      auto c = std::make_unique<TCounting>();
      c->F = this;
      c->R = &r;
      return std::unique_ptr<IMDCreater>(std::move(c));
    });
  }

  void ExpectNoBuild() { NoBuild = true; }
  TMDOMetadata* Target() { return &FTarget; }

  static std::string FullText() { return ReadWholeFile(TestDataPath("metadata/cfg/full31.cfg")); }

  bool ReadFile(const std::string& path) {
    try {
      return Reader.Read(path, Target(), CheckOff, false);
    } catch (const std::exception& e) {
      Error = e.what();
      return false;
    }
  }
  // Raises what the read raises.
  bool ReadText(const std::string& utf8) { return ReadRaw(Utf8ToCp1251(utf8)); }
  bool ReadRaw(const std::string& bytes) {
    const std::string path = Dir.File("t.cfg");
    WriteFileAtomic(path, bytes);
    return Reader.Read(path, Target(), CheckOff, false);
  }
  bool ReadBytes(const std::string& bytes) {
    const std::string path = Dir.File("t.cfg");
    WriteFileAtomic(path, bytes);
    return ReadFile(path);
  }
  std::string ErrorOfText(const std::string& utf8) {
    return ErrorOf([&] { ReadText(utf8); });
  }
  std::string ErrorOfBytes(const std::string& bytes) {
    return ErrorOf([&] { ReadRaw(bytes); });
  }

 private:
  TMDOMetadata FTarget{AppParams};
};

}  // namespace zavek
