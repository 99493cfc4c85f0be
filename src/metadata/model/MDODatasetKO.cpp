#include "metadata/model/MDODatasetKO.h"

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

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

void TMDODatasetKO::Clear() {
  Id.clear();
  Name.clear();
  TypeDatasetKO = tdNONE;
  FileSetting = nullptr;
}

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

void TMDODatasetKO::CalcExprFields(TMDEFileInfo* fileInfo) {
  FCurrentFileInfo = fileInfo;
  fFields->CalcExprFields();
}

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
  const std::vector<std::string>* formats = type == tfDATE       ? &FileSetting->DateFormatA
                                            : type == tfTIME     ? &FileSetting->TimeFormatA
                                            : type == tfDATETIME ? &FileSetting->DtTmFormatA
                                                                 : nullptr;
  return formats && !formats->empty() ? formats->front() : std::string();
}

void TMDODatasetKO::Prep(TMDOMetadata* metadata) {
  try {
    FileSetting = metadata->FileSettings().FileSettingByID(Id, {fbsExceptionIfNull});
    fFields->Prep(this);
    fIndexes->Prep();
  } catch (const Exception&) {
    RaiseWrapped(StrFormat("Сбой подготовки к выполнению внешнего набора данных \"%s\".", MsgText(Id).c_str()));
  }
}

void TMDODatasetKO::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, Id, this);
  for (int32_t i = 1; i <= 3; ++i) AddTreeNode(tree, own, i, AttrTitle8(kNodeAttributes[i - 1]), this);
  if (fFields->GetCount() > 0) fFields->AddVirtualNode(tree, own);
  if (fIndexes->GetCount() > 0) fIndexes->AddVirtualNode(tree, own);
}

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

void TMDODatasetKO::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: Id = newText; break;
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
  TMDODatasetKO* ds = fItems.Append(std::make_unique<TMDODatasetKO>(this));
  ds->Parent = this;
  return ds;
}

std::unique_ptr<TMDODatasetKO> TMDODatasetsKO::Del(int32_t index) {
  // Taking an entry out can fail only by its position, which raises the
  // list's range error.
  return fItems.Delete(index);
}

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
    if (!metadata) throw Exception("Не определены метаданные.");
    for (const auto& ds : fItems) ds->Prep(metadata);
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки внешних наборов данных к выполнению.");
  }
}

void TMDODatasetsKO::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Clear();
  const auto* src = dynamic_cast<const TMDODatasetsKO*>(&source);
  if (!src) return;
  for (const auto& ds : src->fItems) Add()->Assign(*ds);
}

void TMDODatasetsKO::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "DATASETSKO", this);
  for (const auto& ds : fItems) ds->AddVirtualNode(tree, own);
}

}  // namespace zavek
