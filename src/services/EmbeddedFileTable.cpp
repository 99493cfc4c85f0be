// The files the program carries inside itself and restores when they are
// missing beside it, by resource name (ResourceNameOf). Each subsystem that
// ships a file adds its row here when that subsystem is built; the files of
// the database upload's "Forms/MDS" set come with the upload. The bytes are
// generated at build time from resources/ (EmbedFiles.cmake).
#include "services/LibraryLoad.h"

#include <vector>

namespace zavek {

extern const unsigned char kEmbeddedGLMX[];
extern const size_t kEmbeddedGLMXSize;
extern const unsigned char kEmbeddedF202R[];
extern const size_t kEmbeddedF202RSize;
extern const unsigned char kEmbeddedForm_logtempl[];
extern const size_t kEmbeddedForm_logtemplSize;
extern const unsigned char kEmbeddedForm_logtemplp1[];
extern const size_t kEmbeddedForm_logtemplp1Size;
extern const unsigned char kEmbeddedForm_logtemplp2[];
extern const size_t kEmbeddedForm_logtemplp2Size;
extern const unsigned char kEmbeddedForm_logtemplp3[];
extern const size_t kEmbeddedForm_logtemplp3Size;
extern const unsigned char kEmbeddedForm_logtemplp4[];
extern const size_t kEmbeddedForm_logtemplp4Size;
extern const unsigned char kEmbeddedForm_logtemplp5[];
extern const size_t kEmbeddedForm_logtemplp5Size;
extern const unsigned char kEmbeddedForm_tabtempl[];
extern const size_t kEmbeddedForm_tabtemplSize;
extern const unsigned char kEmbeddedForm_invtempled[];
extern const size_t kEmbeddedForm_invtempledSize;
extern const unsigned char kEmbeddedForm_invtempled_css[];
extern const size_t kEmbeddedForm_invtempled_cssSize;
extern const unsigned char kEmbeddedForm_invtemplvnd[];
extern const size_t kEmbeddedForm_invtemplvndSize;
extern const unsigned char kEmbeddedForm_invtemplvnd_css[];
extern const size_t kEmbeddedForm_invtemplvnd_cssSize;
extern const unsigned char kEmbeddedSampleCfg[];
extern const size_t kEmbeddedSampleCfgSize;
extern const unsigned char kEmbeddedSampleXml[];
extern const size_t kEmbeddedSampleXmlSize;
extern const unsigned char kEmbeddedSampleCL[];
extern const size_t kEmbeddedSampleCLSize;
extern const unsigned char kEmbeddedSampleACC[];
extern const size_t kEmbeddedSampleACCSize;
extern const unsigned char kEmbeddedSampleRT1[];
extern const size_t kEmbeddedSampleRT1Size;
extern const unsigned char kEmbeddedSampleRT2[];
extern const size_t kEmbeddedSampleRT2Size;
extern const unsigned char kEmbeddedSampleHashes[];
extern const size_t kEmbeddedSampleHashesSize;
extern const unsigned char kEmbeddedEmptyCfg[];
extern const size_t kEmbeddedEmptyCfgSize;
extern const unsigned char kEmbeddedMetaDBDefault[];
extern const size_t kEmbeddedMetaDBDefaultSize;
extern const unsigned char kEmbeddedMetaDB4927U[];
extern const size_t kEmbeddedMetaDB4927USize;

namespace {

// The files the executable adds (the plug-ins, built after this library).
std::vector<TEmbeddedFile>& AddedEmbeddedFiles() {
  static std::vector<TEmbeddedFile> added;
  return added;
}

}  // namespace

void AddEmbeddedFiles(std::span<const TEmbeddedFile> Files) {
  AddedEmbeddedFiles().insert(AddedEmbeddedFiles().end(), Files.begin(), Files.end());
}

std::span<const TEmbeddedFile> EmbeddedFiles() {
  // Inside the function: the sizes live in another unit, and a caller
  // during start-up must not see the table before they are set.
  static const TEmbeddedFile files[] = {
      {"GLMXTXT", kEmbeddedGLMX, kEmbeddedGLMXSize},      // Sprav/GLMX.txt
      {"F202_RTXT", kEmbeddedF202R, kEmbeddedF202RSize},  // Sprav/F202_R.txt
      {"LOGTEMPLDAT", kEmbeddedForm_logtempl, kEmbeddedForm_logtemplSize},  // Forms/logtempl.dat
      {"LOGTEMPLP1DAT", kEmbeddedForm_logtemplp1, kEmbeddedForm_logtemplp1Size},  // Forms/logtemplp1.dat
      {"LOGTEMPLP2DAT", kEmbeddedForm_logtemplp2, kEmbeddedForm_logtemplp2Size},  // Forms/logtemplp2.dat
      {"LOGTEMPLP3DAT", kEmbeddedForm_logtemplp3, kEmbeddedForm_logtemplp3Size},  // Forms/logtemplp3.dat
      {"LOGTEMPLP4DAT", kEmbeddedForm_logtemplp4, kEmbeddedForm_logtemplp4Size},  // Forms/logtemplp4.dat
      {"LOGTEMPLP5DAT", kEmbeddedForm_logtemplp5, kEmbeddedForm_logtemplp5Size},  // Forms/logtemplp5.dat
      {"TABTEMPLDAT", kEmbeddedForm_tabtempl, kEmbeddedForm_tabtemplSize},  // Forms/tabtempl.dat
      {"INVTEMPLEDDAT", kEmbeddedForm_invtempled, kEmbeddedForm_invtempledSize},  // Forms/invtempled.dat
      {"INVTEMPLED_CSSDAT", kEmbeddedForm_invtempled_css, kEmbeddedForm_invtempled_cssSize},  // Forms/invtempled_css.dat
      {"INVTEMPLVNDDAT", kEmbeddedForm_invtemplvnd, kEmbeddedForm_invtemplvndSize},  // Forms/invtemplvnd.dat
      {"INVTEMPLVND_CSSDAT", kEmbeddedForm_invtemplvnd_css, kEmbeddedForm_invtemplvnd_cssSize},  // Forms/invtemplvnd_css.dat
      {"SAMPLECFG", kEmbeddedSampleCfg, kEmbeddedSampleCfgSize},  // Sample/Sample.cfg
      {"SAMPLEXML", kEmbeddedSampleXml, kEmbeddedSampleXmlSize},  // Sample/Sample.xml
      {"CL_20250301XML", kEmbeddedSampleCL, kEmbeddedSampleCLSize},  // Sample/delivery/CL_20250301.XML
      {"ACC_20250301TXT", kEmbeddedSampleACC, kEmbeddedSampleACCSize},  // Sample/delivery/ACC_20250301.TXT
      {"RT_20250301DBF", kEmbeddedSampleRT1, kEmbeddedSampleRT1Size},  // Sample/delivery/RT_20250301.DBF
      {"RT_20250302DBF", kEmbeddedSampleRT2, kEmbeddedSampleRT2Size},  // Sample/delivery/RT_20250302.DBF
      {"HASHESTXT", kEmbeddedSampleHashes, kEmbeddedSampleHashesSize},  // Sample/delivery/HASHES.TXT
      {"FEMPTY", kEmbeddedEmptyCfg, kEmbeddedEmptyCfgSize},  // Metadata/EMPTY
      {"FMETADB_MSSQL_DEFAULTXML", kEmbeddedMetaDBDefault, kEmbeddedMetaDBDefaultSize},  // Metadata/KO/METADB_MSSQL_Default.XML
      {"FMETADB_MSSQL_4927UXML", kEmbeddedMetaDB4927U, kEmbeddedMetaDB4927USize},  // Metadata/KO/METADB_MSSQL_4927U.XML
  };
  std::vector<TEmbeddedFile>& added = AddedEmbeddedFiles();
  if (added.empty()) return files;
  // The added files follow the library's own, once.
  static const std::vector<TEmbeddedFile> all = [&] {
    std::vector<TEmbeddedFile> v(std::begin(files), std::end(files));
    v.insert(v.end(), added.begin(), added.end());
    return v;
  }();
  return all;
}

}  // namespace zavek
