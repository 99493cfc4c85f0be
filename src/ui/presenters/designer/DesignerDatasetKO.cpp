/*
 * Lets a user view, edit or pick from one KO dataset through three linked parts: a two-level
 * property tree, a field table and an index page. The row classes turn cells into text, check
 * marks and editors, and pass property changes back through callbacks, while the field table
 * writes to its fields directly. The presenter works on the live set, counts edits, and outside
 * field picking keeps a copy for rollback. Its closing methods return a result code, or an empty
 * value meaning the window must stay open. The free functions at the end build a presenter for
 * each use and run the window through a supplied runner.
 */
#include "ui/presenters/designer/DesignerDatasetKO.h"

#include <algorithm>
#include <cctype>

#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DataSetKO.h"
#include "project/DataSetList.h"
#include "project/FieldAttribute.h"
#include "project/FileSetting.h"
#include "project/IndexList.h"
#include "project/Project.h"
#include "project/VarList.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

// These section names are display text: Section() hands them to Hint(), which gives them out for
// column 0 only.
constexpr const char* kKOSectionDefault = "DATAFILEMETADATA\\FILESETTINGS";
constexpr const char* kKOSectionDataSet = "OLMDATASETKOMETADATA\\DATASETKO";
constexpr const char* kKOSectionOB = "DATAFILEMETADATA\\FILESETTINGS\\FILESOB";
constexpr const char* kKOSectionVO = "DATAFILEMETADATA\\FILESETTINGS\\FILESVO";

// Code is the identity of a row, not Number: "1", for instance, occurs in three groups. Codes must
// stay unique, because lookups stop at the first match, and non-zero, because CodeOf() uses 0 for
// "not a property".
struct TKOPropertyRow {
  const char* Number;  // column 0
  const char* Key;     // catalogue attribute; nullptr: the fixed caption
  int Code;
  const char* Section;
};

struct TKOPropertyGroup {
  const char* Caption;
  std::vector<TKOPropertyRow> Rows;
};

// The order here is both the display order and the order in which NextTab() walks the properties.
// The table is built once and never changed, so pointers into it stay valid.
const std::vector<TKOPropertyGroup>& KOPropertyGroups() {
  static const std::vector<TKOPropertyGroup> groups = {
      {"Характеристика набора данных",
       {{"1", attrKey_DFMD_FS_01, 50, kKOSectionDefault},
        {"2", attrKey_ODSKOMD_DSKO_02, 2, kKOSectionDataSet},
        {"3", attrKey_ODSKOMD_DSKO_03, 51, kKOSectionDataSet}}},
      {"Формат файла", {{"4", attrKey_DFMD_FS_04, 4, kKOSectionDefault}, {"6", attrKey_DFMD_FS_06, 6, kKOSectionDefault}}},
      {"Характеристики основных файлов",
       {{"3", attrKey_DFMD_FS_03, 13, kKOSectionDefault},
        {"2", attrKey_DFMD_FS_02, 12, kKOSectionDefault},
        {"14", attrKey_DFMD_FS_14, 24, kKOSectionDefault},
        {"15", attrKey_DFMD_FS_15, 25, kKOSectionDefault},
        {"16", attrKey_DFMD_FS_16, 26, kKOSectionDefault},
        {"17", attrKey_DFMD_FS_17, 27, kKOSectionDefault},
        {"18", attrKey_DFMD_FS_18, 28, kKOSectionDefault},
        {"19", attrKey_DFMD_FS_19, 29, kKOSectionDefault},
        {"20", attrKey_DFMD_FS_20, 30, kKOSectionDefault},
        {"21", attrKey_DFMD_FS_21, 40, kKOSectionDefault}}},
      {"Характеристики обязательных файлов",
       {{"1", attrKey_DFMD_FS_OB_05, 31, kKOSectionOB},
        {"2", attrKey_DFMD_FS_OB_02, 32, kKOSectionOB},
        {"3", attrKey_DFMD_FS_OB_03, 33, kKOSectionOB}}},
      {"Характеристики возможных файлов",
       {{"1", attrKey_DFMD_FS_VO_05, 41, kKOSectionVO},
        {"2", attrKey_DFMD_FS_VO_02, 42, kKOSectionVO},
        {"3", attrKey_DFMD_FS_VO_03, 43, kKOSectionVO}}},
      {"Формат записи",
       {{"7.1", attrKey_DFMD_FS_07, 17, kKOSectionDefault},
        {"7.2", nullptr, 171, kKOSectionDefault},
        {"12", attrKey_DFMD_FS_12, 22, kKOSectionDefault},
        {"5", attrKey_DFMD_FS_05, 5, kKOSectionDefault},
        {"13", attrKey_DFMD_FS_13, 23, kKOSectionDefault}}},
      {"Возможные форматы параметров определенного типа",
       {{"11", attrKey_DFMD_FS_11, 21, kKOSectionDefault},
        {"8", attrKey_DFMD_FS_08, 18, kKOSectionDefault},
        {"9", attrKey_DFMD_FS_09, 19, kKOSectionDefault},
        {"10", attrKey_DFMD_FS_10, 20, kKOSectionDefault}}},
  };
  return groups;
}

// Properties shown as check boxes. They get no text and no text editor in the value column; clicks
// reach them through SetCheck().
constexpr int kKOCheckCodes[] = {24, 25, 29, 32, 33, 42, 43};

// Row keys: a group is its number from 1; a property row 1000 + its code.
constexpr TRowKey kKOPropertyBase = 1000;

// Searches the whole table by code. When nothing matches, the outputs are left as they were, so
// callers set them to 0 beforehand.
const TKOPropertyRow* KORowOf(int code, int* group = nullptr, int* index = nullptr) {
  const auto& groups = KOPropertyGroups();
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t r = 0; r < groups[g].Rows.size(); ++r)
      if (groups[g].Rows[r].Code == code) {
        if (group) *group = static_cast<int>(g);
        if (index) *index = static_cast<int>(r);
        return &groups[g].Rows[r];
      }
  return nullptr;
}

// Climbs the chain of parents to the owning project. A set not yet placed in a project yields
// null, which is why such a caller passes the metadata in itself.
TMDOMetadata* KOMetadataOf(TMDDataSetKO& ds) {
  for (TMDObj* o = ds.ParMDObj(); o; o = o->ParMDObj())
    if (auto* p = dynamic_cast<TMDProject*>(o)) return p->MDTambrix().Metadata();
  return nullptr;
}

}  // namespace

// ---- Property rows

TViewColumn TDesignerKOPropertyRows::Column(int Column) const {
  static const TViewColumn columns[] = {
      {"Номер параметра в CFG", caLeft, 170}, {"Наименование", caLeft, 440}, {"Значение", caLeft, 300}};
  return columns[Column];
}

// The root holds the groups, and keys from 1 up to the group count hold their rows. Property keys
// start at 1000, far above that count, so they fall through to 0 and are leaves.
int TDesignerKOPropertyRows::RowCount(TRowKey Parent) const {
  const auto& groups = KOPropertyGroups();
  if (Parent == kRootRow) return static_cast<int>(groups.size());
  if (Parent <= groups.size()) return static_cast<int>(groups[Parent - 1].Rows.size());
  return 0;
}

// Builds the key from the table position. The second row of the first group has code 2, so Row(1,
// 1) gives 1002.
TRowKey TDesignerKOPropertyRows::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return static_cast<TRowKey>(Index) + 1;
  return kKOPropertyBase + static_cast<TRowKey>(KOPropertyGroups()[Parent - 1].Rows[static_cast<size_t>(Index)].Code);
}

// Inverse of Row(): key 1004 is code 4, found in the group at position 1, so its parent key is 2.
// Groups themselves hang from the root.
TRowKey TDesignerKOPropertyRows::ParentOf(TRowKey Row) const {
  if (Row < kKOPropertyBase) return kRootRow;
  int group = 0;
  KORowOf(CodeOf(Row), &group);
  return static_cast<TRowKey>(group) + 1;
}

int TDesignerKOPropertyRows::IndexOf(TRowKey Row) const {
  if (Row < kKOPropertyBase) return static_cast<int>(Row) - 1;
  int index = 0;
  KORowOf(CodeOf(Row), nullptr, &index);
  return index;
}

TRowKey TDesignerKOPropertyRows::CodeRow(int Code) { return kKOPropertyBase + static_cast<TRowKey>(Code); }
// Group rows give 0, and the cell methods below use that to tell them from properties.
int TDesignerKOPropertyRows::CodeOf(TRowKey Row) {
  return Row >= kKOPropertyBase ? static_cast<int>(Row - kKOPropertyBase) : 0;
}

std::string TDesignerKOPropertyRows::GroupOf(int Code) {
  int group = 0;
  return KORowOf(Code, &group) ? KOPropertyGroups()[static_cast<size_t>(group)].Caption : "";
}

// The caption comes from the attribute catalogue, except for the row without a key, whose text is
// fixed here. An unknown code or an attribute missing from the catalogue gives an empty caption.
std::string TDesignerKOPropertyRows::Descr(int Code) {
  const TKOPropertyRow* row = KORowOf(Code);
  if (!row) return {};
  if (!row->Key) return "Номер записи с заголовком файла";
  const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(row->Key);
  std::string out;
  if (!info) return out;
  // Drops dots and digits wherever they stand, not just in front, so "4. Name" becomes " Name"
  // with its space kept. The cast matters because isdigit() is undefined for negative values,
  // which non-ASCII bytes can be where char is signed.
  for (char c : info->Name)
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

std::string TDesignerKOPropertyRows::Hint(TRowKey Row, int Column) const {
  const int code = CodeOf(Row);
  return Column == 0 && code != 0 ? Section(code) : std::string();
}

std::string TDesignerKOPropertyRows::Section(int Code) {
  const TKOPropertyRow* row = KORowOf(Code);
  return row ? row->Section : "";
}

bool TDesignerKOPropertyRows::IsCheckCode(int Code) {
  return std::find(std::begin(kKOCheckCodes), std::end(kKOCheckCodes), Code) != std::end(kKOCheckCodes);
}

// Flattens the groups in table order, starting with 50 and ending with 20. NextTab() takes this as
// the focus order.
std::vector<int> TDesignerKOPropertyRows::Codes() {
  std::vector<int> codes;
  for (const TKOPropertyGroup& g : KOPropertyGroups())
    for (const TKOPropertyRow& r : g.Rows) codes.push_back(r.Code);
  return codes;
}

// An empty value is returned as one space, so a text property never yields an empty string here.
// Editor() reads the set directly and does not pick up that space.
std::string TDesignerKOPropertyRows::ValueText(int Code) const {
  const std::string v = FDataSet.GetValueProperty(Code);
  return v.empty() ? " " : v;
}

std::string TDesignerKOPropertyRows::Text(TRowKey Row, int Column) const {
  // Group keys count from 1, hence the shift by one. A group fills column 0 alone.
  if (Row < kKOPropertyBase) return Column == 0 ? KOPropertyGroups()[Row - 1].Caption : "";
  const int code = CodeOf(Row);
  switch (Column) {
    // The row key must come from Row() or CodeRow() with a code in the table, since the lookup
    // result is used without a test.
    case 0: return KORowOf(code)->Number;
    case 1: return Descr(code);
    default: return IsCheckCode(code) ? "" : ValueText(code);
  }
}

bool TDesignerKOPropertyRows::Bold(TRowKey Row, int Column) const { return Row < kKOPropertyBase && Column == 0; }

TCellCheck TDesignerKOPropertyRows::Check(TRowKey Row, int Column) const {
  const int code = CodeOf(Row);
  if (Column != 2 || !IsCheckCode(code)) return ccNone;
  bool value = false;
  // The box is ticked only when the set both recognises the property as boolean and reports it
  // true; either one failing shows it clear.
  return FDataSet.IsBoolProp(code, value) && value ? ccChecked : ccUnchecked;
}

// Only the value column of a text property can be edited. The dataset's description supplies the
// control if it has one for this code; otherwise a plain edit box with the current value is built.
std::optional<TEditControlDescr> TDesignerKOPropertyRows::Editor(TRowKey Row, int Column) const {
  const int code = CodeOf(Row);
  if (Column != 2 || code == 0 || IsCheckCode(code)) return std::nullopt;
  // The cast gives null both when no description is attached and when the attached object is of
  // another type, and both cases lead to the plain edit box.
  auto* desc = dynamic_cast<TMDODatasetKO*>(FDataSet.MDCommentInfo);
  std::optional<TEditControlDescr> d = desc ? desc->AddControlEdit(code) : std::nullopt;
  if (!d) {
    TEditControlDescr edit;
    edit.Kind = TEditControlDescr::ecEdit;
    edit.Visible = true;
    edit.Text = FDataSet.GetValueProperty(code);
    d = edit;
  }
  // The description's controls hold 8-bit texts.
  d->Text = Cp1251ToUtf8(d->Text);
  for (TEditControlDescr::TComboItem& item : d->Items) item.Text = Cp1251ToUtf8(item.Text);
  // For these two codes the text is read from the set again, replacing whatever the description's
  // control carried.
  if (code == 50 || code == 51) d->Text = FDataSet.GetValueProperty(code);
  if (code == TDesignerDatasetKOPresenter::kCodeXsd) {
    d->Kind = TEditControlDescr::ecButtonedEdit;
    d->RightButtonVisible = true;
    if (OnXsdButton) {
      // The button handler holds its own copy of the callback, so it does not depend on this rows
      // object still being there when the button is pressed.
      auto pick = OnXsdButton;
      d->OnRightButton = [pick](const TEditControlDescr::TCellRect&) { return pick(); };
    }
  }
  return d;
}

// True means the cell takes text and the text was passed on, not that it was stored:
// CommitProperty() may still drop it.
bool TDesignerKOPropertyRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  const int code = CodeOf(Row);
  if (Column != 2 || code == 0 || IsCheckCode(code)) return false;
  if (OnCommit) OnCommit(code, Text);
  return true;
}

// The requested state is ignored. The click is only forwarded, and the dataset itself works out
// the new value.
bool TDesignerKOPropertyRows::SetCheck(TRowKey Row, int Column, bool) {
  const int code = CodeOf(Row);
  if (Column != 2 || !IsCheckCode(code)) return false;
  if (OnClick) OnClick(code);
  return true;
}

// The set of rows is fixed, so an empty reset pair is enough to make views read all values again.
void TDesignerKOPropertyRows::Refresh() const {
  NotifyBeginReset();
  NotifyEndReset();
}

// ---- Field and index rows

int TDesignerKOFieldRows::FlatCount() const { return FDataSet.CountField(); }

// The order must match the column constants used by Text(), Editor() and SetText(), and the
// positions named in Bands().
TViewColumn TDesignerKOFieldRows::Column(int Column) const {
  static const TViewColumn columns[kColumnCount] = {
      {"№", caRight, 40},
      {"Идентификатор поля", caLeft, 150},
      {"Наименование поля", caLeft, 200},
      {"Тип и разрядность/размерность поля", caLeft, 170},
      {"Маска содержимого строки", caLeft, 140},
      {"Маска формата внешнего представления значения поля", caLeft, 140},
      {"Значение интерпретируемое как «неизвестное»", caLeft, 120},
      {"Значение интерпретируемое как «пустое»", caLeft, 120},
      {"Значение интерпретируемое как «отсутствие необходимости в наличие значения»", caLeft, 120},
      {"Набор синонимов значения поля", caLeft, 140},
      {"Функция получения значения поля", caLeft, 160}};
  return columns[Column];
}

// The labels run ahead of the column positions because one column, the type, stands for three
// numbers: "4-6" covers just column 3, and "7" sits over column 4.
std::vector<TViewBand> TDesignerKOFieldRows::Bands() const {
  return {{"1", 0, 0}, {"2", 1, 1}, {"3", 2, 2}, {"4-6", 3, 3}, {"7", 4, 4},   {"8", 5, 5},
          {"9", 6, 6}, {"10", 7, 7}, {"11", 8, 8}, {"12", 9, 9}, {"13", 10, 10}};
}

// Works in two steps: the first switch serves columns kept on the field itself, the second those
// kept in its AttributeDSKO object. A row with no field behind it reads as empty.
std::string TDesignerKOFieldRows::Text(TRowKey Row, int Column) const {
  const TMDField* f = FDataSet.GetField(IndexOfKey(Row));
  if (!f) return {};
  const TMDFieldAttributeDSKO* a = f->AttributeDSKO();
  switch (Column) {
    case kNumber: return std::to_string(IndexOfKey(Row) + 1);
    case kId: return f->MDName();
    case kName: return f->MDCaption();
    case kType: return f->TypeInfo();
    case kMask: return f->Maska;
    default: break;
  }
  // Without the attribute object only the remaining columns go blank; number, name and type have
  // already been answered above.
  if (!a) return {};
  switch (Column) {
    case kExternalFormat: return a->MaskExternalFormatting;
    case kUnknown: return a->ValNeizv;
    // This value and the synonyms are held as 8-bit text and converted on the way out, while their
    // neighbours are returned as stored. SetText() makes the same distinction in reverse.
    case kEmpty: return Cp1251ToUtf8(a->GetValPusto());
    case kNotCovered: return a->ValNeobjazat;
    case kSynonyms: return Cp1251ToUtf8(a->Synonym);
    case kExpression: return a->Expression;
    default: return {};
  }
}

std::optional<TEditControlDescr> TDesignerKOFieldRows::Editor(TRowKey Row, int Column) const {
  // The number follows from the position and the type has its own dialog, see BeginTypeEdit().
  // With no CanEdit callback set, the cells count as editable.
  if (Column == kNumber || Column == kType || (CanEdit && !CanEdit())) return std::nullopt;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.RightButtonVisible = true;
  d.Visible = true;
  d.Text = Text(Row, Column);
  if (OnPopUp) {
    auto popUp = OnPopUp;
    const int row = IndexOfKey(Row);
    // The text at the moment the editor opens is captured, so a pop-up that returns nothing gives
    // the cell its old text back.
    const std::string current = d.Text;
    d.OnRightButton = [popUp, row, Column, current](const TEditControlDescr::TCellRect&) {
      return popUp(row, Column, current).value_or(current);
    };
  }
  return d;
}

// Writes straight into the field. The tests repeat those of Editor(), so a caller that skips the
// editor meets the same limits.
bool TDesignerKOFieldRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  TMDField* f = FDataSet.GetField(IndexOfKey(Row));
  if (!f || Column == kNumber || Column == kType || (CanEdit && !CanEdit())) return false;
  TMDFieldAttributeDSKO* a = f->AttributeDSKO();
  switch (Column) {
    case kId: f->SetMDName(Text); break;
    case kName: f->SetMDCaption(Text); break;
    case kMask: f->Maska = Text; break;
    default:
      // Throws instead of returning false: the text has nowhere to go, and a quiet refusal would
      // look like an ordinary read-only cell.
      if (!a) throw Exception("Не найден объект Field.AttributeDSKO");
      switch (Column) {
        case kExternalFormat: a->MaskExternalFormatting = Text; break;
        case kUnknown: a->ValNeizv = Text; break;
        case kEmpty: a->SetValPusto(Utf8ToCp1251(Text)); break;
        case kNotCovered: a->ValNeobjazat = Text; break;
        case kSynonyms: a->Synonym = Utf8ToCp1251(Text); break;
        case kExpression: a->Expression = Text; break;
        // Leaves before the notifications below, so an unknown column is not counted as an edit.
        default: return false;
      }
  }
  if (OnEdit) OnEdit();
  // Reports every column of the row as changed, not just the one written.
  NotifyChanged(Row, 0, ColumnCount() - 1);
  return true;
}

// ---- The index page

TDesignerIndexPageMaps DatasetKOIndexPageMaps() {
  using enum TDesignerColumnId;
  // Changes a column's edit kind only if the map has that column, so a map without it is left as
  // it is.
  const auto edit = [](TDesignerColumnMap& Map, TDesignerColumnId Id, TDesignerCellEdit Edit) {
    if (const int at = Map.Find(Id); at >= 0) Map.Columns[static_cast<size_t>(at)].Edit = Edit;
  };
  TDesignerIndexPageMaps m;
  // These maps are replaced whole, so it has to happen before the loop below, which adds the
  // prefix to their names and changes their code column. Done later, it would wipe out both.
  m.VarLibrary = VarLibraryColumns(true);
  m.VarMask = VarMaskColumns(true);
  m.Rules = RuleColumns(false);
  for (TDesignerColumnMap* vars : {&m.VarLibrary, &m.VarExpression, &m.VarMask}) {
    vars->Name = "KO" + vars->Name;
    edit(*vars, VarCode, TDesignerCellEdit::Code);
  }
  m.Rules.Name = "KORules";
  m.Consts.Name = "KOConsts";
  m.KeyExpressions.Name = "KOKeyExpressions";
  edit(m.KeyExpressions, KeyExpression, TDesignerCellEdit::PopUp);
  if (const int at = m.KeyExpressions.Find(KeyNumber); at >= 0)
    m.KeyExpressions.Columns[static_cast<size_t>(at)].Title = "Номер";
  m.Indexes.Name = "KOIndexes";
  m.NewIndexName = "INDEX_001";
  m.PopUpParams = true;
  return m;
}

// ---- The designer

TDesignerDatasetKOPresenter::TDesignerDatasetKOPresenter(TMDDataSetKO& DataSet, TMDOMetadata* Metadata,
                                                         TKODesignerMode Mode, IFileChooser* Files,
                                                         std::string XsdFolder)
    : FDataSet(DataSet),
      FMetadata(Metadata ? Metadata : KOMetadataOf(DataSet)),
      FMode(Mode),
      FReadOnly(Mode == TKODesignerMode::SelectField),
      FFiles(Files),
      FXsdFolder(std::move(XsdFolder)),
      FPropertyRows(DataSet),
      FFieldRows(DataSet),
      FIndexPage(DataSet, DataSet.CollectIndexes(), [this] { Edited(); }, DatasetKOIndexPageMaps()) {
  // A field without its external attributes cannot be shown: its cells
  // would read as empty values the CFG never held. Nothing is touched yet.
  for (int i = 0; i < DataSet.CountField(); ++i)
    if (const TMDField* f = DataSet.GetField(i); f && (f->Count() == 0 || !f->AttributeDSKO()))
      throw Exception("Не найден объект Field.AttributeDSKO");
  // Null when the set has no description or carries an object of another type; the code below and
  // SaveDSParam() allow for that.
  FDescription = dynamic_cast<TMDODatasetKO*>(FDataSet.MDCommentInfo);
  // Only the editor gives a set a description; a picker reads the set as
  // it is and leaves the metadata alone.
  if (!FDescription && FMode == TKODesignerMode::Edit && FMetadata) {
    // The description enters the metadata at once, before the user has confirmed anything.
    // FAddedDescription records this so the destructor can take it out again.
    FDescription = FMetadata->DatasetsKO().Add();
    // Descriptions store 8-bit text, so the names are converted here and again in SaveDSParam().
    FDescription->Id = Utf8ToCp1251(FDataSet.MDName());
    FDescription->Name = Utf8ToCp1251(FDataSet.MDCaption());
    FDataSet.MDCommentInfo = FDescription;
    FAddedDescription = true;
  }
  // Fills in a missing owner only; an owner already set is left alone. This happens in every mode,
  // the pickers included.
  if (FDescription && !FDescription->OwnerMD) FDescription->OwnerMD = FDataSet.OwnerView();
  // The snapshot must be taken before the first edit, as Restore() and the comparison in
  // CloseWith() both measure against it. Field picking changes nothing and goes without one.
  if (FMode != TKODesignerMode::SelectField) {
    FCopy = std::make_unique<TMDDataSetKO>();
    FCopy->Assign(&FDataSet);
  }
  FIndexPage.SetReadOnly(FReadOnly);
  FIndexPage.Fill();
  FPropertyRows.OnCommit = [this](int Code, const std::string& Text) { CommitProperty(Code, Text); };
  // The value is read back from the set whether or not files were picked, so a cancelled dialog
  // leaves the cell showing what is stored.
  FPropertyRows.OnXsdButton = [this] {
    PickXsdFiles();
    return Cp1251ToUtf8(FDataSet.GetValueProperty(kCodeXsd));
  };
  FPropertyRows.OnClick = [this](int Code) { ClickProperty(Code); };
  FFieldRows.CanEdit = [this] { return !FReadOnly; };
  // The index page is refreshed too, so that a field renamed in the table does not stay there
  // under its old name.
  FFieldRows.OnEdit = [this] {
    Edited();
    FIndexPage.RefreshFields();
  };
}

TDesignerDatasetKOPresenter::~TDesignerDatasetKOPresenter() {
  // A description the editor added goes again unless the set was kept.
  if (FAddedDescription && FMetadata && FDescription) {
    // The position is looked up now instead of being remembered from the constructor, since the
    // list may have changed in the meantime.
    const int at = FMetadata->DatasetsKO().DSIndexOf(FDescription, false);
    if (at >= 0) FMetadata->DatasetsKO().Del(at);
    // The link is cleared only while it still points at the added description, so one attached
    // later by other code survives.
    if (FDataSet.MDCommentInfo == FDescription) FDataSet.MDCommentInfo = nullptr;
  }
}

std::string TDesignerDatasetKOPresenter::Caption() const {
  const std::string caption = FDataSet.MDCaption();
  return caption.empty() ? kCaption : StrFormat("%s: %s", kCaption, caption.c_str());
}

void TDesignerDatasetKOPresenter::ApplySettings(const TDatasetKODesignerSettings& Settings) {
  FSettings = Settings;
  // Settings can make the designer read-only but never lift it, so field picking stays read-only
  // whatever is passed in.
  FReadOnly = FReadOnly || Settings.ReadOnly;
  FIndexPage.SetReadOnly(FReadOnly);
  // An index number out of range leaves the focus where it is.
  if (Settings.IndexNum >= 0 && Settings.IndexNum < FDataSet.CollectIndexes().Count())
    SetFocusedIndex(Settings.IndexNum);
}

// With pop-ups disabled, only the lists of the page being picked from lose their menu; lists are
// told apart by address. For page 3 that means all three variable lists, and other page numbers
// block none.
bool TDesignerDatasetKOPresenter::OffersListMenu(const TDesignerList& List) {
  if (!FSettings.DisablePopUp) return true;
  switch (FSettings.IndexPage) {
    case 2: return &List != &FIndexPage.Consts();
    case 3: return &List != &FIndexPage.VarExpression() && &List != &FIndexPage.VarMask() && &List != &FIndexPage.VarLibrary();
    case 4: return &List != &FIndexPage.Rules();
    default: return true;
  }
}

int TDesignerDatasetKOPresenter::FocusedIndex() const {
  return FIndexPage.Focused() ? FIndexPage.Focused()->ItemIndex() : -1;
}

void TDesignerDatasetKOPresenter::SetFocusedIndex(int Index) {
  FIndexPage.Focus(FDataSet.CollectIndexes().GetItemIndex(Index));
}

// Kind 1 is the mask list and 2 the library list; any other value, 0 included, means the
// expression list.
TDesignerList& TDesignerDatasetKOPresenter::Variables(int Kind) {
  switch (Kind) {
    case 1: return FIndexPage.VarMask();
    case 2: return FIndexPage.VarLibrary();
    default: return FIndexPage.VarExpression();
  }
}

std::vector<TMDObj*> TDesignerDatasetKOPresenter::IndexVariables(int Kind) {
  std::vector<TMDObj*> vars;
  const TDesignerList& list = Variables(Kind);
  for (int row = 0; row < list.FlatCount(); ++row) vars.push_back(list.Object(row));
  return vars;
}

// IndexVar decides which of the three variable lists is meant, here and in SetFocusedVariable(),
// so both speak of the same list.
int TDesignerDatasetKOPresenter::FocusedVariable() { return Variables(FSettings.IndexVar).Focused(); }

void TDesignerDatasetKOPresenter::SetFocusedVariable(int Row) { Variables(FSettings.IndexVar).SetFocused(Row); }

// Falls back to English when there is no keyboard service or it reports 0.
uint32_t TDesignerDatasetKOPresenter::KeyboardLanguage() const {
  const uint32_t language = FKeyboard ? FKeyboard->ActiveLanguage() : 0;
  return language ? language : kLangEnglish;
}

// Only the identifier asks for the language switch. FSavedLanguage is shared with the field table,
// the index cells and RestoreLayout(), so a switch made in one place can be undone from another.
void TDesignerDatasetKOPresenter::PropertyFocused(int Code) {
  if (FKeyboard) ChangeLanguage(Code == kCodeId, FSavedLanguage, *FKeyboard, KeyboardLanguage());
}

void TDesignerDatasetKOPresenter::FieldColumnFocused(int Column) {
  if (FKeyboard)
    ChangeLanguage(Column == TDesignerKOFieldRows::kId, FSavedLanguage, *FKeyboard, KeyboardLanguage());
}

void TDesignerDatasetKOPresenter::IndexCellFocused(bool Identifier) {
  if (!FKeyboard) return;
  if (Identifier) {
    ChangeLanguage(true, FSavedLanguage, *FKeyboard, KeyboardLanguage());
    return;
  }
  // Other index cells activate this fixed layout directly and leave FSavedLanguage untouched.
  FKeyboard->Activate("00000419");
}

void TDesignerDatasetKOPresenter::RestoreLayout() {
  if (FKeyboard) ChangeLanguage(false, FSavedLanguage, *FKeyboard);
}

// The focus runs in a ring: the properties in table order, then Import, Save and Cancel, then the
// first property again. From code 50 it goes to 2 and then 51; after 20, the last, it goes to the
// first button that can take it.
TDesignerDatasetKOPresenter::TKOTabPosition TDesignerDatasetKOPresenter::NextTab(TKOTabPosition At) const {
  const std::vector<int> codes = TDesignerKOPropertyRows::Codes();
  const TKOTabPosition grid{tsGrid, codes.front()};
  // The next stop after one, the buttons passed over when they cannot
  // take the focus.
  const auto after = [&](TKOTabStop Stop) -> TKOTabPosition {
    switch (Stop) {
      case tsImport:
        if (SaveVisible()) return {tsSave, 0};
        return {tsCancel, 0};
      case tsSave: return {tsCancel, 0};
      case tsCancel: return grid;
      // Leaving the grid is handled below the switch, where each button is tried in turn. Cancel
      // is the last resort and needs no test.
      case tsGrid: break;
    }
    if (ImportEnabled()) return {tsImport, 0};
    if (SaveVisible()) return {tsSave, 0};
    return {tsCancel, 0};
  };
  if (At.Stop != tsGrid) return after(At.Stop);
  const auto it = std::find(codes.begin(), codes.end(), At.Code);
  // A code not in the table restarts at the first property.
  if (it == codes.end()) return grid;
  if (it + 1 != codes.end()) return {tsGrid, *(it + 1)};
  return after(tsGrid);
}

// Returns the text the editor should open with. An empty optional means no editor at all, which
// differs from an empty string: Delete opens the editor with nothing in it.
std::optional<std::string> TDesignerDatasetKOPresenter::BeginPropertyEdit(int Code, TPropertyEditStart How,
                                                                         const std::string& Typed,
                                                                         uint32_t KeyboardLanguage) const {
  if (FReadOnly || !KORowOf(Code) || TDesignerKOPropertyRows::IsCheckCode(Code)) return std::nullopt;
  const std::optional<TEditControlDescr> editor = FPropertyRows.Editor(TDesignerKOPropertyRows::CodeRow(Code), 2);
  // For a list control the selected item's text counts, not the control's own text. The range test
  // covers a control with no selection or no items.
  std::string current = editor ? editor->Text : std::string();
  if (editor && editor->ItemIndex >= 0 && static_cast<size_t>(editor->ItemIndex) < editor->Items.size())
    current = editor->Items[static_cast<size_t>(editor->ItemIndex)].Text;
  switch (How) {
    case TPropertyEditStart::Click:
    case TPropertyEditStart::F2: return current;
    case TPropertyEditStart::Delete: return std::string();
    case TPropertyEditStart::Typed:
      if (Code == kCodeId) {
        // An identifier cannot be started while the Russian layout is active; otherwise the typed
        // text goes through the identifier filter.
        if (KeyboardLanguage == kLangRussian) return std::nullopt;
        return FilterIdentifierKey(Typed, true);
      }
      // Exactly one ASCII digit may open a numeric cell: "7" starts the editor with "7", while
      // "12" or "a" starts nothing.
      if (IsDigitsCode(Code))
        return Typed.size() == 1 && AsciiIsDigit(Typed[0]) ? std::optional<std::string>(Typed) : std::nullopt;
      return Typed;
  }
  return std::nullopt;
}

// Applies to digits-only properties and nothing else. There Backspace is refused as well as every
// printable key that is not a single digit.
bool TDesignerDatasetKOPresenter::RefusesKey(int Code, const std::string& Typed, bool Backspace) {
  if (!IsDigitsCode(Code)) return false;
  // Keys that type nothing (Enter, the arrows) are the editor's.
  const bool types = !Typed.empty() && static_cast<unsigned char>(Typed[0]) >= 0x20 && Typed[0] != 0x7F;
  return Backspace || (types && !(Typed.size() == 1 && AsciiIsDigit(Typed[0])));
}

void TDesignerDatasetKOPresenter::CommitProperty(int Code, const std::string& Text) {
  if (FReadOnly) return;
  // Text with any non-digit in it is dropped without a message. Empty text passes, because
  // all_of() is true for an empty range, so a number can be cleared.
  if (IsDigitsCode(Code) && !std::all_of(Text.begin(), Text.end(), [](char c) { return AsciiIsDigit(c); })) return;
  FDataSet.ChangeProperty(Code, Text);
  Edited();
  // All rows are read again, not just this one, so a change that affects other properties shows at
  // once.
  FPropertyRows.Refresh();
}

void TDesignerDatasetKOPresenter::ClickProperty(int Code) {
  if (FReadOnly || !TDesignerKOPropertyRows::IsCheckCode(Code)) return;
  FDataSet.ClickOnProperty(Code);
  Edited();
  FPropertyRows.Refresh();
}

// True means the key was used up, even when a read-only designer ignored the click. False leaves
// the space to ordinary typing.
bool TDesignerDatasetKOPresenter::SpaceOnProperty(int Code) {
  if (!TDesignerKOPropertyRows::IsCheckCode(Code)) return false;
  ClickProperty(Code);
  return true;
}

// False means nothing was stored: no chooser, read-only, a cancelled dialog, or no file that could
// be kept. The chosen files replace the old value; they are not added to it.
bool TDesignerDatasetKOPresenter::PickXsdFiles() {
  if (!FFiles || FReadOnly) return false;
  std::optional<std::string> chosen;
  try {
    chosen = FFiles->OpenFiles(kXsdTitle, FXsdFolder, kXsdFilter);
  } catch (const std::exception& e) {
    throw Exception(StrFormat("Сбой работы TFileOpenDialog, %s", e.what()));
  }
  if (!chosen || chosen->empty()) return false;
  // The chooser gives several files one per line.
  std::vector<std::string> files;
  // Each step jumps past the line break, so "a\nb" gives "a" from 0, "b" from 2, and stops at 4.
  // Blank lines are skipped by the length test.
  for (size_t at = 0; at <= chosen->size();) {
    size_t end = chosen->find('\n', at);
    if (end == std::string::npos) end = chosen->size();
    if (end > at) files.push_back(chosen->substr(at, end - at));
    at = end + 1;
  }
  const std::string start = IncludeTrailingPathDelimiter(FXsdFolder);
  std::vector<std::string> taken;
  for (const std::string& f : files) {
    // Files directly in the schema folder are stored by name alone. The folder gets its trailing
    // delimiter first because ExtractFilePath() keeps one; without it the two would not match.
    // Files in subfolders keep their full path.
    if (!FXsdFolder.empty() && ExtractFilePath(f) == start) {
      taken.push_back(ExtractFileName(f));
    } else if (f.size() >= kXsdPathLimit) {
      // Only full paths are measured. A path that is too long is reported and left out, and the
      // loop goes on with the rest.
      ShowTaskMessage(TaskMessageCaption(tmkInformation),
                      StrFormat("Длина полного пути файла %s превышает допустимое значение.\r\nДанный файл не будет "
                                "добавлен.",
                                f.c_str()),
                      tmkInformation, tbOk);
    } else {
      taken.push_back(f);
    }
  }
  if (taken.empty()) return false;
  std::string joined;
  // Several files become one value, such as "a.xsd//b.xsd", with no separator at either end.
  for (const std::string& t : taken) joined += (joined.empty() ? "" : "//") + t;
  CommitProperty(kCodeXsd, joined);
  return true;
}

bool TDesignerDatasetKOPresenter::ImportFromFile(const std::function<bool(TMDDataSetKO&)>& ShowStructure) {
  if (FReadOnly || !ShowStructure) return false;
  TCommentedObject* comment = FDataSet.MDCommentInfo;
  const bool imported = ShowStructure(FDataSet);
  // The set's link to its description is put back after the import, successful or not, so that
  // whatever the callback did to the set cannot detach it.
  FDataSet.MDCommentInfo = comment;
  if (!imported) return false;
  Edited();
  FPropertyRows.Refresh();
  FFieldRows.Refresh();
  // The import may replace the indexes as well as the fields, so the index page is filled anew and
  // not merely refreshed.
  FIndexPage.Fill();
  return true;
}

TMDField& TDesignerDatasetKOPresenter::AddField() {
  TMDField* f = FDataSet.AddField();
  // The name is set before the refreshes, so the lists never show the new field without one.
  f->SetMDName(FDataSet.GetUniqMDName("", "FIELD_001"));
  Edited();
  FFieldRows.Refresh();
  FIndexPage.RefreshFields();
  return *f;
}

// Pairs with EndTypeEdit(). The position is kept, not the field, so fields must not be moved or
// deleted while the type dialog is open.
void TDesignerDatasetKOPresenter::BeginTypeEdit(int Field) {
  FTypeField = Field;
  FTypeFrame.InitSetDataType(FDataSet.GetField(Field), FSessionLevel);
}

bool TDesignerDatasetKOPresenter::EndTypeEdit() {
  TMDField* f = FDataSet.GetField(FTypeField);
  FTypeField = -1;
  if (!f || FReadOnly || !FTypeFrame.Accepted()) return false;
  // An edit is counted only when the stored type really changed, yet the method returns true for
  // any accepted dialog.
  if (StoreAcceptedType(FTypeFrame, *f)) {
    Edited();
    FFieldRows.Refresh();
  }
  return true;
}

bool TDesignerDatasetKOPresenter::DeleteFields(std::vector<int> Positions) {
  if (FReadOnly) return false;
  // unique() removes only neighbouring duplicates, so sorting has to come first. With six fields,
  // {5, 2, 2, 9} becomes {2, 5}: the repeat goes, and then 9 as out of range.
  std::sort(Positions.begin(), Positions.end());
  Positions.erase(std::unique(Positions.begin(), Positions.end()), Positions.end());
  Positions.erase(std::remove_if(Positions.begin(), Positions.end(),
                                 [&](int p) { return p < 0 || p >= FDataSet.CountField(); }),
                  Positions.end());
  if (Positions.empty()) return false;
  const std::string text =
      Positions.size() == 1
          ? "Вы уверены, что хотите удалить \"" + FDataSet.GetField(Positions[0])->MDName() + "\"?"
          : "Вы уверены, что хотите удалить выбранные поля(" + std::to_string(Positions.size()) + ")?";
  if (ShowTaskMessage({}, text, tmkConfirmation, tbYes | tbNo) != mrYes) return false;
  // Deletes from the back, because removing a field shifts those after it. For {2, 5}, field 5
  // goes first and position 2 still names the right one.
  for (auto it = Positions.rbegin(); it != Positions.rend(); ++it) {
    TMDField* f = FDataSet.GetField(*it);
    // The key entries that refer to the field are removed while it still exists; after
    // DeleteSelf() the pointer must not be used.
    FDataSet.DelKeyField(f);
    f->DeleteSelf();
  }
  // One renumbering after the loop closes the gaps left by all deleted fields together.
  FDataSet.RenumberKeyFields();
  Edited();
  FFieldRows.Refresh();
  FIndexPage.RefreshFields();
  return true;
}

// Turns a drop onto a row into a relative move. If DropPlace() answers 2 for a row dragged from 4,
// MoveField() gets -2. Dropping a row on itself does nothing.
bool TDesignerDatasetKOPresenter::DropField(int From, int Target) {
  if (Target == From || Target < 0 || Target >= FDataSet.CountField()) return false;
  return MoveField(From, DropPlace(From, Target) - From);
}

bool TDesignerDatasetKOPresenter::MoveField(int Position, int Delta) {
  // A move past either end is refused, not cut short: with five fields, position 4 and delta 1
  // give 5, which is out of range.
  const int to = Position + Delta;
  if (FReadOnly || Position < 0 || to < 0 || Position >= FDataSet.CountField() || to >= FDataSet.CountField())
    return false;
  FDataSet.Move(Position, to);
  Edited();
  FFieldRows.Refresh();
  return true;
}

TMDItemIndex& TDesignerDatasetKOPresenter::AddIndex() {
  // Through the list, as its "Добавить": the list's OnEdit counts the edit
  // and shows the new index's pages.
  return static_cast<TMDItemIndex&>(AppendIndex(FIndexPage.Indexes()));
}

// Stops at the first missing value, identifier before name. FFocusedProperty tells the window
// which property to focus, and 0 means that nothing is missing.
bool TDesignerDatasetKOPresenter::CheckDSParam() {
  FFocusedProperty = 0;
  if (FDataSet.MDName().empty()) {
    ShowTaskMessage({}, "Укажите идетификатор набора данных!", tmkInformation, tbOk);
    FFocusedProperty = kCodeId;
    return false;
  }
  if (FDataSet.MDCaption().empty()) {
    ShowTaskMessage({}, "Укажите наименование набора данных!", tmkInformation, tbOk);
    FFocusedProperty = kCodeName;
    return false;
  }
  return true;
}

// Copies the set's current names into its description, converted to 8-bit text. It follows
// whatever the set holds, so it serves saving and rollback alike.
void TDesignerDatasetKOPresenter::SaveDSParam() {
  if (!FDescription) return;
  FDescription->Id = Utf8ToCp1251(FDataSet.MDName());
  FDescription->Name = Utf8ToCp1251(FDataSet.MDCaption());
}

void TDesignerDatasetKOPresenter::Restore() {
  if (!FCopy) return;
  // The lists let go of the objects the copy replaces before they go.
  FIndexPage.Detach();
  // The link is carried across Assign() by hand, so the set keeps its present description and not
  // whatever the copy refers to.
  TCommentedObject* comment = FDataSet.MDCommentInfo;
  FDataSet.Assign(FCopy.get());
  FDataSet.MDCommentInfo = comment;
  // Must follow Assign(): the description may already hold the edited names, and this sets them
  // back to the restored ones.
  SaveDSParam();
  FPropertyRows.Refresh();
  FFieldRows.Refresh();
  FIndexPage.Fill();
}

// An empty result keeps the window open. mrNo discards the edits without asking; any other request
// asks the user, but only if the set really differs from the copy.
std::optional<int> TDesignerDatasetKOPresenter::CloseWith(int Result) {
  if (FReadOnly) return Result;
  if (Result == mrNo) {
    Restore();
    return mrNo;
  }
  // The description gets the new names before the question is put. If the answer is no, Restore()
  // sets them back.
  SaveDSParam();
  // No edits means no comparison is needed. Otherwise the contents decide, so edits that cancel
  // each other out count as no change.
  bool same = FEdits == 0;
  if (!same && FCopy) {
    TMDDataSetKO now;
    // Compares a fresh copy with the old one. Both have been through Assign(), so anything it does
    // not carry over cannot make them differ.
    now.Assign(&FDataSet);
    same = now.Equals(FCopy.get());
  }
  if (same) return mrNo;
  switch (ShowTaskMessage(TaskMessageCaption(tmkConfirmation), "Сохранить изменения?", tmkConfirmation,
                          tbYes | tbNo | tbCancel)) {
    case mrYes:
      // Checked here as well because the close box arrives without passing through PressSave().
      if (!CheckDSParam()) return std::nullopt;
      SaveDSParam();
      FAddedDescription = false;  // kept with the set
      return mrOk;
    case mrNo:
      Restore();
      return mrNo;
    // Cancel keeps the window open with the edits still in place.
    default: return std::nullopt;
  }
}

std::optional<int> TDesignerDatasetKOPresenter::PressSave() {
  RestoreLayout();
  // The required values are checked before the question about saving, so the user is not asked to
  // confirm a set that cannot be kept. An unchanged set still closes with mrNo.
  if (!CheckDSParam()) return std::nullopt;
  SaveDSParam();
  return CloseWith(mrOk);
}

// Leaving this way rolls the edits back without a question, unlike the close box, which asks.
std::optional<int> TDesignerDatasetKOPresenter::PressCancel() {
  RestoreLayout();
  return CloseWith(mrNo);
}

std::optional<int> TDesignerDatasetKOPresenter::PressClose() {
  // The picker's close box: nothing chosen, nothing restored.
  if (FReadOnly) return mrCancel;
  return CloseWith(mrOk);
}

std::optional<int> TDesignerDatasetKOPresenter::PressSelect() {
  // The previous choice is cleared first, so a row out of range or an unknown page leaves nothing
  // selected.
  FSelected = nullptr;
  if (FSettings.MainPage == 1 || FMode == TKODesignerMode::SelectField) {
    if (FFocusedField >= 0 && FFocusedField < FDataSet.CountField()) FSelected = FDataSet.GetField(FFocusedField);
  } else {
    // The focused row of the index page the picker shows.
    switch (FSettings.IndexPage) {
      case 1: FSelected = FIndexPage.KeyExpressions().Object(FIndexPage.KeyExpressions().Focused()); break;
      case 2: FSelected = FIndexPage.Consts().Object(FIndexPage.Consts().Focused()); break;
      // FocusedVariable() goes by the same IndexVar, so the row number belongs to the list it is
      // applied to.
      case 3: FSelected = Variables(FSettings.IndexVar).Object(FocusedVariable()); break;
      case 4: FSelected = FIndexPage.Rules().Object(FIndexPage.Rules().Focused()); break;
      default: break;
    }
  }
  if (FReadOnly) return mrOk;
  return CloseWith(mrOk);
}

std::optional<int> TDesignerDatasetKOPresenter::DoubleClickField(int Row) {
  // Double-click chooses only in a read-only designer; elsewhere the empty result leaves the
  // window open.
  if (!FReadOnly || Row < 0 || Row >= FDataSet.CountField()) return std::nullopt;
  FSelected = FDataSet.GetField(Row);
  return mrOk;
}

// ---- Entries

int EditDatasetKO(TMDDataSetKO& DataSet, bool ShowFieldsTab, TMDOMetadata* Metadata,
                  const TDatasetKOWindowRunner& Run) {
  (void)ShowFieldsTab;
  // The presenter lives until the window has returned its result. Its destructor then removes a
  // description it added, unless the user kept the set.
  TDesignerDatasetKOPresenter d(DataSet, Metadata, TKODesignerMode::Edit);
  return Run(d);
}

int CreateNewDatasetKO(TMDProject& Project, const TDatasetKOWindowRunner& Run) {
  // The new set is built outside the project and joins it only after mrOk, so a cancelled window
  // leaves no trace in the dataset list.
  auto set = std::make_unique<TMDDataSetKO>();
  set->SetMDName("NEW");
  TMDOMetadata* md = Project.MDTambrix().Metadata();
  int result = mrCancel;
  {
    // The inner block ends the presenter before the set is copied, so its cleanup is over by then.
    // After mrOk the description is kept, and its pointer can be handed on below.
    TDesignerDatasetKOPresenter d(*set, md, TKODesignerMode::Edit);
    result = Run(d);
  }
  if (result != mrOk) return result;
  TMDDataSetKO& added = Project.AddNewDatasetKO();
  TCommentedObject* comment = set->MDCommentInfo;
  added.Assign(set.get());
  // The project's set takes over the description itself. Its owner must change too, as it still
  // points at the temporary set, which is destroyed on return.
  added.MDCommentInfo = comment;
  if (auto* desc = dynamic_cast<TMDODatasetKO*>(comment)) desc->OwnerMD = added.OwnerView();
  return result;
}

int ShowDatasetKODesigner(TMDDataSetKO& DataSet, TDatasetKODesignerSettings& Settings, TMDOMetadata* Metadata,
                          const TDatasetKOWindowRunner& Run) {
  // In this mode no description is added, but a copy is kept, so editing and rollback work unless
  // the settings ask for read-only.
  TDesignerDatasetKOPresenter d(DataSet, Metadata, TKODesignerMode::Show);
  d.ApplySettings(Settings);
  const int result = Run(d);
  // The settings carry the choice back to the caller as well as the options in. It has to be read
  // while the presenter still exists.
  Settings.Selected = d.Selected();
  return result;
}

int SelectDatasetKOField(TMDDataSetKO& DataSet, TMDObj*& Chosen, TMDOMetadata* Metadata,
                         const TDatasetKOWindowRunner& Run) {
  TDesignerDatasetKOPresenter d(DataSet, Metadata, TKODesignerMode::SelectField);
  TDatasetKODesignerSettings s;
  // Main page 1 is the one for which PressSelect() takes the focused field and not a row of the
  // index page.
  s.MainPage = 1;
  s.SetButtonsVisible = 1;
  s.ReadOnly = true;
  d.ApplySettings(s);
  const int result = Run(d);
  // Chosen is overwritten whatever the outcome, so the caller must look at the result before using
  // it.
  Chosen = d.Selected();
  return result;
}

}  // namespace zavek
