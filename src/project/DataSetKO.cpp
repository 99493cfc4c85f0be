/*
 * Keeps one external data set in step between four forms: the loaded metadata, the saved project
 * tree, the CFG rows and the designers' property view. Data comes in through InitRecord or
 * AssignedWithDataSet, is edited through a table of property rows that forward to the set and its
 * file setting, and leaves through GetResultMetadataInfo or SaveItemsToTree. The set's own texts
 * are UTF-8 while the file setting and the metadata hold windows-1251, so conversions sit where
 * the two meet. Key fields live in a list beside the fields, tied to them by name, and the list
 * order gives the key numbers.
 */
#include "project/DataSetKO.h"

#include <string_view>

#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "Common/strdll/StrDll.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "project/IndexList.h"
#include "project/ProjectRoot.h"
#include "carriers/MDFile.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

constexpr const char* kTypeDatasetNames[] = {"tdESD", "tdEVI", "tdPaper", "tdUnkStruct", "tdNONE", "tdUNKNOWN"};
constexpr std::string_view kItemKeyField = "ItemKeyField";
constexpr std::string_view kNoTemplate = "<Отсутствует>";

// The same text is shown and later compared by FindCodeNote when the user picks it, so both
// directions must go on using this one builder. A row with code "X" and note "Y" gives "X - Y".
template <class Info>
std::string CodeNote(const Info& Row) {
  return std::string(Row.Code) + " - " + std::string(Row.Note);
}

// The kind whose "Code - Note" text equals the value; false when none does.
template <class E, size_t N, class Info>
bool FindCodeNote(const Info (&Table)[N], const std::string& Value, E& Kind) {
  for (const Info& Row : Table)
    if (CodeNote(Row) == Value) {
      Kind = Row.Kind;
      return true;
    }
  // The target kind has not been touched here, so an unknown text leaves the current choice in
  // place; the property setters rely on that and ignore the result.
  return false;
}

// The row of an on/off table whose caption equals the value: on unless it is
// the "off" row (the first); unchanged when no row has that caption.
template <size_t N, class Info>
void SetFlagByNote(const Info (&Table)[N], const std::string& Value, bool& Flag) {
  for (const Info& Row : Table)
    if (Row.Note == Value) {
      Flag = Row.Kind != Table[0].Kind;
      return;
    }
}

// Takes windows-1251 lines and gives one UTF-8 text with breaks only between lines: "a" and "b"
// become "a\r\nb", and an empty list becomes an empty text.
std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string Text;
  for (size_t i = 0; i < Lines.size(); ++i) Text += (i ? "\r\n" : "") + Cp1251ToUtf8(Lines[i]);
  return Text;
}

// The way back from JoinLines: converts to windows-1251 first, then splits, since the file setting
// stores its lists as 8-bit lines.
std::vector<std::string> AnsiLines(const std::string& Value) {
  std::vector<std::string> Lines = SplitTextLines(Utf8ToCp1251(Value));
  return Lines;
}

// The result is UTF-8 because it goes through JoinLines; the owner view, which needs 8-bit text,
// converts it back.
std::string MaskLines(const TMDFileSettingsAdd& Add) {
  std::vector<std::string> Lines;
  for (const auto& m : Add.fListMasks) Lines.push_back(m.Text);
  return JoinLines(Lines);
}

// Replaces the whole list instead of merging, so masks missing from the edited text are gone
// afterwards.
void SetMaskLines(TMDFileSettingsAdd& Add, const std::string& Value) {
  Add.fListMasks.clear();
  for (std::string& Line : AnsiLines(Value)) Add.AddMask(std::move(Line));
}

// The result is windows-1251, since the note is converted before escaping; property row 22 turns
// it into UTF-8 for display.
std::string FormatDefText(bool On) {
  const auto& Row = enumFormatDefOnInfos[On ? fdoSetOn : fdoSetOff];
  return EscapeAll(std::string(On ? "1 - " : "0 - ") + Utf8ToCp1251(Row.Note));
}

// An 8-bit text of the file setting as shown and as edited.
#define ZAVEK_FS_TEXT(Member)                                                       \
  [](TMDDataSetKO& D) { return Cp1251ToUtf8(D.FileSetting().Member); },            \
      [](TMDDataSetKO& D, const std::string& V) { D.FileSetting().Member = Utf8ToCp1251(V); }, nullptr, nullptr
// Like the macro above, this fills the four function members of a TPropRow in order: Get, Set,
// GetFlag, SetFlag. The two trailing nulls mark the row as plain text, so a change in the order of
// the struct's members must be made in these macros too.
#define ZAVEK_FS_LINES(Member)                                                       \
  [](TMDDataSetKO& D) { return JoinLines(D.FileSetting().Member); },                \
      [](TMDDataSetKO& D, const std::string& V) { D.FileSetting().Member = AnsiLines(V); }, nullptr, nullptr
// A flag shown as a check box and set from its pick-list note.
#define ZAVEK_FS_NOTED_FLAG(Infos, Member)                                                           \
  nullptr, [](TMDDataSetKO& D, const std::string& V) { SetFlagByNote(Infos, V, D.FileSetting().Member); }, \
      [](TMDDataSetKO& D) { return D.FileSetting().Member; },                                             \
      [](TMDDataSetKO& D, bool V) { D.FileSetting().Member = V; }
// For flags reached through a getter and setter pair instead of a member. As text only "1"
// switches the flag on; any other value, the empty text included, switches it off.
#define ZAVEK_FS_FLAG(Get, Set)                                                                        \
  nullptr, [](TMDDataSetKO& D, const std::string& V) { D.FileSetting().Set(V == "1"); },               \
      [](TMDDataSetKO& D) { return D.FileSetting().Get(); }, [](TMDDataSetKO& D, bool V) { D.FileSetting().Set(V); }

// One row of the property view. Check-box rows have GetFlag and SetFlag.
struct TPropRow {
  // The number a caller asks for, not a position in the table: the numbers have gaps, and 171
  // stands last.
  int Display;
  // Plain function pointers, so the lambdas in the table can't capture; they reach everything
  // through the data set passed in. Null means the row lacks that operation, and callers test for
  // it.
  std::string (*Get)(TMDDataSetKO&);
  void (*Set)(TMDDataSetKO&, const std::string&);
  bool (*GetFlag)(TMDDataSetKO&);
  void (*SetFlag)(TMDDataSetKO&, bool);
};

// Each display number occurs once, which FindPropRow needs because it stops at the first hit. Rows
// that show an enum index its info table with the enum value, so those tables must stay in enum
// order. An empty number text stores 1 in row 17 but 0 in row 171.
const TPropRow kPropRows[] = {
    {2, [](TMDDataSetKO& D) { return CodeNote(enumTypeDatasetInfos[D.TypeDatasetKO]); },
     [](TMDDataSetKO& D, const std::string& V) { FindCodeNote(enumTypeDatasetInfos, V, D.TypeDatasetKO); }, nullptr,
     nullptr},
    {4, [](TMDDataSetKO& D) { return CodeNote(enumPageCodeInfos[D.FileSetting().fPageCode]); },
     [](TMDDataSetKO& D, const std::string& V) { FindCodeNote(enumPageCodeInfos, V, D.FileSetting().fPageCode); },
     nullptr, nullptr},
    {5, ZAVEK_FS_TEXT(fDelimFields)},
    {6, ZAVEK_FS_TEXT(fDelimRecords)},
    {12, ZAVEK_FS_TEXT(FFileMask)},
    {13,
     [](TMDDataSetKO& D) {
       // The "none" value is shown as a fixed text instead of a code and note, so the setter has
       // to test for that same text before it searches the table.
       const enumFileNameTempl t = D.FileSetting().FFileNameTmpl;
       return t == fntNONE ? std::string(kNoTemplate) : CodeNote(enumFileNameTemplInfos[t]);
     },
     [](TMDDataSetKO& D, const std::string& V) {
       if (V == kNoTemplate)
         D.FileSetting().FFileNameTmpl = fntNONE;
       else
         FindCodeNote(enumFileNameTemplInfos, V, D.FileSetting().FFileNameTmpl);
     },
     nullptr, nullptr},
    {17, [](TMDDataSetKO& D) { return std::to_string(D.FileSetting().FSkeepHeaderRows); },
     [](TMDDataSetKO& D, const std::string& V) { D.FileSetting().FSkeepHeaderRows = V.empty() ? 1 : StrToIntA(V); },
     nullptr, nullptr},
    {18, ZAVEK_FS_LINES(fDateFormat)},
    {19, ZAVEK_FS_LINES(fTimeFormat)},
    {20, ZAVEK_FS_LINES(fDateTimeFormat)},
    {21, ZAVEK_FS_TEXT(fDecimalSep)},
    {22, [](TMDDataSetKO& D) { return Cp1251ToUtf8(FormatDefText(D.FileSetting().FRegExParser)); },
     [](TMDDataSetKO& D, const std::string& V) {
       // The leading digit decides the value, and the note only has to be one from the table: "1 -
       // " with either note switches the flag on. A text that matches nothing leaves the flag as
       // it was.
       for (const auto& Row : enumFormatDefOnInfos) {
         if (V == "0 - " + std::string(Row.Note)) D.FileSetting().FRegExParser = false;
         if (V == "1 - " + std::string(Row.Note)) D.FileSetting().FRegExParser = true;
       }
     },
     nullptr, nullptr},
    {23, ZAVEK_FS_TEXT(FFormatDef)},
    {24, ZAVEK_FS_NOTED_FLAG(enumFilePhysicControlInfos, fPhysicalIntegrity)},
    {25, ZAVEK_FS_NOTED_FLAG(enumFileLogicControlInfos, fLogicalIntegrity)},
    {26, ZAVEK_FS_TEXT(FTableTagName)},
    {27, ZAVEK_FS_TEXT(FRowTagName)},
    {28, ZAVEK_FS_TEXT(FXSDFiles)},
    {29, ZAVEK_FS_NOTED_FLAG(enumFlagQuotedFieldsInfos, fAllowQuotedFields)},
    {30, ZAVEK_FS_TEXT(fQuoteChars)},
    {31, [](TMDDataSetKO& D) { return MaskLines(D.FileSetting().FileSettingsOB()); },
     [](TMDDataSetKO& D, const std::string& V) { SetMaskLines(D.FileSetting().FileSettingsOB(), V); }, nullptr,
     nullptr},
    {32, ZAVEK_FS_FLAG(GetPhysicalIntegrityOB, SetPhysicalIntegrityOB)},
    {33, ZAVEK_FS_FLAG(GetLogicalIntegrityOB, SetLogicalIntegrityOB)},
    {40, ZAVEK_FS_TEXT(fMDBlockTagName)},
    {41, [](TMDDataSetKO& D) { return MaskLines(D.FileSetting().FileSettingsVO()); },
     [](TMDDataSetKO& D, const std::string& V) { SetMaskLines(D.FileSetting().FileSettingsVO(), V); }, nullptr,
     nullptr},
    {42, ZAVEK_FS_FLAG(GetPhysicalIntegrityVO, SetPhysicalIntegrityVO)},
    {43, ZAVEK_FS_FLAG(GetLogicalIntegrityVO, SetLogicalIntegrityVO)},
    {50, [](TMDDataSetKO& D) { return D.MDName(); }, [](TMDDataSetKO& D, const std::string& V) { D.SetMDName(V); },
     nullptr, nullptr},
    {51, [](TMDDataSetKO& D) { return D.MDCaption(); },
     [](TMDDataSetKO& D, const std::string& V) { D.SetMDCaption(V); }, nullptr, nullptr},
    {171, [](TMDDataSetKO& D) { return std::to_string(D.FileSetting().FHeaderPos); },
     [](TMDDataSetKO& D, const std::string& V) { D.FileSetting().FHeaderPos = V.empty() ? 0 : StrToIntA(V); },
     nullptr, nullptr},
};
#undef ZAVEK_FS_TEXT
#undef ZAVEK_FS_LINES
#undef ZAVEK_FS_FLAG
#undef ZAVEK_FS_NOTED_FLAG

// Null for a number not in the table; the four property methods turn that into an empty text,
// false or no action.
const TPropRow* FindPropRow(int Display) {
  for (const TPropRow& Row : kPropRows)
    if (Row.Display == Display) return &Row;
  return nullptr;
}

}  // namespace

// The data set as the metadata designer sees it: its type, name, caption and
// file setting in the model's 8-bit texts.
class TDatasetKOOwnerView final : public TCommentedObject, public IDatasetKOOwner {
 public:
  // Holds a reference, not a copy, so the view shows the set's current state on each call. It
  // can't outlive the set, which owns it through fOwnerView.
  explicit TDatasetKOOwnerView(const TMDDataSetKO& DS) : TCommentedObject(nullptr), FDS(DS) {}
  int32_t GetCount() const override { return 0; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
  std::string GetCaption() const override { return Utf8ToCp1251(FDS.MDName()); }

  enumTypeDataset OwnerTypeDataset() const override { return FDS.TypeDatasetKO; }
  std::string OwnerMDName() const override { return Utf8ToCp1251(FDS.MDName()); }
  std::string OwnerMDCaption() const override { return Utf8ToCp1251(FDS.MDCaption()); }
  // Refills the one FSetting buffer and returns its address. The pointer stays valid while the
  // view lives, but later edits of the set show up in it only after another call, and that call
  // overwrites what earlier callers still point at.
  const TDatasetKOOwnerFileSetting* OwnerFileSetting() const override {
    const TMDFileSetting& fs = FDS.FileSetting();
    TDatasetKOOwnerFileSetting& v = FSetting;
    v.PageCode = fs.fPageCode;
    v.DelimFields = fs.fDelimFields;
    v.DelimRecords = fs.fDelimRecords;
    v.FileMask = fs.FFileMask;
    v.FileNameTmpl = fs.FFileNameTmpl;
    v.SkeepHeaderRows = fs.FSkeepHeaderRows;
    v.HeaderPos = fs.FHeaderPos;
    v.DateFormat = fs.fDateFormat;
    v.TimeFormat = fs.fTimeFormat;
    v.DateTimeFormat = fs.fDateTimeFormat;
    v.DecimalSep = fs.fDecimalSep;
    v.RegExParser = fs.FRegExParser;
    v.FormatDef = fs.FFormatDef;
    v.TableTagName = fs.FTableTagName;
    v.RowTagName = fs.FRowTagName;
    v.MDBlockTagName = fs.fMDBlockTagName;
    v.XSDFiles = fs.FXSDFiles;
    v.QuoteChars = fs.fQuoteChars;
    // MaskLines gives UTF-8 while the other members are copied as 8-bit text, hence the conversion
    // here.
    v.MasksOB = Utf8ToCp1251(MaskLines(fs.FileSettingsOB()));
    v.MasksVO = Utf8ToCp1251(MaskLines(fs.FileSettingsVO()));
    return &v;
  }

 private:
  const TMDDataSetKO& FDS;
  // Mutable because the const OwnerFileSetting fills it.
  mutable TDatasetKOOwnerFileSetting FSetting;
};

// Both parts exist for the whole life of the set, so CollectIndexes and FileSetting can return
// references without a null test. The caption given to the index collection is the path of the
// INDEXES section, in line with the headings written in GetResultMetadataInfo.
TMDDataSetKO::TMDDataSetKO()
    : fCollectIndexes(std::make_unique<TMDCollectIndexes>()), FFileSetting(std::make_unique<TMDFileSetting>()) {
  AttachPart(*fCollectIndexes, *this);
  AttachPart(*FFileSetting, *this);
  fCollectIndexes->SetMDCaption("OLMDATASETKOMETADATA\\DATASETKO\\INDEXES");
  Reset();
}

// Defined here because TDatasetKOOwnerView is only forward-declared in the header, and the
// unique_ptr needs the complete type to delete it.
TMDDataSetKO::~TMDDataSetKO() = default;

// Touches only the type and the caption; fields, key list, indexes and file setting keep their
// content.
void TMDDataSetKO::Reset() {
  TypeDatasetKO = tdESD;
  SetMDCaption("");
}

// The field is built with this set as parent so that it gets the attribute child for this kind of
// owner, and is then inserted. The set owns it, and the returned pointer is only for filling it
// in.
TMDField* TMDDataSetKO::AddField() {
  auto owned = std::make_unique<TMDField>(this);
  TMDField* f = owned.get();
  Add(std::move(owned));
  return f;
}

void TMDDataSetKO::InitRecord(const TMetadataTAMBRIX& MetadataTAMBRIX, TMDODatasetKO& RecDatasetKO) {
  MDCommentInfo = &RecDatasetKO;
  if (!fOwnerView) fOwnerView = std::make_unique<TDatasetKOOwnerView>(*this);
  // The metadata object gets only a pointer; ownership stays with this set, so the pointer must
  // not be used once the set is gone.
  RecDatasetKO.OwnerMD = fOwnerView.get();
  // Points into the metadata object, which therefore has to stay alive until the rows have been
  // written.
  CommentCfg = &RecDatasetKO.Fields();
  TypeDatasetKO = RecDatasetKO.TypeDatasetKO;
  // The names cross over: the metadata's Name becomes the caption and its Id becomes MDName, while
  // the project object's own Id is freshly generated. Lookups back into the metadata, like the
  // file setting below, go by the metadata Id.
  SetMDCaption(Cp1251ToUtf8(RecDatasetKO.Name));
  SetId(NewUniqueID());
  SetMDName(Cp1251ToUtf8(RecDatasetKO.Id));
  char Date[32];
  const int n = DateTimeToTextA(Date, sizeof Date, FormatSettings().ShortDateFormat, Now());
  // The formatter returns the length, which bounds the text taken from the buffer.
  CreateDate = Cp1251ToUtf8(std::string(Date, static_cast<size_t>(n)));
  for (int i = 0; i < RecDatasetKO.Fields().GetCount(); ++i) AddField()->InitRecord(*RecDatasetKO.Fields().Items(i));
  fCollectIndexes->InitRecord(RecDatasetKO.Indexes());
  // A metadata without a file setting for this data set leaves the defaults:
  // the delivered files are then read with the standard layout.
  if (TMDOMetadata* md = MetadataTAMBRIX.Metadata())
    if (TMDOFileSetting* fs = md->FileSettings().FileSettingByID(RecDatasetKO.Id)) FFileSetting->InitRecord(*fs);
}

void TMDDataSetKO::AssignedWithDataSet(TMDDataSet* ADS) {
  // Tested before Clear, so a null source leaves the set as it is.
  if (!ADS) return;
  Clear();
  TypeDatasetKO = tdESD;
  // The link to the source is by its Id, kept as text; no pointer to the source is held.
  ParentDatasetId = ADS->Id();
  SetMDName(ADS->MDName());
  SetMDCaption(ADS->MDCaption());
  if (dynamic_cast<TMDDataSetKO*>(ADS)) throw Exception("Неожиданно и неправильно");
  for (int i = 0; i < ADS->CountField(); ++i) {
    const TMDField* src = ADS->GetField(i);
    if (!src) continue;
    // AddField creates the attribute child for an external set, so only the field's own properties
    // are copied below.
    TMDField* f = AddField();
    f->SetMDName(src->MDName());
    f->SetMDCaption(src->MDCaption());
    f->Maska = src->Maska;
    f->IgnoreInDS = src->IgnoreInDS;
    f->TypeField = src->TypeField;
    f->WidthRecM = src->WidthRecM;
    f->WidthRecN = src->WidthRecN;
    f->KeyValue = src->KeyValue;
    f->Width = src->Width;
    f->Enabled = src->Enabled;
  }
}

// Copies the link, so the caller keeps ownership of Rec and may drop it afterwards. Neither looks
// for an existing entry of that name nor renumbers the fields; RenumberKeyFields does the latter.
// On an empty list it returns 0.
int TMDDataSetKO::AppendKeyField(const std::string& Name, const TMDOFieldKeyLink* Rec) {
  std::unique_ptr<TMDOFieldKeyLink> copy;
  if (Rec) {
    copy = std::make_unique<TMDOFieldKeyLink>(nullptr);
    copy->Assign(*Rec);
  }
  FListKeyField.push_back({Name, std::move(copy)});
  return KeyFieldCount() - 1;
}

// Adding a field that is already a key moves it to the end: with keys A, B, C, adding A gives B,
// C, A, numbered 0, 1, 2. The new entry has no metadata link, even if the old one had.
void TMDDataSetKO::AddKeyField(TMDField* AField) {
  if (!AField) return;
  const std::string Name = AField->MDName();
  for (auto it = FListKeyField.begin(); it != FListKeyField.end(); ++it)
    if (it->Name == Name) {
      FListKeyField.erase(it);
      // The loop must stop here, because erasing makes the iterator invalid.
      break;
    }
  FListKeyField.push_back({Name, nullptr});
  RenumberKeyFields();
}

// Later keys move up: deleting B from A, B, C leaves A with 0 and C with 1. A null field is
// ignored.
void TMDDataSetKO::DelKeyField(TMDField* AField) {
  if (!AField) return;
  const std::string Name = AField->MDName();
  for (auto it = FListKeyField.begin(); it != FListKeyField.end(); ++it)
    if (it->Name == Name) {
      FListKeyField.erase(it);
      break;
    }
  RenumberKeyFields();
}

// Numbers start at 0 and are list positions. A name without a matching field is skipped but still
// uses up its position: if the second of three names is unknown, the third field gets 2.
void TMDDataSetKO::RenumberKeyFields() {
  for (int i = 0; i < KeyFieldCount(); ++i)
    if (TMDField* f = FindField(FListKeyField[static_cast<size_t>(i)].Name)) f->KeyValue = i;
}

std::string TMDDataSetKO::StrTypeDatasetKO() const {
  const auto& info = enumTypeDatasetInfos[TypeDatasetKO];
  // Types without a code are written with their note instead.
  return std::string(info.Code.empty() ? info.Note : info.Code);
}

// The order of the rows is the format: section comments, heading, attribute comments, the set's
// own row, the comments kept for the field list, the FIELDS row with the count, the fields each
// after its comments, then the indexes.
void TMDDataSetKO::GetResultMetadataInfo(TCfgRows& List) const {
  AddObjComments(List, *this, ecdSect);
  List.emplace_back("OLMDATASETKOMETADATA\\DATASETKO");
  AddObjComments(List, *this, ecdAttr);
  // The name is escaped like the caption: written raw, a ";" in it shifted
  // the columns after it.
  List.push_back(StdCell(MDName()) + ';' + StdCell(StrTypeDatasetKO()) + ';' + StdCell(MDCaption()));
  if (CommentCfg) AddCommentText(List, CommentCfg->GetComments(ecdSect));
  List.push_back("OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;" + std::to_string(CountField()));
  for (int i = 0; i < CountField(); ++i) {
    const TMDField* f = GetField(i);
    if (!f) continue;
    AddObjComments(List, *f, ecdAttr);
    List.push_back(f->ResultMDInfo());
  }
  // Without indexes a single empty row takes the place of the index section.
  if (fCollectIndexes->Count() == 0)
    List.emplace_back();
  else
    fCollectIndexes->GetResultMetadataInfo(List);
}

// Creates the view just as InitRecord does, so whichever runs first makes it and both hand out the
// same object.
TCommentedObject* TMDDataSetKO::OwnerView() {
  if (!fOwnerView) fOwnerView = std::make_unique<TDatasetKOOwnerView>(*this);
  return fOwnerView.get();
}

// Check-box rows have no Get and so give an empty text; their state comes from IsBoolProp.
std::string TMDDataSetKO::GetValueProperty(int DisplayIndex) {
  const TPropRow* Row = FindPropRow(DisplayIndex);
  return Row && Row->Get ? Row->Get(*this) : std::string();
}

// On false, Value is left unchanged, so callers must look at the result first.
bool TMDDataSetKO::IsBoolProp(int Index, bool& Value) {
  const TPropRow* Row = FindPropRow(Index);
  if (!Row || !Row->GetFlag) return false;
  Value = Row->GetFlag(*this);
  return true;
}

// Flips the flag of a check-box row; a click on another row does nothing.
void TMDDataSetKO::ClickOnProperty(int Index) {
  if (const TPropRow* Row = FindPropRow(Index); Row && Row->GetFlag) Row->SetFlag(*this, !Row->GetFlag(*this));
}

// Works for check-box rows too: rows 24, 25 and 29 expect a note from their table, rows 32, 33, 42
// and 43 expect "1" for on.
void TMDDataSetKO::ChangeProperty(int Index, const std::string& Value) {
  if (const TPropRow* Row = FindPropRow(Index); Row && Row->Set) Row->Set(*this, Value);
}

void TMDDataSetKO::SaveItemsToTree(ISyTreeNode& Node) {
  TMDDataSet::SaveItemsToTree(Node);
  // One parameter per key, all under the same name, so their order in the node carries the key
  // order. Only the field number of the link is saved: key "ID" with number 3 becomes "ID**3", and
  // a key without a link "ID**-1".
  for (const TKeyField& k : FListKeyField)
    Node.AddParam(kItemKeyField,
                  TSyValue::FromText(k.Name + "**" + std::to_string(k.Rec ? k.Rec->DatasetKO1FieldNum : -1)));
}

// Reads back what SaveItemsToTree wrote: "ID**3" is cut at the first "**" into the name "ID" and
// the number 3. A text without "**" is taken whole as the name, with -1 as number. Loaded keys
// have a link object in each case, so "no link" then shows as the number -1, not as a null Rec.
void TMDDataSetKO::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDDataSet::LoadItemsFromTree(Node);
  for (int i = 0; i < Node.GetParamsCount(); ++i) {
    if (Node.GetParamName(i) != kItemKeyField) continue;
    const std::string Text = Node.GetParamValue(i).AsText();
    auto Rec = std::make_unique<TMDOFieldKeyLink>(nullptr);
    std::string Name = Text;
    if (const size_t p = Text.find("**"); p != std::string::npos) {
      Name = Text.substr(0, p);
      Rec->DatasetKO1FieldNum = StrToIntA(Utf8ToCp1251(Text.substr(p + 2)));
    } else {
      Rec->DatasetKO1FieldNum = -1;
    }
    FListKeyField.push_back({std::move(Name), std::move(Rec)});
  }
}

// ---- File check ----------------------------------------------------------------

bool CheckFile(const std::string& aFile, const std::string& FileMask) {
  // Both sides are upper-cased because the comparison itself is left to the format library.
  const std::string Name = AsciiUpperCopy(aFile);
  const std::string Mask = AsciiUpperCopy(FileMask);
  TStrDll& Dll = GlobalStrDll();
  Dll.ResultStringFormat(Name.c_str(), static_cast<int>(Name.size()), Mask.c_str(), static_cast<int>(Mask.size()));
  // The verdict is left in the shared library object, so it has to be read before anything else
  // uses that object.
  return Dll.fStrFmt->err == 0;
}

bool CheckFile(const TMDDataSet& DataSet, TMDFile& CurrFile) {
  const auto* ko = dynamic_cast<const TMDDataSetKO*>(&DataSet);
  if (!ko) return false;
  // The file name is UTF-8 and the mask 8-bit, so the name is converted before the two are
  // compared.
  const bool Fits = CheckFile(Utf8ToCp1251(CurrFile.Name()), ko->FileSetting().FFileMask);
  // Set only on a fit; a miss leaves an earlier link as it was.
  if (Fits) CurrFile.LinkedDSKOName = ko->MDName();
  return Fits;
}

// ---- Persistence ----------------------------------------------------------------

struct TMDDataSetKOAccess {
  using A = TMDDataSetKO;
  // The members saved as published properties. The key list is not among them; it goes through
  // SaveItemsToTree and LoadItemsFromTree.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::fCollectIndexes>("CollectIndexes"),
      SyProp<&A::FFileSetting>("FileSetting"),
      SyEnumProp<&A::TypeDatasetKO>("TypeDatasetKO", kTypeDatasetNames, "enumTypeDataset"),
      SyProp<&A::ParentDatasetId>("ParentDatasetId"),
      SyProp<&A::CreateDate>("CreateDate"),
  };
};

constinit const TSyClassInfo TMDDataSetKO::ClassInfo =
    SyClassInfo<TMDDataSetKO, TMDDataSet>("TMDDataSetKO", TMDDataSetKOAccess::kProps);

// The file setting classes come first, as the set holds a file setting as a part. The test lets
// this be called again without registering the set's class twice.
void RegisterDataSetKOClasses() {
  RegisterFileSettingClasses();
  if (!GetSyClass(TMDDataSetKO::ClassInfo.Name)) RegisterSyClass(&TMDDataSetKO::ClassInfo);
}

}  // namespace zavek
