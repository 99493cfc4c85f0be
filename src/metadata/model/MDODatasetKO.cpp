/*
 * Ties external data set descriptions to the file settings that share their Ids, compares two
 * descriptions, and shows and edits them in the configuration tree and the designer. Prep comes
 * first: it binds FileSetting and prepares the fields and indexes; CalcExprFields then hands the
 * current data file to the fields, and GetBadMappingText lists those that got no value. While
 * calculating, the fields call back into RowTagName and FirstFormatFor, which give empty texts as
 * long as no file setting is bound. The list class owns the data sets, gives each new one its
 * Parent link and prepares them one after another.
 */
#include "metadata/model/MDODatasetKO.h"

#include <algorithm>

#include "metadata/catalog/AttributeKeys.h"
#include "platform/Cp1251Case.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Entry i - 1 is the caption of tree node i: the Id, the kind of presentation, the name. The order
// has to stay in step with the switches in SetValuesToTree, SetValueFromTree and AddControlEdit.
constexpr const char* kNodeAttributes[] = {attrKey_ODSKOMD_DSKO_01, attrKey_ODSKOMD_DSKO_02,
                                           attrKey_ODSKOMD_DSKO_03};

}  // namespace

// ---- TMDODatasetKO

TMDODatasetKO::TMDODatasetKO(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fFields(std::make_unique<TMDODatasetKOFields>(this)),
      fIndexes(std::make_unique<TMDOIndexes>(this)) {
  Clear();
}

TMDODatasetKO::~TMDODatasetKO() = default;

// Resets the data set's own attributes and unbinds the file setting. Fields and indexes stay as
// they are; Assign replaces them through their own Assign.
void TMDODatasetKO::Clear() {
  Id.clear();
  Name.clear();
  TypeDatasetKO = tdNONE;
  FileSetting = nullptr;
}

// A source of another type is refused before anything changes. The source must be a different
// object, since Clear runs before the values are read. The copy ends up without a file setting, so
// it needs its own Prep before RowTagName or FirstFormatFor can return anything.
void TMDODatasetKO::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODatasetKO*>(&source);
  if (!src) return;
  TCommentedObject::Assign(source);
  Clear();
  Id = src->Id;
  TypeDatasetKO = src->TypeDatasetKO;
  Name = src->Name;
  fFields->Assign(*src->fFields);
  fIndexes->Assign(*src->fIndexes);
}

// The file is stored before the fields run, because each field reads it back through its owning
// data set. With a null fileInfo every field fails and lands in the list of bad mappings. The
// pointer is kept after the call and not owned.
void TMDODatasetKO::CalcExprFields(TMDEFileInfo* fileInfo) {
  FCurrentFileInfo = fileInfo;
  fFields->CalcExprFields();
}

// Reflects the last CalcExprFields; an empty text means that no field was reported.
std::string TMDODatasetKO::GetBadMappingText() const {
  std::string out;
  for (const TMDODatasetKOField* f : fFields->BadMappedFields()) {
    if (!out.empty()) out += ", ";
    out += f->GetBadMappingText();
  }
  return out;
}

std::string TMDODatasetKO::RowTagName() const { return FileSetting ? FileSetting->RowTagName : std::string(); }

std::string TMDODatasetKO::FirstFormatFor(enumTypeField type) const {
  if (!FileSetting) return std::string();
  // Only the three date and time types have formats; any other type leaves the pointer null and
  // gives an empty text. With DateFormatA holding "dd.mm.yyyy" and "yyyymmdd", tfDATE yields
  // "dd.mm.yyyy".
  const std::vector<std::string>* formats = type == tfDATE       ? &FileSetting->DateFormatA
                                            : type == tfTIME     ? &FileSetting->TimeFormatA
                                            : type == tfDATETIME ? &FileSetting->DtTmFormatA
                                                                 : nullptr;
  return formats && !formats->empty() ? formats->front() : std::string();
}

// A data set without a file setting of the same Id stops here, before its fields and indexes are
// prepared. The setting belongs to the metadata, so the metadata must outlive this binding. A null
// metadata is caught by the list's Prep, not here.
void TMDODatasetKO::Prep(TMDOMetadata* metadata) {
  try {
    FileSetting = metadata->FileSettings().FileSettingByID(Id, {fbsExceptionIfNull});
    fFields->Prep(this);
    fIndexes->Prep();
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой подготовки к выполнению внешнего набора данных \"%s\".", MsgText(Id).c_str()));
  }
}

namespace {

// The masks of a supplementary file list, in case-insensitive order.
std::vector<std::string> SortedMasks(const TMDOFileSettingsDOP& list) {
  // Case folding serves the order only; the returned masks keep their spelling. "b*.txt", "A*.txt"
  // comes back as "A*.txt", "b*.txt", while "a*.txt" and "A*.txt" still compare as different.
  std::vector<std::string> masks;
  for (const auto& item : list.Items) masks.push_back(item->FileMask);
  std::stable_sort(masks.begin(), masks.end(), [](const std::string& a, const std::string& b) {
    return Cp1251UpperCopy(a) < Cp1251UpperCopy(b);
  });
  return masks;
}

// The order of the masks does not matter, but their number does. The size and flag tests come
// first, so the sorted copies are built only when these agree.
bool SameSupplementaryFiles(const TMDOFileSettingsDOP& a, const TMDOFileSettingsDOP& b) {
  return a.Items.size() == b.Items.size() && a.PhysControl == b.PhysControl && a.LogicControl == b.LogicControl &&
         SortedMasks(a) == SortedMasks(b);
}

// Joins the formats into one text for comparison, so the same formats in a different order count
// as a difference.
std::string FormatsText(const std::vector<std::string>& formats) { return FormatArrToStr(formats, "%s", "\r\n", false); }

}  // namespace

// A null description raises an exception, whereas a description without a bound file setting
// simply compares as different, so both sides need Prep first. With ffs equal to {ffXML} the
// delimiters, header rows and default format are skipped; {ffXML} plus any format other than ffDBF
// brings them back, and so does an empty set.
bool TMDODatasetKO::IsEqual(const TMDODatasetKO* dsko1, const TMDODatasetKO* dsko2, enumFormatFileSet ffs,
                            bool checkOB, bool checkVO) {
  try {
    if (!dsko1) throw Exception("Не определено описание набора 1.");
    if (!dsko2) throw Exception("Не определено описание набора 2.");
    // Delimited text unless the descriptions are meant for DBF and XML only.
    const bool text = !(ffs == enumFormatFileSet{ffDBF} || ffs == enumFormatFileSet{ffXML} ||
                        ffs == enumFormatFileSet{ffDBF, ffXML});
    const TMDODatasetKOFields& f1 = dsko1->Fields();
    const TMDODatasetKOFields& f2 = dsko2->Fields();
    if (dsko1->TypeDatasetKO != dsko2->TypeDatasetKO || f1.GetCount() != f2.GetCount()) return false;
    // For delimited text both lists must name the same Ids at the same index; the lookup by Id
    // further down would not notice a different list order.
    if (text)
      for (int32_t i = 0; i < f1.GetCount(); ++i)
        if (f1.Items(i)->Id != f2.Items(i)->Id) return false;
    // The counts are already known to be equal, so looking up each field of the first list in the
    // second is enough for lists with unique Ids.
    for (int32_t i = 0; i < f1.GetCount(); ++i) {
      const TMDODatasetKOField* other = f2.FieldByID(f1.Items(i)->Id);
      if (!other || !TMDODatasetKOField::IsEqual(f1.Items(i), other)) return false;
    }
    TMDOFileSetting* s1 = dsko1->FileSetting;
    TMDOFileSetting* s2 = dsko2->FileSetting;
    if (!s1 || !s2) return false;
    if (s1->FileMask != s2->FileMask || s1->FileNameTmpl != s2->FileNameTmpl ||
        s1->GetPageCode() != s2->GetPageCode() || FormatsText(s1->DateFormatA) != FormatsText(s2->DateFormatA) ||
        FormatsText(s1->TimeFormatA) != FormatsText(s2->TimeFormatA) ||
        FormatsText(s1->DtTmFormatA) != FormatsText(s2->DtTmFormatA) || s1->PhysControl != s2->PhysControl ||
        s1->LogicControl != s2->LogicControl || s1->AllowQuotedFields != s2->AllowQuotedFields ||
        s1->QuoteChars != s2->QuoteChars)
      return false;
    // These settings describe the layout of a text file, hence they are left out for DBF and XML.
    if (text && (s1->DelimFields != s2->DelimFields || s1->DelimRecords != s2->DelimRecords ||
                 s1->SkeepHeaderRows != s2->SkeepHeaderRows || s1->HeaderPos != s2->HeaderPos ||
                 !DecimalSepA_IsEqual(s1->DecimalSepA, s2->DecimalSepA) || s1->FormatDefOn != s2->FormatDefOn ||
                 s1->FormatDef != s2->FormatDef))
      return false;
    if (checkOB && !SameSupplementaryFiles(s1->FileSettingsOB(), s2->FileSettingsOB())) return false;
    if (checkVO && !SameSupplementaryFiles(s1->FileSettingsVO(), s2->FileSettingsVO())) return false;
    return true;
  } catch (const Exception&) {
    RaiseWrapped("Сбой сравнения описаний наборов ПЛ.");
  }
}

// The data set gets a node with code 0 and below it the attribute nodes 1 to 3. Empty sections get
// no node; the pop-up commands create them on request.
void TMDODatasetKO::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, Id, this);
  for (int32_t i = 1; i <= 3; ++i) AddTreeNode(tree, own, i, AttrTitle8(kNodeAttributes[i - 1]), this);
  if (fFields->GetCount() > 0) fFields->AddVirtualNode(tree, own);
  if (fIndexes->GetCount() > 0) fIndexes->AddVirtualNode(tree, own);
}

// Column 0 holds captions and column 1 values. The data set's own node, index 0, shows its Id as
// the caption and nothing in column 1.
std::string TMDODatasetKO::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return Id;
    return index >= 1 && index <= 3 ? AttrTitle8(kNodeAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return To8(enumTypeDatasetInfos[TypeDatasetKO].Note);
    case 3: return Name;
    default: return std::string();
  }
}

// Changing the Id does not rebind FileSetting; that takes another Prep.
void TMDODatasetKO::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: Id = newText; break;
    // A text that matches no row leaves the type as it was.
    case 2:
      // The caption, or the designer's combo item "code - caption".
      for (const auto& row : enumTypeDatasetInfos)
        if (newText == To8(row.Note) || newText == To8(std::string(row.Code) + " - " + std::string(row.Note))) {
          TypeDatasetKO = row.Kind;
          break;
        }
      break;
    case 3: Name = newText; break;
    default: break;
  }
}

// ---- TMDODatasetsKO

TMDODatasetKO* TMDODatasetsKO::Add() {
  // The list owns the new data set and the returned pointer only refers to it. Parent is needed
  // later by the pop-up command that adds a sibling and by the Id combo, which reaches the
  // metadata through it.
  TMDODatasetKO* ds = fItems.Append(std::make_unique<TMDODatasetKO>(this));
  ds->Parent = this;
  return ds;
}

std::unique_ptr<TMDODatasetKO> TMDODatasetsKO::Del(int32_t index) {
  // Taking an entry out can fail only by its position, which raises the
  // list's range error.
  return fItems.Delete(index);
}

// Returns -1 for a data set outside the list unless exceptionIfNull is set. A null ds is then
// reported with an empty identifier.
int32_t TMDODatasetsKO::DSIndexOf(const TMDODatasetKO* ds, bool exceptionIfNull) const {
  try {
    const int32_t i = IndexOf(ds);
    if (i == -1 && exceptionIfNull)
      throw Exception(StrFormat("Не найден внешний набор с идентификатором \"%s\".",
                                ds ? MsgText(ds->Id).c_str() : ""));
    return i;
  } catch (const Exception&) {
    RaiseWrapped("Сбой поиска ВНД.");
  }
}

// The first match in list order wins. A missing Id gives null, or an exception when
// fbsExceptionIfNull is among the options; since it is thrown inside the try, it also passes
// through the wrapping message below.
TMDODatasetKO* TMDODatasetsKO::DSKOByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& ds : fItems)
      if (IdMatches(ds->Id, id, options)) return ds.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден внешний набор с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой поиска ВНД с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

std::string TMDODatasetsKO::GetDSKONames() const {
  std::string out;
  for (const auto& ds : fItems) {
    if (!out.empty()) out += ',';
    out += '"' + ds->Id + '"';
  }
  return out;
}

void TMDODatasetsKO::Prep(TMDOMetadata* metadata) {
  try {
    // Checked here because the data sets dereference the metadata at once; it raises even for an
    // empty list.
    if (!metadata) throw Exception("Не определены метаданные.");
    for (const auto& ds : fItems) ds->Prep(metadata);
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки внешних наборов данных к выполнению.");
  }
}

// The list is emptied before the type test, so a source of another type leaves it empty.
void TMDODatasetsKO::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Clear();
  const auto* src = dynamic_cast<const TMDODatasetsKO*>(&source);
  if (!src) return;
  // Add sets the Parent of each copy to this list; the data set's Assign does not touch Parent.
  for (const auto& ds : src->fItems) Add()->Assign(*ds);
}

void TMDODatasetsKO::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "DATASETSKO", this);
  for (const auto& ds : fItems) ds->AddVirtualNode(tree, own);
}

// ---- Designer rows

namespace {

// A free-text combo of delimiter texts in their escaped form: the owner's
// value selects its item, or stands as the text when it is none of them.
template <class Row, size_t N>
TEditControlDescr DelimiterCombo(TEditControlDescr d, const Row (&rows)[N], size_t count, const std::string& value) {
  // Only the first count rows are offered. The callers pass rfNONE and rzNONE, so the rows from
  // that position on never become items.
  for (size_t i = 0; i < count; ++i) {
    d.Items.push_back({std::string(rows[i].Code), static_cast<int64_t>(rows[i].Kind)});
    if (rows[i].Code == value) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
  }
  if (d.ItemIndex < 0) d.Text = value;
  return d;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

}  // namespace

// Builds the editor for one row code. Codes 1 to 3, 50 and 51 need only the project-side owner;
// the others also need its file setting and give none without it. Most values shown come from the
// owner, but the Id and Name come from this object.
std::optional<TEditControlDescr> TMDODatasetKO::AddControlEdit(int32_t index) {
  const auto* owner = dynamic_cast<const IDatasetKOOwner*>(OwnerMD);
  if (!owner) return std::nullopt;
  auto edit = [this](std::string text) {
    TEditControlDescr d = CreateEdit();
    d.Text = std::move(text);
    return d;
  };
  switch (index) {
    case 1: {
      TEditControlDescr d = CreateComboBox();
      d.DropDownList = true;
      // The text is set even if no item matches, so an Id without a file setting still shows.
      d.Text = Id;
      // The metadata is two steps up, the owner of the list. A data set outside such a list gets a
      // combo without items.
      const auto* root = Parent ? dynamic_cast<const TMDOMetadata*>(Parent->Owner()) : nullptr;
      if (root) {
        const TMDOFileSettings& settings = root->FileSettings();
        for (int32_t i = 0; i < settings.GetCount(); ++i) {
          d.Items.push_back({settings.Items(i)->DatasetKOId, i});
          if (settings.Items(i)->DatasetKOId == Id) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
        }
      }
      return d;
    }
    case 2:
      return EnumListControl(CreateComboBox(), enumTypeDatasetInfos, owner->OwnerTypeDataset(),
                             TRowLabel::CodeAndNote);
    case 3: return edit(Name);
    case 50: return edit(owner->OwnerMDName());
    case 51: return edit(owner->OwnerMDCaption());
    default: break;
  }
  const TDatasetKOOwnerFileSetting* fs = owner->OwnerFileSetting();
  if (!fs) return std::nullopt;
  switch (index) {
    case 4: {
      TEditControlDescr d = CreateComboBox();
      d.DropDownList = true;
      for (const auto& row : enumPageCodeInfos) {
        // Rows without a code are skipped, so an item's position can differ from its row number;
        // the selected index is therefore taken from the items added so far.
        if (row.Code.empty()) continue;
        d.Items.push_back({To8(std::string(row.Code) + " - " + std::string(row.Note)), row.Kind});
        if (row.Kind == fs->PageCode) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      return d;
    }
    case 5: return DelimiterCombo(CreateComboBox(), enumVarDelimFieldInfos, rfNONE, fs->DelimFields);
    case 6: return DelimiterCombo(CreateComboBox(), enumVarDelimNextRecInfos, rzNONE, fs->DelimRecords);
    case 12: return edit(fs->FileMask);
    case 13: {
      TEditControlDescr d = EnumListControl(CreateComboBox(), enumFileNameTemplInfos, fs->FileNameTmpl,
                                            TRowLabel::CodeAndNote);
      // Appended after the items built from the table, so its index is the last position.
      d.Items.push_back({To8("<Отсутствует>"), fntNONE});
      if (fs->FileNameTmpl == fntNONE) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      return d;
    }
    case 17: return edit(StrFormat("%d", fs->SkeepHeaderRows));
    case 18: return edit(JoinLines(fs->DateFormat));
    case 19: return edit(JoinLines(fs->TimeFormat));
    case 20: return edit(JoinLines(fs->DateTimeFormat));
    case 21: return edit(fs->DecimalSep);
    // The captions pass unchanged through an escape with no kinds chosen.
    case 22:
      return EnumListControl(CreateComboBox(), enumFormatDefOnInfos, fs->RegExParser ? fdoSetOn : fdoSetOff,
                             TRowLabel::CodeAndNote);
    case 23: return edit(fs->FormatDef);
    case 26: return edit(fs->TableTagName);
    case 27: return edit(fs->RowTagName);
    case 28: {
      TEditControlDescr d = CreateButtonedEdit();
      d.RightButtonImageIndex = 4;
      d.Text = fs->XSDFiles;
      return d;
    }
    case 30: return edit(fs->QuoteChars);
    case 31: return edit(fs->MasksOB);
    case 41: return edit(fs->MasksVO);
    case 40: return edit(fs->MDBlockTagName);
    case 171: return edit(StrFormat("%d", fs->HeaderPos));
    default: return std::nullopt;
  }
}

// ---- Pop-up commands

namespace {

// The section commands, the codes of the lists they add.
constexpr int32_t kAddFieldsSection = ncKOFields;
// Both codes are case labels beside 0 and 1 in DoPopUpMenuCommand, so they have to differ from
// these and from each other.
constexpr int32_t kAddIndexesSection = ncIndexes;

}  // namespace

void TMDODatasetKO::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  const TModelClassRow& row = *ClassRow();
  menuItem.Items.push_back({row.AddCaption, 0, {}, TModelClassRow::kAddImage});
  menuItem.Items.push_back({row.DeleteCaption, 1, {}, row.DeleteImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  // The last value is true only while the section is empty, the same condition DoPopUpMenuCommand
  // tests before it adds the first item.
  menuItem.Items.push_back({"Добавить секцию полей", kAddFieldsSection, {}, 8, fFields->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию индексов", kAddIndexesSection, {}, 8, fIndexes->GetCount() == 0});
}

// The data set's own notices come first, then those of the base class. Deleting is only requested
// here: the object stays in place and whoever handles the notice removes it.
TFormNotices TMDODatasetKO::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  switch (menuItem.Command) {
    case 0:
      if (Parent) {
        // The item joins the list first and gets its Id afterwards, so AddedItemId runs with the
        // new item already in the list.
        TMDODatasetKO* added = Parent->Add();
        added->Id = Parent->AddedItemId();
        out.push_back({TFormNotice::kItemAdded, added, ClassRow()->Notice});
      }
      break;
    case 1: out.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice}); break;
    // A section exists once it has an item; a second click adds nothing.
    case kAddFieldsSection:
      if (fFields->GetCount() == 0) {
        TMDODatasetKOField* added = fFields->Add();
        added->Id = fFields->AddedItemId();
        // The notice carries the data set, not the new field, together with the code of the
        // section that appeared.
        out.push_back({TFormNotice::kItemAdded, this, kAddFieldsSection});
      }
      break;
    case kAddIndexesSection:
      if (fIndexes->GetCount() == 0) {
        TMDOIndex* added = fIndexes->Add();
        added->Id = fIndexes->AddedItemId();
        out.push_back({TFormNotice::kItemAdded, this, kAddIndexesSection});
      }
      break;
    default: break;
  }
  TFormNotices base = TCommentedAtt::DoPopUpMenuCommand(menuItem);
  out.insert(out.end(), base.begin(), base.end());
  return out;
}

// Only command 0 changes the list; the notices for all commands come from ListCommandNotices,
// which has to run after the item was added.
TFormNotices TMDODatasetsKO::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    TMDODatasetKO* added = Add();
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
