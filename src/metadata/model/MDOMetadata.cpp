/*
 * Builds the root of a loaded configuration, copies it, readies it for a run and shows its
 * sections in the tree. The constructor creates the parts and asks an installed factory for the
 * execution-time operations. Prep first turns the field key links into generated indexes and index
 * links, then prepares the parts that use them, and finally builds the execution-time operations
 * from the result. Duplicate chains AssignFrom, Prep and the hand-over of run state to give a
 * worker its own root.
 */
#include "metadata/model/MDOMetadata.h"

#include <utility>
#include <algorithm>

#include "datafiles/MDEFileInfos.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/SharedHelpers.h"
#include "services/ProgramIdentity.h"

namespace zavek {

namespace {

// Shared by the whole program and read only while a root is constructed, so a root made before the
// factory is installed stays without execution-time operations.
TMDEOperationsFactory gMDEOperationsFactory = nullptr;

// The automation face over one root; it does not own the root.
class TCMetadata final : public IMetadata {
 public:
  explicit TCMetadata(TMDOMetadata& metadata) : fMetadata(metadata) {}
  std::shared_ptr<IMDOOperationModes> MDOOperationModes() override { return fMetadata.OperationModes().Com(); }
  std::shared_ptr<IMDODataSets> MDODataSets() override { return fMetadata.Datasets().Com(); }

 private:
  TMDOMetadata& fMetadata;
};

// One generated index of the JOIN replacement: on which external data set,
// under which Id, by which key, and whether the key joins several fields.
struct TFieldLinkIndexInfo {
  // The data set and the key text together identify an entry; the index Id is generated when the
  // entry is first added.
  std::string DSKOId;
  std::string IndexId;
  std::string KeyExpr;
  // True when the key text refers to the delimiter constant, which the generated index must then
  // define for itself.
  bool ConstDelimUse = false;
};

// Written into the key expressions and also given to the constant as its Id; the two must agree
// for the expression to find its delimiter.
constexpr const char* kConstDelimId = "$CONST_DELIM";

}  // namespace

// Returns the previous factory so that a caller can put it back later.
TMDEOperationsFactory SetMDEOperationsFactory(TMDEOperationsFactory factory) {
  return std::exchange(gMDEOperationsFactory, factory);
}

// The run parameters are bound before any part is created, and the parts made with this root as
// owner can reach them through it. Only a reference is kept.
TMDOMetadata::TMDOMetadata(const TAppParams& params, TCommentedObject* owner)
    : TCommentedAtt(owner), fRunParams(params) {
  fDBWriteInfo = std::make_unique<TMDODBWriteInfo>(this);
  fFileSettings = std::make_unique<TMDOFileSettings>(this);
  fOperations = std::make_unique<TMDOOperations>(this);
  fFilesUnknown = std::make_unique<TMDEFileInfos>();
  fOperationModes = std::make_unique<TMDOOperationModes>(this);
  fSessionInfo = std::make_unique<TMDOSessionInfo>(this);
  fDatasetsKO = std::make_unique<TMDODatasetsKO>(this);
  fDatasets = std::make_unique<TMDODatasets>(this, params);
  fSessionParams = std::make_unique<TMDOSessionParams>();
  if (gMDEOperationsFactory) fOperationsExec = gMDEOperationsFactory();
}

TMDOMetadata::~TMDOMetadata() = default;

const TAppParams* RootRunParams(const TCommentedObject& object) {
  // The object may be the root itself, so that is tested before its owners are searched.
  if (const auto* root = dynamic_cast<const TMDOMetadata*>(&object)) return &root->RunParams();
  const TMDOMetadata* root = object.GetOwnerClass<TMDOMetadata>();
  return root ? &root->RunParams() : nullptr;
}

// Created on the first request and kept by the root, so repeated calls return the same face. It
// refers back to the root and must not be used after the root is gone.
IMetadata& TMDOMetadata::Com() {
  if (!fCom) fCom = std::make_unique<TCMetadata>(*this);
  return *fCom;
}

bool TMDOMetadata::GetOutDirectForDB() const {
  return fDatasets->GetOutDirectForBD() || !fDBWriteInfo->MetaDB_XML().empty();
}

// A null source leaves this root as it is. The parts are copied one by one into the existing
// objects, so references to them obtained earlier stay valid.
void TMDOMetadata::AssignFrom(const TMDOMetadata* source) {
  if (!source) return;
  TCommentedObject::Assign(*source);
  fOperationModes->Assign(*source->fOperationModes);
  fDBWriteInfo->Assign(*source->fDBWriteInfo);
  Version = source->Version;
  MinZavekVersion = source->MinZavekVersion;
  fDatasets->Assign(*source->fDatasets);
  fDatasetsKO->Assign(*source->fDatasetsKO);
  fFileSettings->Assign(*source->fFileSettings);
  fOperations->Assign(*source->fOperations);
  fSessionInfo->Assign(*source->fSessionInfo);
  fSessionParams->Assign(*source->fSessionParams);
  fFilesUnknown->Assign(*source->fFilesUnknown);
}

void TMDOMetadata::Prep() {
  try {
    // Must run first: it adds indexes to the external data sets and index links to the operations,
    // and both are prepared below. The key links stay in the model, so a second pass over the same
    // root would generate another set of indexes and links.
    ReplaceFieldKeyLinksByIndexLinks();
    fDatasets->Prep();
    fFileSettings->Prep();
    fDatasetsKO->Prep(this);
    fOperations->Prep();
    fSessionParams->Prep(fRunParams.AppMode());
    // Thrown inside the try, so the caller gets this text wrapped in the general preparation
    // message.
    if (!fOperationsExec) throw Exception("Исполняемые операции не подключены к программе.");
    fOperationsExec->PrepBy(*fOperations, *this);
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки метаданных для выполнения.");
  }
}

// Key links of an operation that share both data sets and the first set's field number form one
// group, and each group becomes one index link. For links X to Y and P to Q in one group, the keys
// are "X + $CONST_DELIM + P" on the first set and "Y + $CONST_DELIM + Q" on the second. Operations
// without key links are skipped.
void TMDOMetadata::ReplaceFieldKeyLinksByIndexLinks() {
  try {
    std::vector<TFieldLinkIndexInfo> entries;
    std::vector<std::string> groups;
    for (int32_t o = 0; o < fOperations->GetCount(); ++o) {
      TMDOOperation& op = *fOperations->Items(o);
      TMDOFieldKeyLinks& keyLinks = op.FieldKeyLinks();
      if (keyLinks.GetCount() == 0) continue;
      // Marks where this operation's entries begin. If earlier operations left two entries, this
      // is 2, and the loop at the end creates indexes only from entries[2] on, so none is created
      // twice.
      const size_t firstNew = entries.size();
      auto groupKey = [](const TMDOFieldKeyLink& l) {
        return l.DatasetKO1Id + " - " + l.DatasetKO2Id + " - " + std::to_string(l.DatasetKO1FieldNum);
      };
      groups.clear();
      for (int32_t i = 0; i < keyLinks.GetCount(); ++i) {
        std::string key = groupKey(*keyLinks.Items(i));
        // Groups are kept in the order of their first link, which fixes the order of the index
        // links added below.
        if (std::find(groups.begin(), groups.end(), key) == groups.end()) groups.push_back(std::move(key));
      }
      for (const std::string& group : groups) {
        std::string id1, id2, expr1, expr2;
        bool delim1 = false, delim2 = false;
        int32_t fieldNum = -1;
        for (int32_t i = 0; i < keyLinks.GetCount(); ++i) {
          const TMDOFieldKeyLink& l = *keyLinks.Items(i);
          if (groupKey(l) != group) continue;
          if (id1.empty()) id1 = l.DatasetKO1Id;
          if (id2.empty()) id2 = l.DatasetKO2Id;
          // An empty text means this is the first field of the key, so the delimiter stands only
          // between fields. Both sides take their fields in link order, which keeps the parts of
          // the two keys in step.
          if (!expr1.empty()) {
            expr1 += std::string(" + ") + kConstDelimId + " + ";
            delim1 = true;
          }
          if (!expr2.empty()) {
            expr2 += std::string(" + ") + kConstDelimId + " + ";
            delim2 = true;
          }
          expr1 += l.DatasetKO1FieldId;
          expr2 += l.DatasetKO2FieldId;
          // The number is part of the group key, so every link of the group assigns the same
          // value.
          fieldNum = l.DatasetKO1FieldNum;
        }
        // Entries of earlier operations count too: one index per data set
        // and key.
        auto findOrAdd = [&entries](const std::string& dsko, const std::string& expr, bool delim) -> size_t {
          for (size_t e = 0; e < entries.size(); ++e)
            if (entries[e].DSKOId == dsko && entries[e].KeyExpr == expr) return e;
          entries.push_back({dsko, "INDEX_BY_FIELDS_" + NewUniqueID(), expr, delim});
          return entries.size() - 1;
        };
        // Positions are kept instead of references, because the second call may grow the vector
        // and move its elements.
        const size_t e1 = findOrAdd(id1, expr1, delim1);
        const size_t e2 = findOrAdd(id2, expr2, delim2);
        TMDOIndexLink* link = op.IndexLinks().Add();
        link->DatasetKO1Id = entries[e1].DSKOId;
        link->DatasetKO1IndexId = entries[e1].IndexId;
        link->DatasetKO2Id = entries[e2].DSKOId;
        link->DatasetKO2IndexId = entries[e2].IndexId;
        for (int32_t i = 0; i < op.FieldLinks().GetCount(); ++i) {
          TMDOFieldLink& fl = *op.FieldLinks().Items(i);
          // Only field links to the group's second data set are filled in, and an index Id already
          // present is kept.
          if (fl.DatasetKOId != entries[e2].DSKOId || !fl.DatasetKOIndexId.empty()) continue;
          // A number of -1 applies the index to all such field links; otherwise only the link with
          // the same NPP gets it.
          if (fieldNum == -1 || fl.NPP == fieldNum) fl.DatasetKOIndexId = entries[e2].IndexId;
        }
      }
      for (size_t e = firstNew; e < entries.size(); ++e) {
        const TFieldLinkIndexInfo& entry = entries[e];
        TMDODatasetKO* dsko = fDatasetsKO->DSKOByID(entry.DSKOId);
        // The checker refuses such a CFG; a root that skipped it still gets
        // a message that names the set rather than a crash.
        if (!dsko)
          throw Exception(StrFormat("Связь полей ссылается на отсутствующий внешний набор данных \"%s\".",
                                    MsgText(entry.DSKOId).c_str()));
        TMDOIndex* index = dsko->Indexes().Add();
        index->Id = entry.IndexId;
        index->Name = To8("Индекс-аналог вместо связей наборов по полям.");
        TMDOIndexKeyExpression* key = index->KeyExpressions().Add();
        // A generated index has this one key expression, so its number is 1.
        key->NPP = 1;
        key->Expression = entry.KeyExpr;
        // The constant is needed only where a key joins several fields. Its single space keeps
        // different field pairs apart: "AB" with "C" gives "AB C" and "A" with "BC" gives "A BC",
        // while both would read "ABC" without it.
        if (entry.ConstDelimUse) {
          TMDOConst* c = index->Consts().Add();
          c->Id = kConstDelimId;
          c->TypeConst = tcSTRING;
          c->SetValue(" ");
          // Keeps the declared number of constants equal to the actual one after the addition.
          index->Consts().SetCountInCFG(index->Consts().GetCount());
        }
      }
    }
  } catch (const Exception&) {
    RaiseWrapped("Сбой замены FieldKeyLink на IndexLink для операций JOIN.");
  }
}

// The copy shares the run parameters and has no owner. It must be filled before Prep, which builds
// its execution-time operations from the copied model.
std::unique_ptr<TMDOMetadata> TMDOMetadata::Duplicate() const {
  auto copy = std::make_unique<TMDOMetadata>(fRunParams);
  copy->AssignFrom(this);
  copy->Prep();
  // Prep has made the copy's execution-time operations; the run state the
  // source's carry (file assignments, statistics indexes, ids) is handed on.
  if (copy->fOperationsExec && fOperationsExec) copy->fOperationsExec->AssignRunState(*fOperationsExec);
  return copy;
}

// ---- Tree face

namespace {
// Names of the top-level nodes by number, 0 to 6; the order must match the numbers given out in
// AddVirtualNode.
constexpr const char* kSections[] = {"OPERATIONMODES",       "DBWRITEINFO",      "OLMDATASETMETADATA",
                                     "OLMDATASETKOMETADATA", "DATAFILEMETADATA", "OPERATIONSMETADATA",
                                     "SESSIONINFO"};
}  // namespace

void TMDOMetadata::AddVirtualNode(ICfgTree& tree, TCfgTreeNode) {
  TCfgTreeNode n = AddTreeNode(tree, nullptr, 0, fOperationModes->GetCaption(), this);
  fOperationModes->AddVirtualNode(tree, n);
  // Without database output node 1 is left out, but the later sections keep their numbers, so
  // kSections still fits.
  if (GetOutDirectForDB()) {
    n = AddTreeNode(tree, nullptr, 1, fDBWriteInfo->GetCaption(), this);
    fDBWriteInfo->AddVirtualNode(tree, n);
  }
  n = AddTreeNode(tree, nullptr, 2, fDatasets->GetCaption(), this);
  AddTreeNode(tree, n, 1, To8("2.1 Версия структуры метаданных"), fDatasets.get());
  AddTreeNode(tree, n, 3, To8("2.3 Минимальная допустимая версия Завек"), fDatasets.get());
  fDatasets->AddVirtualNode(tree, n);
  n = AddTreeNode(tree, nullptr, 3, "", this);
  fDatasetsKO->AddVirtualNode(tree, n);
  n = AddTreeNode(tree, nullptr, 4, "", this);
  fFileSettings->AddVirtualNode(tree, n);
  n = AddTreeNode(tree, nullptr, 5, "", this);
  fOperations->AddVirtualNode(tree, n);
  n = AddTreeNode(tree, nullptr, 6, "", this);
  fSessionInfo->AddVirtualNode(tree, n);
}

std::string TMDOMetadata::SetValuesToTree(int32_t column, int32_t index) {
  // The range check protects the lookup in the seven names; other columns have no text.
  if (column != 0 || index < 0 || index > 6) return std::string();
  return kSections[index];
}

std::optional<TEditControlDescr> TMDOMetadata::AddControlEdit(int32_t index) {
  // Number 1 stands for Version and 3 for MinZavekVersion, the same pair SetValueFromTree writes;
  // other numbers get no edit control.
  if (index != 1 && index != 3) return std::nullopt;
  TEditControlDescr d = CreateEdit();
  d.Text = index == 1 ? Version : MinZavekVersion;
  return d;
}

void TMDOMetadata::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index == 1) Version = newText;
  if (index == 3) MinZavekVersion = newText;
}

void TMDOMetadata::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedObject::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({"Назначить текущую версию", 0, {}, -1});
}

TFormNotices TMDOMetadata::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // Command 0 is the item added in PopUpMenuItems. It overwrites Version with the running
  // program's version and leaves MinZavekVersion alone; the base class then handles the command as
  // well.
  if (menuItem.Command == 0) Version = VersionToString(ProgramVersion());
  return TCommentedObject::DoPopUpMenuCommand(menuItem);
}

}  // namespace zavek
