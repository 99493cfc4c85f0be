/*
 * Describes an analytic table's text file (fields, separators, formats, row count) as a small
 * object tree and keeps that tree in an XML file. CreateInst copies what it needs from a
 * TMDETable, including the XML file name, into a root with one child list holding a node per
 * field. SaveTableInfo and LoadTableInfo move the tree to and from the file, with the XML tags
 * registered only for the duration of the call. In memory the two delimiters are plain text; in
 * the file they are escaped.
 */
#include "runtime/TableFileInfo.h"

#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/kernel/EscapeCodec.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "runtime/MDETable.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kFieldProps[] = {
    SyProp<&TMDTableInfoField::FieldId>("FieldId", tkLString),
    SyProp<&TMDTableInfoField::FieldName>("FieldName", tkLString),
    SyProp<&TMDTableInfoField::FieldType>("FieldType", tkLString),
    SyProp<&TMDTableInfoField::FieldSize>("FieldSize", tkLString),
};
// The field list is not a property of the root but a child node, which Init inserts.
constexpr TSyPropInfo kRootProps[] = {
    SyProp<&TMDTableInfoRoot::TableId>("TableId", tkLString),
    SyProp<&TMDTableInfoRoot::TableName>("TableName", tkLString),
    SyProp<&TMDTableInfoRoot::FieldDelimiter>("FieldDelimiter", tkLString),
    SyProp<&TMDTableInfoRoot::RowDelimiter>("RowDelimiter", tkLString),
    SyProp<&TMDTableInfoRoot::DateFormat>("DateFormat", tkLString),
    SyProp<&TMDTableInfoRoot::TimeFormat>("TimeFormat", tkLString),
    SyProp<&TMDTableInfoRoot::DateTimeFormat>("DateTimeFormat", tkLString),
    SyProp<&TMDTableInfoRoot::DecimalSep>("DecimalSep", tkLString),
    SyProp<&TMDTableInfoRoot::RowCount>("RowCount"),
};

struct TTag {
  TSyClass Class;
  const char* Name;
};
// Registration and unregistration both walk this table, so a node class added here is covered by
// both.
constexpr TTag kTags[] = {
    {&TMDTableInfoRoot::ClassInfo, "TABLEINFO"},
    {&TMDTableInfoFields::ClassInfo, "FIELDS"},
    {&TMDTableInfoField::ClassInfo, "FIELD"},
};

// Ties the tag registration to a block, so that it is also undone when saving or loading throws.
class TTagScope {
 public:
  TTagScope() { RegisterTableInfoSyClasses(); }
  ~TTagScope() { UnRegisterTableInfoSyClasses(); }
  TTagScope(const TTagScope&) = delete;
  TTagScope& operator=(const TTagScope&) = delete;
};

// The identifier of the model object base is never set here: it is not
// written (reading it would make one up).
void StripIds(ISyTreeNode& node) {
  node.DeleteParam(std::string_view("Id"));
  for (int i = 0; i < node.GetNodesCount(); ++i) StripIds(node.GetNode(i));
}

// A real is written as integer digits, a point and decimals: precision 15 with scale 2 gives
// "13.2". The count aggregate is tested first, so it gets its plain precision whatever its field
// type. Types without a case, dates among them, give an empty text.
std::string FieldSizeText(const TMDETable& table, const TMDETableField& f) {
  if (f.AggrKind() == akCNT) return std::to_string(f.Precision());
  switch (f.TypeField()) {
    case tfREAL:
      return StrFormat("%d.%d", f.Precision() - f.Scale(), f.Scale());
    case tfINT:
      return std::to_string(f.Precision());
    case tfSTRING:
      return std::to_string(table.FieldTextSize(f, false));
    default:
      return {};
  }
}

}  // namespace

constinit const TSyClassInfo TMDTableInfo::ClassInfo = SyClassInfo<TMDTableInfo, TMDObj>("TMDTableInfo");
constinit const TSyClassInfo TMDTableInfoField::ClassInfo =
    SyClassInfo<TMDTableInfoField, TMDTableInfo>("TMDTableInfoField", kFieldProps);
constinit const TSyClassInfo TMDTableInfoFields::ClassInfo =
    SyClassInfo<TMDTableInfoFields, TMDTableInfo>("TMDTableInfoFields");
constinit const TSyClassInfo TMDTableInfoRoot::ClassInfo =
    SyClassInfo<TMDTableInfoRoot, TMDTableInfo>("TMDTableInfoRoot", kRootProps);

void RegisterTableInfoSyClasses() {
  for (const TTag& t : kTags) RegisterSyClass(t.Class, t.Name);
}
void UnRegisterTableInfoSyClasses() {
  for (const TTag& t : kTags) UnRegisterSyClass(t.Class, t.Name);
}

std::unique_ptr<TMDTableInfoField> TMDTableInfoField::CreateInst(const TMDETable& table, const TMDETableField& field) {
  auto f = std::make_unique<TMDTableInfoField>();
  f->FieldId = field.Id();
  if (field.TableField()) f->FieldName = field.TableField()->Name;
  const enumTypeField type = field.TypeField();
  // The bound keeps the index inside the known types; a value above tfUNKNOWN leaves the type text
  // empty.
  f->FieldType = std::string(type <= tfUNKNOWN ? enumTypeFieldInfos[type].Code : std::string_view());
  f->FieldSize = FieldSizeText(table, field);
  return f;
}

std::unique_ptr<TMDTableInfoFields> TMDTableInfoFields::CreateInst(const TMDETable& table) {
  auto list = std::make_unique<TMDTableInfoFields>();
  const TMDETableFields& fields = table.Fields();
  // Inserting at i keeps the nodes in the order of the table's fields, which GetField relies on.
  for (int32_t i = 0; i < fields.Count(); ++i) list->Insert(TMDTableInfoField::CreateInst(table, fields.Item(i)), i);
  return list;
}

// Id is the zero-based position in the list, not the FieldId text; a position outside the list
// gives nullptr.
TMDTableInfoField* TMDTableInfoFields::GetField(int32_t Id) const {
  if (Id < 0 || Id >= Count()) return nullptr;
  return dynamic_cast<TMDTableInfoField*>(Items(Id));
}

std::unique_ptr<TMDTableInfoRoot> TMDTableInfoRoot::CreateInst(const TMDETable& ATableInfo) {
  auto root = std::make_unique<TMDTableInfoRoot>();
  try {
    root->Init(ATableInfo);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой инициализации модели с описанием структуры таблицы \"%s\".",
                           MsgText(ATableInfo.Id()).c_str()));
  }
  return root;
}

// Takes a snapshot: RowCount is the table's count at this moment, so the table must have its final
// count before the call. Without a data set the separators and formats keep their initial values.
void TMDTableInfoRoot::Init(const TMDETable& t) {
  TableId = t.Id();
  if (t.TableRec()) TableName = t.TableRec()->Name;
  if (const TMDODataset* ds = t.DataSet()) {
    FieldDelimiter = ds->DelimFields;
    RowDelimiter = ds->DelimRecords;
    DateFormat = ds->DateFormat;
    TimeFormat = ds->TimeFormat;
    DateTimeFormat = ds->DtTmFormat;
    DecimalSep = std::string(1, ds->DecimalSep);
  }
  RowCount = t.RowCount();
  FXMLFileName = t.InfoFileName();
  Insert(TMDTableInfoFields::CreateInst(t), 0);
}

TMDTableInfoFields* TMDTableInfoRoot::Fields() const {
  for (int i = 0; i < Count(); ++i)
    if (auto* f = dynamic_cast<TMDTableInfoFields*>(Items(i))) return f;
  return nullptr;
}

// Rewrites both delimiters in place, so an escape has to be followed by exactly one unescape
// before they are used again.
void TMDTableInfoRoot::EscapeSeparators(bool escape) {
  for (std::string* s : {&FieldDelimiter, &RowDelimiter})
    *s = escape ? EscapeStr(*s, TConvertStrKindSet{}, false) : UnEscapeStr(*s, TConvertStrKindSet{});
}

void TMDTableInfoRoot::SaveTableInfo() {
  EscapeSeparators(true);
  try {
    {
      // Declared before the document, so the tags are still registered when the document is
      // destroyed.
      TTagScope tags;
      TSyXmlFile doc(ToSlashes(FXMLFileName), "TABLEINFO", false);
      SaveToTree(doc.RootNode());
      // Must come between filling the tree and UpdateFile, or the identifiers would reach the
      // file.
      StripIds(doc.RootNode());
      doc.UpdateFile();
    }
  } catch (...) {
    // Restored before raising, so that a failed save still leaves the caller plain delimiters.
    EscapeSeparators(false);
    RaiseWrapped(StrFormat("Ошибка сохранения описания TableFileInfo в файл \"%s\".", FXMLFileName.c_str()));
  }
  EscapeSeparators(false);
}

// Only a missing file returns false; a failure while reading raises with the file name in the
// message.
bool TMDTableInfoRoot::LoadTableInfo(const std::string& XMLFileName) {
  try {
    if (!IsExistingFile(XMLFileName)) return false;
    {
      TTagScope tags;
      TSyXmlFile doc(ToSlashes(XMLFileName), "TABLEINFO", true);
      Clear();
      LoadFromTree(doc.RootNode());
    }
    // Set only after the tree has loaded, so a failed load keeps the previous file name; a later
    // SaveTableInfo writes to the file read here.
    FXMLFileName = XMLFileName;
    // The file holds the escaped form that SaveTableInfo wrote.
    EscapeSeparators(false);
    return true;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка загрузки описания TableFileInfo из файла \"%s\".", XMLFileName.c_str()));
  }
}

}  // namespace zavek
