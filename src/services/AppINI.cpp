/*
 * Reads the XML parameters file into a tree of model objects, merges it into a root that already
 * holds built-in values, and writes such a root back. The property and tag tables say how objects
 * map to XML; the add and find methods below let code build and query the same tree by hand.
 * Loading goes through a temporary root: the document is parsed there, MergeFrom moves its content
 * over, escaped values are decoded and CompleteDefaults fills the gaps, in that order. Failures
 * are logged with texts taken from the process-wide root, which the free functions at the end also
 * use.
 */
#include "services/AppINI.h"

#include "Common/kernel/EscapeCodec.h"
#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/SharedHelpers.h"
#include "services/SyXmlTags.h"
#include "services/ZavekLog.h"

namespace zavek {

// FIsSetted, fSetByForce and fOldValue are not listed here: they are run-time state and no part of
// the file's data.
constexpr TSyPropInfo kParamProps[] = {
    SyEnumProp<&TMDAppINIParam::Code>("Code", AppINIParamCodeNames),
    SyProp<&TMDAppINIParam::ValS>("ValS"),
    SyProp<&TMDAppINIParam::Note>("Note"),
};
constexpr TSyPropInfo kErrorProps[] = {
    SyEnumProp<&TMDAppINIError::Code>("Code", AppINIErrorCodeNames),
    SyProp<&TMDAppINIError::Text>("Text"),
};
constexpr TSyPropInfo kFileProps[] = {SyProp<&TMDSesINIFile::FileName>("FileName")};
constexpr TSyPropInfo kArchiveProps[] = {SyProp<&TMDSesINIArchive::ArchName>("ArchName")};
constexpr TSyPropInfo kDataSetProps[] = {SyProp<&TMDSesINIDataSetKO::DSKOID>("DSKOID")};
constexpr TSyPropInfo kOperationProps[] = {SyProp<&TMDSesINIOperation::NPP>("NPP")};
constexpr TSyPropInfo kTestsProps[] = {SyProp<&TMDAppINITests::Comment>("Comment")};
constexpr TSyPropInfo kTestProps[] = {
    SyProp<&TMDAppINITest::Code>("Code"),
    SyProp<&TMDAppINITest::Comment>("Comment"),
    SyProp<&TMDAppINITest::TestFile>("TestFile"),
    SyProp<&TMDAppINITest::TestRowNumber>("TestRowNumber"),
    SyProp<&TMDAppINITest::TestString>("TestString"),
    SyProp<&TMDAppINITest::TestCheck>("TestCheck"),
    SyProp<&TMDAppINITest::TestStringBlock>("TestStringBlock"),
    SyProp<&TMDAppINITest::OccurrenceString>("OccurrenceString"),
};
constexpr TSyPropInfo kTestBlockProps[] = {
    SyProp<&TTestBlock::StartLine>("StartLine"), SyProp<&TTestBlock::StopLine>("StopLine"),
    SyProp<&TTestBlock::StartPos>("StartPos"),   SyProp<&TTestBlock::StopPos>("StopPos"),
    SyProp<&TTestBlock::TestLines>("TestLines"),
};

// constinit makes these descriptors ready before any dynamic initialisation, so tables and static
// objects may refer to them without an order problem. The second template argument names the
// direct base and has to follow the C++ class declaration.
constinit const TSyClassInfo TMDAppINIItem::ClassInfo = SyClassInfo<TMDAppINIItem, TMDObj>("TMDAppINIItem");
constinit const TSyClassInfo TMDAppINIParam::ClassInfo =
    SyClassInfo<TMDAppINIParam, TMDAppINIItem>("TMDAppINIParam", kParamProps);
constinit const TSyClassInfo TMDAppINIParams::ClassInfo =
    SyClassInfo<TMDAppINIParams, TMDAppINIItem>("TMDAppINIParams");
constinit const TSyClassInfo TMDAppINIError::ClassInfo =
    SyClassInfo<TMDAppINIError, TMDAppINIItem>("TMDAppINIError", kErrorProps);
constinit const TSyClassInfo TMDAppINIErrors::ClassInfo =
    SyClassInfo<TMDAppINIErrors, TMDAppINIItem>("TMDAppINIErrors");
constinit const TSyClassInfo TMDSesINIFile::ClassInfo =
    SyClassInfo<TMDSesINIFile, TMDAppINIItem>("TMDSesINIFile", kFileProps);
constinit const TSyClassInfo TMDSesINIFileList::ClassInfo =
    SyClassInfo<TMDSesINIFileList, TMDAppINIItem>("TMDSesINIFileList");
// The three list classes differ only in their type. That is enough for Child to tell a file's
// mandatory list from its optional one, and for each to have its own tag.
constinit const TSyClassInfo TMDSesINIFiles::ClassInfo =
    SyClassInfo<TMDSesINIFiles, TMDSesINIFileList>("TMDSesINIFiles");
constinit const TSyClassInfo TMDSesINIFilesOB::ClassInfo =
    SyClassInfo<TMDSesINIFilesOB, TMDSesINIFileList>("TMDSesINIFilesOB");
constinit const TSyClassInfo TMDSesINIFilesVO::ClassInfo =
    SyClassInfo<TMDSesINIFilesVO, TMDSesINIFileList>("TMDSesINIFilesVO");
constinit const TSyClassInfo TMDSesINIArchive::ClassInfo =
    SyClassInfo<TMDSesINIArchive, TMDAppINIItem>("TMDSesINIArchive", kArchiveProps);
constinit const TSyClassInfo TMDSesINIArchives::ClassInfo =
    SyClassInfo<TMDSesINIArchives, TMDAppINIItem>("TMDSesINIArchives");
constinit const TSyClassInfo TMDSesINIDataSetKO::ClassInfo =
    SyClassInfo<TMDSesINIDataSetKO, TMDAppINIItem>("TMDSesINIDataSetKO", kDataSetProps);
constinit const TSyClassInfo TMDSesINIOperation::ClassInfo =
    SyClassInfo<TMDSesINIOperation, TMDAppINIItem>("TMDSesINIOperation", kOperationProps);
constinit const TSyClassInfo TMDSesINIOperations::ClassInfo =
    SyClassInfo<TMDSesINIOperations, TMDAppINIItem>("TMDSesINIOperations");
constinit const TSyClassInfo TTestBlock::ClassInfo = SyClassInfo<TTestBlock, TMDAppINIItem>("TTestBlock", kTestBlockProps);
constinit const TSyClassInfo TMDAppINITest::ClassInfo =
    SyClassInfo<TMDAppINITest, TMDAppINIItem>("TMDAppINITest", kTestProps);
constinit const TSyClassInfo TMDAppINITests::ClassInfo =
    SyClassInfo<TMDAppINITests, TMDAppINIItem>("TMDAppINITests", kTestsProps);
constinit const TSyClassInfo TMDAppINIRoot::ClassInfo = SyClassInfo<TMDAppINIRoot, TMDAppINIItem>("TMDAppINIRoot");

namespace {

// One element name per class, put in force by a TSyXmlTagScope around both reading and writing;
// the two must use the same table or a saved file could not be read back. TMDAppINIRoot has no
// entry because it is matched with the document's root node directly.
constexpr TSyXmlTag kTags[] = {
    {&TMDAppINIParams::ClassInfo, "PARAMS"},           {&TMDAppINIParam::ClassInfo, "PARAM"},
    {&TMDAppINIErrors::ClassInfo, "INIERRORS"},        {&TMDAppINIError::ClassInfo, "INIERROR"},
    {&TMDSesINIOperations::ClassInfo, "INIOPERATIONS"}, {&TMDSesINIOperation::ClassInfo, "INIOPERATION"},
    {&TMDSesINIDataSetKO::ClassInfo, "INIDATASETKO"},  {&TMDSesINIFiles::ClassInfo, "INIFILES"},
    {&TMDSesINIFile::ClassInfo, "INIFILE"},            {&TMDSesINIFilesOB::ClassInfo, "INIFILESOB"},
    {&TMDSesINIFilesVO::ClassInfo, "INIFILESVO"},      {&TMDSesINIArchives::ClassInfo, "INIARCHIVES"},
    {&TMDSesINIArchive::ClassInfo, "INIARCHIVE"},      {&TMDAppINITests::ClassInfo, "INISESSIONTESTS"},
    {&TMDAppINITest::ClassInfo, "INITEST"},            {&TTestBlock::ClassInfo, "TESTBLOCK"},
};

// The reader's old behaviour stays off while the file is read.
class TOldBehaviorOff {
 public:
  // The flag is global, so its earlier value is kept and put back by the destructor, also when
  // parsing throws.
  TOldBehaviorOff() : FSaved(SyXmlParserOldBehavior.exchange(false)) {}
  ~TOldBehaviorOff() { SyXmlParserOldBehavior.store(FSaved); }

 private:
  bool FSaved;
};

// No object of the file writes its identifier, nor an empty text.
constexpr std::string_view kUnwritten[] = {"Id"};

bool FitsMask(TMDAppINIErrorCode code, const std::string& text) {
  // Indexing by code needs the rows of AppINIErrorInfos to stand in the order of the enum.
  const char* mask = AppINIErrorInfos[code].Mask;
  if (!*mask) return true;
  try {
    return TRegex(mask).Matches(text);
  } catch (...) {
    // A mask that does not compile lets no text pass.
    return false;
  }
}

}  // namespace

// Example: with ValS "A", forcing "B" and then "C" leaves fOldValue "A" and ValS "C", and
// ClearValues brings back "A". Saving the old value each time would bring back "B" instead.
void TMDAppINIParam::SetValueByForce(const std::string& value) {
  if (!fSetByForce) {
    fOldValue = ValS;
    fSetByForce = true;
  }
  ValS = value;
}

// Children of another class are skipped, and with duplicate codes the first one wins. The other
// lookups in this file work the same way.
TMDAppINIParam* TMDAppINIParams::GetParamByCode(TMDAppINIParamCode code) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* p = dynamic_cast<TMDAppINIParam*>(Items(i)); p && p->Code == code) return p;
  return nullptr;
}

TMDAppINIParam& TMDAppINIParams::ParamAdd(TMDAppINIParamCode code, const std::string& value, const std::string& note) {
  TMDAppINIParam& p = AddNew<TMDAppINIParam>();
  p.Code = code;
  p.ValS = value;
  p.Note = note;
  return p;
}

// Dropping the flag lets the next forced change save a fresh old value. Parameters that were never
// forced are not touched.
void TMDAppINIParams::ClearValues() {
  for (int i = 0; i < Count(); ++i)
    if (auto* p = dynamic_cast<TMDAppINIParam*>(Items(i)); p && p->fSetByForce) {
      p->ValS = p->fOldValue;
      p->fSetByForce = false;
    }
}

std::string TMDAppINIError::GetInfo() const {
  // The string GetCodeName returns is a temporary; it lives to the end of the full expression, so
  // its c_str() is valid during the call.
  return StrFormat("ОШИБКА: %s - %s", GetCodeName().c_str(), Text.c_str());
}

TMDAppINIError* TMDAppINIErrors::GetErrByCode(TMDAppINIErrorCode code) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* e = dynamic_cast<TMDAppINIError*>(Items(i)); e && e->Code == code) return e;
  return nullptr;
}

// Adds without looking for the code first; CompleteDefaults checks before it calls.
TMDAppINIError& TMDAppINIErrors::ErrorAdd(TMDAppINIErrorCode code, const std::string& text) {
  TMDAppINIError& e = AddNew<TMDAppINIError>();
  e.Code = code;
  e.Text = text;
  return e;
}

// Both lists start empty, so construction ends here although each list can hold files that have
// lists of their own.
TMDSesINIFile::TMDSesINIFile() {
  AddNew<TMDSesINIFilesOB>();
  AddNew<TMDSesINIFilesVO>();
}
// The getters return a reference and so create the list again if it is no longer among the
// children.
TMDSesINIFilesOB& TMDSesINIFile::GetFilesOB() { return EnsureChild<TMDSesINIFilesOB>(); }
TMDSesINIFilesVO& TMDSesINIFile::GetFilesVO() { return EnsureChild<TMDSesINIFilesVO>(); }

TMDSesINIFile& TMDSesINIFileList::FileAdd(const std::string& fileName) {
  TMDSesINIFile& f = AddNew<TMDSesINIFile>();
  f.FileName = fileName;
  return f;
}

// FArchGUID is not in kArchiveProps, so it identifies the object only within this run.
TMDSesINIArchive::TMDSesINIArchive() : FArchGUID(NewGuidString()) { AddNew<TMDSesINIFiles>(); }
TMDSesINIFiles& TMDSesINIArchive::GetFiles() { return EnsureChild<TMDSesINIFiles>(); }

TMDSesINIArchive& TMDSesINIArchives::ArchAdd(const std::string& archName) {
  TMDSesINIArchive& a = AddNew<TMDSesINIArchive>();
  a.ArchName = archName;
  return a;
}

TMDSesINIDataSetKO::TMDSesINIDataSetKO() { AddNew<TMDSesINIFiles>(); }
TMDSesINIFiles& TMDSesINIDataSetKO::GetFiles() { return EnsureChild<TMDSesINIFiles>(); }

TMDSesINIDataSetKO& TMDSesINIOperation::DataSetKOAdd(const std::string& id) {
  TMDSesINIDataSetKO& d = AddNew<TMDSesINIDataSetKO>();
  d.DSKOID = id;
  return d;
}

TMDSesINIDataSetKO* TMDSesINIOperation::GetDataSetKOByID(std::string_view id) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* d = dynamic_cast<TMDSesINIDataSetKO*>(Items(i)); d && d->DSKOID == id) return d;
  return nullptr;
}

TMDSesINIOperation& TMDSesINIOperations::OperationAdd(int32_t npp) {
  TMDSesINIOperation& o = AddNew<TMDSesINIOperation>();
  o.NPP = npp;
  return o;
}

TMDSesINIOperation* TMDSesINIOperations::GetOperationByNPP(int32_t npp) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* o = dynamic_cast<TMDSesINIOperation*>(Items(i)); o && o->NPP == npp) return o;
  return nullptr;
}

TMDAppINITest* TMDAppINITests::GetTestByCode(std::string_view code) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* t = dynamic_cast<TMDAppINITest*>(Items(i)); t && AsciiSameText(t->Code, code)) return t;
  return nullptr;
}

// The index counts every child; a position out of range, or one held by an object of another
// class, gives nullptr.
TMDAppINITest* TMDAppINITests::GetTestByIndex(int index) const {
  return index >= 0 && index < Count() ? dynamic_cast<TMDAppINITest*>(Items(index)) : nullptr;
}

TMDAppINITest& TMDAppINITests::TestAdd(const std::string& code, const std::string& file, const std::string& search) {
  TMDAppINITest& t = AddNew<TMDAppINITest>();
  t.Code = code;
  t.TestFile = file;
  t.TestString = search;
  return t;
}

TMDAppINIRoot::TMDAppINIRoot() {
  AddNew<TMDAppINIParams>();
  AddNew<TMDAppINIErrors>();
}

// Can be repeated without effect, since only missing codes are added. Parameters added here keep
// FIsSetted false, which sets them apart from those a file supplied.
void TMDAppINIRoot::CompleteDefaults() {
  TMDAppINIParams& params = Params();
  for (const TMDAppINIParamInfo& info : AppINIParamInfos)
    if (!params.GetParamByCode(info.Code)) params.ParamAdd(info.Code, info.Default, info.Note);
  TMDAppINIErrors& errors = Errors();
  for (const TMDAppINIErrorInfo& info : AppINIErrorInfos)
    if (!errors.GetErrByCode(info.Code)) errors.ErrorAdd(info.Code, info.Text);
}

// A section missing from the loaded root leaves the current one alone, while a present one
// replaces it whole. Example: a file with 2 distinct parameters leaves 2 of the 7 codes here, and
// CompleteDefaults then adds the other 5. In the same way an error text that fails its mask is
// dropped and its built-in text returns.
void TMDAppINIRoot::MergeFrom(TMDAppINIRoot& loaded) {
  if (TMDAppINIParams* from = loaded.Child<TMDAppINIParams>()) {
    TMDAppINIParams& params = Params();
    params.Clear();
    // The copies are new objects, so a forced value and its saved old value do not outlive the
    // merge.
    for (int i = 0; i < from->Count(); ++i)
      if (auto* p = dynamic_cast<TMDAppINIParam*>(from->Items(i))) params.ParamAdd(p->Code, p->ValS, p->Note).FIsSetted = true;
  }
  if (TMDAppINIErrors* from = loaded.Child<TMDAppINIErrors>()) {
    TMDAppINIErrors& errors = Errors();
    errors.Clear();
    for (int i = 0; i < from->Count(); ++i)
      if (auto* e = dynamic_cast<TMDAppINIError*>(from->Items(i)); e && FitsMask(e->Code, e->Text))
        errors.ErrorAdd(e->Code, e->Text);
  }
  // Operations and tests are taken over whole: the loaded root is thrown away.
  auto takeOver = [&](TMDAppINIItem* from, TMDAppINIItem* mine) {
    if (!from) return;
    // The old section has to go first: Child returns the first match and would otherwise keep
    // finding it.
    if (mine) Remove(mine);
    // Detaching without freeing passes ownership to this root; otherwise the section would be
    // destroyed together with the loaded root.
    Add(loaded.RemoveWithoutFree(from));
  };
  takeOver(loaded.Operations(), Operations());
  takeOver(loaded.Tests(), Tests());
}

// Values are plain in memory and escaped in the file, for those parameters whose table row says
// so. The change is made in place, so a caller that escapes has to unescape afterwards.
// AppINIParamInfos is indexed by code and must follow the order of the enum.
void TMDAppINIRoot::EscapeValues(bool escape) {
  TMDAppINIParams& params = Params();
  for (int i = 0; i < params.Count(); ++i)
    if (auto* p = dynamic_cast<TMDAppINIParam*>(params.Items(i)); p && AppINIParamInfos[p->Code].Escaped)
      p->ValS = escape ? EscapeStr(p->ValS, TConvertStrKindSet{}, false) : UnEscapeStr(p->ValS, TConvertStrKindSet{});
}

bool TMDAppINIRoot::Load() { return LoadFromFile(GetAppParams().ZavekINIFile); }

bool TMDAppINIRoot::LoadFromFile(const std::string& fileName) {
  // Set before the existence check, so the path is updated even when the file is missing and the
  // result is false.
  GetAppParams().PathToTest = ExtractFilePath(fileName);
  if (!FileExists(fileName)) return false;
  try {
    TMDAppINIRoot loaded;
    // The constructor has just added empty parameter and error collections. Without this Clear,
    // MergeFrom would take them for sections of the file and wipe the current values.
    loaded.Clear();
    {
      // The inner block ends the parser setting, the document and the tag table before merging
      // starts.
      TOldBehaviorOff oldOff;
      TSyXmlFile doc(ToSlashes(fileName), "ZAVEK", true);
      TSyXmlTagScope tags(kTags);
      loaded.LoadFromTree(doc.RootNode());
    }
    // Reached only when the whole tree was read, so a parsing error cannot leave a half-taken file
    // here.
    MergeFrom(loaded);
    LogFmtU(false, ltBoth, "Загружен конфигурационный файл %s", fileName.c_str());
    // Must come before CompleteDefaults: the built-in values that it adds are already plain, and a
    // backslash in them must not be decoded.
    EscapeValues(false);
    CompleteDefaults();
    return true;
  } catch (const std::exception& e) {
    // The text comes from the process-wide root, not from this object, which may be another root;
    // without an entry there the built-in text is used.
    const TMDAppINIError* err = AppINIRoot().Errors().GetErrByCode(MER_00003);
    LogDeveloperInfo(AppErrorInfo(MER_00003) + "\r\n" + e.what(), err ? err->Text : AppINIErrorInfos[MER_00003].Text,
                     true);
    return false;
  }
}

// Load takes its path from the run parameters, so the file written here can be a different one
// from the file read.
void TMDAppINIRoot::Save() { SaveToFile(ProgramFolder() + "ZAVEKINI.xml"); }

void TMDAppINIRoot::SaveToFile(const std::string& fileName) {
  EscapeValues(true);
  try {
    // The new file is written beside the old one and renamed over it in one
    // step: there is never a moment without a whole "ZAVEKINI.xml".
    TSyXmlFile doc(ToSlashes(fileName), "ZAVEK", false);
    {
      TSyXmlTagScope tags(kTags);
      SaveToTree(doc.RootNode());
    }
    // Works on the finished tree, so it has to stand between SaveToTree and UpdateFile.
    StripUnwrittenParams(doc.RootNode(), kUnwritten);
    doc.UpdateFile();
  } catch (const std::exception& e) {
    // The values in use must become plain again on failure as well, or later readers would get the
    // escaped form and the next save would escape it twice.
    EscapeValues(false);
    LogDeveloperInfo(AppErrorInfo(MER_00002) + "\r\n" + e.what(), AppErrorText(MER_00002), true);
    return;
  }
  EscapeValues(false);
}

// The static is initialised once, even with several threads calling. CompleteDefaults runs inside
// that initialisation and must not call AppINIRoot itself: re-entering it is undefined behaviour.
TMDAppINIRoot& AppINIRoot() {
  static TMDAppINIRoot* root = [] {
    auto* r = new TMDAppINIRoot();  // lives to the end of the process: exit paths report with it
    r->CompleteDefaults();
    return r;
  }();
  return *root;
}

// Returns a copy, so the text stays valid when a later load replaces the error objects. The
// built-in text covers a code that has no entry at the moment.
std::string AppErrorText(TMDAppINIErrorCode code) {
  const TMDAppINIError* e = AppINIRoot().Errors().GetErrByCode(code);
  return e ? e->Text : AppINIErrorInfos[code].Text;
}

std::string AppErrorInfo(TMDAppINIErrorCode code) {
  return StrFormat("ОШИБКА: %s - %s", AppINIErrorCodeNames[code], AppErrorText(code).c_str());
}

}  // namespace zavek
