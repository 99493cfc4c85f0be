/*
 * Edits one CFG file as a tree of nodes, each pointing to a model object and a value index, and
 * keeps nodes and model in step. Loading builds a fresh project, swaps it in and lets the metadata
 * root fill the node tree, which the view then reads row by row. Menu commands run on the model
 * and return notices, which become additions, removals or repaints. Structural changes to nodes
 * are framed by begin and end notifications, and nodes must go before the project that owns their
 * objects. In node lookups kRoot doubles as the answer "none".
 */
#include "ui/presenters/cfgtree/CfgTree.h"

#include <algorithm>
#include <array>

#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelClassTable.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/PrivateFolder.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

const TCfgTreePresenter::TAction TCfgTreePresenter::kNewFile{
    "Новый CFG файл", "Создать новый CFG файл с минимальным набором данных", ""};
const TCfgTreePresenter::TAction TCfgTreePresenter::kLoad{"Загрузить CFG файл", "", "Ctrl+O"};
const TCfgTreePresenter::TAction TCfgTreePresenter::kSave{"Сохранить", "Сохранить изменённый файл", "Ctrl+S"};
const TCfgTreePresenter::TAction TCfgTreePresenter::kSaveAs{"Сохранить как...", "Сохранить файл с новым именем",
                                                            "Ctrl+Alt+S"};
const TCfgTreePresenter::TAction TCfgTreePresenter::kExit{"Выход", "", "Ctrl+W"};
const TCfgTreePresenter::TAction TCfgTreePresenter::kCheck{"Проверить CFG", "", ""};
const TCfgTreePresenter::TAction TCfgTreePresenter::kAddDB{
    "Добавить подключение к БД", "Добавить ссылку на файл конфигурации подключения к БД", ""};
const TCfgTreePresenter::TAction TCfgTreePresenter::kAddUserInfo{"Добавить информацию по организации",
                                                                 "Добавить информацию по организации", ""};

namespace {

// ---- The model's lists, as the editor handles them alike

// What the editor does with a list of any class: its count, its last item,
// an item taken out (handed to the caller, so the object lives until its
// nodes are gone) and the list emptied.
struct TCfgListOps {
  // The functions cast List without checking it, so a table may be used solely with the object it
  // was probed for.
  int32_t (*Count)(TCommentedObject* List);
  // Null for an empty list.
  TCommentedObject* (*Last)(TCommentedObject* List);
  // Null when the item is not in the list; nothing is removed then.
  std::unique_ptr<TCommentedObject> (*Remove)(TCommentedObject* List, TCommentedObject* Item);
  void (*Clear)(TCommentedObject* List);
};

// Gives the table for list class L when Obj is of that class, else null. Each L has its own static
// table, so the returned pointer stays valid and may be kept.
template <class L>
const TCfgListOps* CfgListOpsFor(TCommentedObject* Obj) {
  static const TCfgListOps ops{
      [](TCommentedObject* l) { return static_cast<L*>(l)->GetCount(); },
      [](TCommentedObject* l) -> TCommentedObject* {
        L* list = static_cast<L*>(l);
        return list->GetCount() > 0 ? list->Items(list->GetCount() - 1) : nullptr;
      },
      [](TCommentedObject* l, TCommentedObject* item) -> std::unique_ptr<TCommentedObject> {
        L* list = static_cast<L*>(l);
        using TItem = std::remove_pointer_t<decltype(list->Items(0))>;
        // The item arrives as the common base and is cast back to the list's own item type, which
        // is taken from what Items returns.
        const int32_t at = list->IndexOf(dynamic_cast<TItem*>(item));
        if (at < 0) return nullptr;
        return list->Delete(at);
      },
      [](TCommentedObject* l) { static_cast<L*>(l)->Clear(); },
  };
  return dynamic_cast<L*>(Obj) ? &ops : nullptr;
}

// The lists the editor shows (messages keep their own nodes).
const TCfgListOps* CfgListOps(TCommentedObject* Obj) {
  if (!Obj) return nullptr;
  // The probes run in order and the first class that matches wins. A new list class has to be
  // added here, otherwise add and delete requests on it end without effect.
  for (const TCfgListOps* (*probe)(TCommentedObject*) :
       {&CfgListOpsFor<TMDODatasets>, &CfgListOpsFor<TMDODatasetFields>, &CfgListOpsFor<TMDOVars>,
        &CfgListOpsFor<TMDOConsts>, &CfgListOpsFor<TMDORules>, &CfgListOpsFor<TMDODatasetInstances>,
        &CfgListOpsFor<TMDOIndexes>, &CfgListOpsFor<TMDOTables>, &CfgListOpsFor<TMDOTableFields>,
        &CfgListOpsFor<TMDOIndexKeyExpressions>, &CfgListOpsFor<TMDOOperations>, &CfgListOpsFor<TMDODatasetsKO>,
        &CfgListOpsFor<TMDODatasetKOFields>, &CfgListOpsFor<TMDOFileSettings>, &CfgListOpsFor<TMDOFieldLinks>,
        &CfgListOpsFor<TMDOIndexLinks>, &CfgListOpsFor<TMDOFieldKeyLinks>})
    if (const TCfgListOps* ops = probe(Obj)) return ops;
  return nullptr;
}

// The list that an owner's request names by its code; none for a code not
// in the owner's row.
TCommentedObject* CfgOwnerList(TCommentedObject* Obj, intptr_t Code, bool& IsOwner) {
  // IsOwner separates the two null results. A data set asked for ncKeyExpressions gives null with
  // IsOwner true, so the caller may still try the owner's own add notice; a field gives null with
  // IsOwner false and is handled through its list.
  IsOwner = true;
  if (auto* ds = dynamic_cast<TMDODataset*>(Obj)) {
    switch (Code) {
      case ncVars: return &ds->Vars();
      case ncRules: return &ds->Rules();
      case ncFields: return &ds->Fields();
      case ncErrors: return &ds->Errors();
      case ncInstances: return &ds->Instances();
      case ncIndex: return &ds->Indexes();
      case ncTables: return &ds->Tables();
      case ncConsts: return &ds->Consts();
      default: return nullptr;
    }
  }
  if (auto* ix = dynamic_cast<TMDOIndex*>(Obj)) {
    switch (Code) {
      case ncVars: return &ix->Vars();
      case ncRules: return &ix->Rules();
      case ncConsts: return &ix->Consts();
      case ncKeyExpressions: return &ix->KeyExpressions();
      default: return nullptr;
    }
  }
  if (auto* t = dynamic_cast<TMDOTable*>(Obj)) {
    switch (Code) {
      case ncVars: return &t->Vars();
      case ncRules: return &t->Rules();
      case ncFields: return &t->Fields();
      case ncConsts: return &t->Consts();
      default: return nullptr;
    }
  }
  if (auto* in = dynamic_cast<TMDODatasetInstance*>(Obj)) {
    switch (Code) {
      case ncVars: return &in->Vars();
      case ncRules: return &in->Rules();
      case ncErrors: return &in->Errors();
      case ncConsts: return &in->Consts();
      default: return nullptr;
    }
  }
  if (auto* op = dynamic_cast<TMDOOperation*>(Obj)) {
    switch (Code) {
      case ncVars: return &op->Vars();
      case ncRules: return &op->Rules();
      case ncConsts: return &op->Consts();
      case ncFieldLinks: return &op->FieldLinks();
      case ncFieldKeyLinks: return &op->FieldKeyLinks();
      case ncIndexLinks: return &op->IndexLinks();
      default: return nullptr;
    }
  }
  if (auto* ko = dynamic_cast<TMDODatasetKO*>(Obj)) {
    switch (Code) {
      case ncIndexes: return &ko->Indexes();
      case ncKOFields: return &ko->Fields();
      default: return nullptr;
    }
  }
  IsOwner = false;
  return nullptr;
}

// Whether an owner's request is its own add notice (a new index next to an
// index, an operation, an external data set): the code its row gives its
// notices. An owner whose notices carry no code of their own adds nothing so.
bool CfgOwnerItemRequest(const TCommentedObject& Owner, intptr_t Code) {
  const TModelClassRow* row = Owner.ClassRow();
  // The ncNone test comes first, so a request with code ncNone never matches a row that has no
  // notice code.
  return row && row->Notice != ncNone && Code == row->Notice;
}

// ---- Deletion

struct TCfgDelete {
  // dkNone means that there is nothing to delete, and DeleteRequest stops on it before asking.
  TCfgDeleteKind Kind = dkNone;
  std::string Question;
};

// How the object is deleted and what is asked first, as its class's row
// says; nothing for a class without one.
TCfgDelete CfgDeleteOf(const TCommentedObject& Obj, intptr_t Code) {
  const TModelClassRow* row = Obj.ClassRow();
  if (!row || row->DeleteKind == dkNone) return {};
  // Some classes delete only on their own notice code; the same request with another code is
  // dropped without a question.
  if (row->DeleteNeedsOwnCode && Code != row->Notice) return {};
  return {row->DeleteKind, DeleteQuestion(*row, Obj)};
}

// Indexed by node level, 0 to 8; LevelColour clamps to this range, so deeper levels share the last
// colour.
constexpr std::array<TRgb, 9> kCfgTreeLevelColours = {0x000000, 0x008000, 0x00FF00, 0x000080, 0x800080,
                                               0xFF0000, 0x0000FF, 0xC0C0C0, 0xA6CAF0};

// Compares the bare file name without regard to ASCII case: "C:\tmp\empty" matches, "empty.cfg"
// does not, because the extension stays part of the name. Both kinds of slash end the folder part.
bool CfgTreeIsEmptyTemplate(const std::string& FileName) {
  const size_t slash = FileName.find_last_of("/\\");
  std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "EMPTY";
}

// Cuts blanks and control characters such as line ends and tabs from both ends. The unsigned cast
// matters: Cyrillic bytes are above 127 and would count as negative, hence as blanks, where char
// is signed. A text of blanks alone gives an empty string.
std::string CfgTreeTrim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

// ---- The window

TCfgTreePresenter::TCfgTreePresenter(TAppParams& Params, TCfgTreeServices Services)
    : FServices(std::move(Services)), FProject(std::make_unique<TMDProject>(Params)), FCaption(kCaption) {
  // Set before any load, as LoadCFGFile does for each project that replaces this one.
  FProject->ForEditor = true;
  FProject->LockControlFile();
  // The hook receives this as a bare pointer, so the presenter has to stay at its address until
  // the destructor unhooks it.
  FNodes.SetRemovedHook(&TCfgTreePresenter::NodeRemoved, this);
}

TCfgTreePresenter::~TCfgTreePresenter() {
  // Unhooked first: the comment text is declared after the nodes and so is destroyed before them,
  // and a late call would write into a dead string. The project is declared before the nodes and
  // therefore outlives them.
  FNodes.SetRemovedHook(nullptr, nullptr);
  try {
    FProject->UpdateHASHForCFG();
  } catch (...) {
    // The hash is a convenience for the main window; closing goes on.
  }
  // The control file stays locked until the hash update is over, and is released even when that
  // update failed.
  FProject->UnLockControlFile();
}

void TCfgTreePresenter::NodeRemoved(void* Self, TId Id) {
  // Static because the node tree takes a plain function pointer; Self is the presenter given to
  // SetRemovedHook.
  auto* self = static_cast<TCfgTreePresenter*>(Self);
  // The pane never writes into an object whose node is gone (it may be freed).
  if (self->FCommentNode == Id) {
    self->FCommentNode = 0;
    self->FCommentText.clear();
  }
}

// May be null, so callers that build the tree test it and leave the tree empty then.
TMDOMetadata* TCfgTreePresenter::Metadata() const { return FProject->MDTambrix().Metadata(); }

void TCfgTreePresenter::Show(const std::string& FileName) {
  if (!FileName.empty())
    LoadCFGFile(FileName, false);
  else
    NewFromTemplate();
}

void TCfgTreePresenter::SetCaptionFor(const std::string& FileName) {
  // The template is shown as "(Пусто)" instead of by its file name, which is merely that of a
  // temporary file.
  FCaption = CfgTreeIsEmptyTemplate(FileName) ? std::string(kCaption) + ": (Пусто)" : std::string(kCaption) + ": " + FileName;
}

// ---- File commands

bool TCfgTreePresenter::LoadCFGFile(const std::string& FileName, bool ClearAll) {
  // The file is read once, into a project of its own, with the run
  // parameter that makes the reader answer no question and raise its bare
  // text: a file it refuses never touches the working project or the tree.
  // The project that read it becomes the working one; the one before goes
  // with everything it held (so a clear-all load needs nothing cleared).
  (void)ClearAll;
  // Until the swap further down, this project belongs to the local pointer alone: an exception
  // from reading frees it and goes on to the caller with the old project and tree untouched.
  auto next = std::make_unique<TMDProject>(FProject->RunParams());
  next->ForEditor = true;
  bool accepted = false;
  {
    // The inner block limits the quiet mode to the read itself; it ends there on an exception too,
    // before the tree or any dialog is involved.
    TExecAutoScope quiet(next->RunParams());
    accepted = next->LoadMetadataTambrix(FileName, true, true);
  }
  // A refusal without an exception changes the caption alone; the project and its nodes stay.
  if (!accepted) {
    FCaption = std::string(kCaption) + ": (Пусто)";
    return false;
  }
  // The new lock is taken before the old one is given up and before the reset begins, so a failure
  // here still finds the old state whole.
  next->LockControlFile();
  // The tree lets go of the objects before the old project frees them.
  NotifyBeginReset();
  FNodes.Clear();
  FCommentNode = 0;
  FCommentText.clear();
  FProject->UnLockControlFile();
  // The assignment destroys the previous project and its model. Nodes or a comment node kept past
  // this point would lead to freed objects, hence the clearing above.
  FProject = std::move(next);
  try {
    FProject->BuildMDTambrix();
    FProject->MasterStep().StartMode = smDefault3462;
    FProject->MasterStep().SetPathCfg(FileName);
    FProject->MDTambrix().SetFileNameLoaded(FileName);
    // With a null parent the metadata root puts its sections at the top level, where RootSection
    // looks for them.
    if (TMDOMetadata* md = Metadata()) md->AddVirtualNode(FNodes, nullptr);
  } catch (...) {
    // Drops a half-built tree and builds it again from whatever metadata is there. The reset is
    // closed before the error goes on, so that the views are not left in the middle of one.
    FNodes.Clear();
    if (TMDOMetadata* md = Metadata()) md->AddVirtualNode(FNodes, nullptr);
    NotifyEndReset();
    throw;
  }
  NotifyEndReset();
  SetCaptionFor(FileName);
  return true;
}

void TCfgTreePresenter::NewFile() {
  TTaskMessage m;
  m.Kind = tmkConfirmation;
  m.Text = "Все не сохранённые данные будут потеряны!";
  m.Title = "Создать новый CFG файл?";
  m.Buttons = tbYes | tbNo;
  // Any answer but Yes, closing the dialog included, keeps the current file.
  if (Dialogs().ShowTaskMessage(m) == mrYes) NewFromTemplate();
}

void TCfgTreePresenter::NewFromTemplate() {
  if (!FServices.RestoreEmptyTemplate) return;
  const std::string file = FServices.RestoreEmptyTemplate();
  if (file.empty()) return;
  // Deletes the temporary file on every way out, also when the load raises. It holds a reference,
  // so it must be declared after the name it refers to; locals are destroyed in reverse order.
  struct TRemove {
    const std::string& File;
    ~TRemove() {
      std::string error;
      (void)DeleteFileIfExists(File, error);
    }
  } remove{file};
  LoadCFGFile(file, true);
  // The template's file is about to be deleted, so its path is forgotten. With an empty loaded
  // name, Save goes to SaveAs and asks the user for one.
  FProject->MasterStep().SetPathCfg("");
  FProject->MDTambrix().SetFileNameLoaded("");
}

void TCfgTreePresenter::Load() {
  if (!FServices.Files) return;
  // A cancelled dialog returns no name and nothing is loaded.
  if (auto file = FServices.Files->OpenFile(kLoad.Caption, "", kFilter)) LoadCFGFile(*file, false);
}

void TCfgTreePresenter::Save() {
  // A failed check stops the save: the errors are shown and the file on disk is not written.
  if (!CheckAndShowErrors()) return;
  const std::string loaded = FProject->MDTambrix().FileNameLoaded();
  if (!loaded.empty())
    SaveToFile(loaded);
  else
    SaveAs();
}

void TCfgTreePresenter::SaveAs() {
  if (!FServices.Files) return;
  if (auto file = FServices.Files->SaveFile("Сохранить как", FProject->MDTambrix().FileNameLoaded(), kFilter))
    SaveToFile(*file);
}

void TCfgTreePresenter::SaveToFile(const std::string& FileName) {
  FProject->MDTambrix().SetFileNameLoaded(FileName);
  // A file named like the template leaves the caption as it stands.
  if (!CfgTreeIsEmptyTemplate(FileName)) FCaption = std::string(kCaption) + ": " + FileName;
  FProject->MDTambrix().MD_Save(FileName);
}

bool TCfgTreePresenter::RunCheck() {
  FCheckStringError.clear();
  try {
    // The copy sits where no other user can read or replace it while it is
    // checked; the folder goes with it on every path.
    TPrivateTempFolder folder("zavek-cfgcheck-");
    const std::string file = folder.Path() + "check.cfg";
    // The check works on the model as it is in memory, with unsaved edits, so it is first written
    // out. The user's own file is neither read nor written.
    FProject->MDTambrix().MD_Save(file);
    // A separate reader takes the copy in, so that checking does not replace the working metadata.
    TMetadataTAMBRIX checker(FProject->MDTambrix().RunParams());
    const bool ok = checker.CheckMetadata(file, true, true, true);
    // Copied out before the checker goes out of scope; CheckAndShowErrors puts it into the error
    // pane when the check fails.
    FCheckStringError = checker.CheckStringError();
    return ok;
  } catch (const std::exception& e) {
    // A failure to write or read the copy counts as a failed check with its own text, so callers
    // have a single false to handle.
    FCheckStringError = std::string("Ошибка проверки текущих метаданных: ") + e.what();
    return false;
  }
}

bool TCfgTreePresenter::CheckAndShowErrors() {
  if (RunCheck()) {
    FErrorPaneText.clear();
    FErrorPaneWidth = 0;
    return true;
  }
  // Width 0 stands for a closed pane, which is opened at its default width. A later successful
  // check closes it again.
  if (FErrorPaneWidth == 0) FErrorPaneWidth = kErrorPaneWidth;
  FErrorPaneText = FCheckStringError;
  ShowTaskMessage("", "Обнаружены ошибки!", tmkError, tbOk, "Конфигурационный файл проверен.");
  return false;
}

void TCfgTreePresenter::CheckCommand() {
  if (CheckAndShowErrors())
    ShowTaskMessage("", "Ошибок нет!", tmkInformation, tbOk, "Конфигурационный файл проверен.");
}

void TCfgTreePresenter::AddDB() {
  if (!FServices.SelectDBSettingsFile || !Metadata()) return;
  // A cancelled choice keeps the link as it was.
  const std::optional<std::string> file = FServices.SelectDBSettingsFile();
  if (!file) return;
  TMDODBWriteInfo& db = Metadata()->DBWriteInfo();
  db.SetMetaDB_XML(Utf8ToCp1251(*file));
  // Both requests are needed. On a first link AddRequest makes the section; on a second it finds
  // the section there and does nothing, and ChangeRequest repaints it. On an empty name AddRequest
  // again does nothing and ChangeRequest removes the section.
  AddRequest(&db, 0);
  ChangeRequest(&db);
}

// ---- The comment pane

void TCfgTreePresenter::ClickNode(TRowKey Row) {
  const TId id = static_cast<TId>(Row);
  // Row keys come from the view and may be older than the last change of the tree, so a node is
  // tested for being alive before its object is asked for. The other row handlers guard themselves
  // likewise.
  if (id == TCfgTreeNodes::kRoot || !FNodes.Alive(id) || !FNodes.Obj(id)) return;
  FCommentNode = id;
  FCommentText = Cp1251ToUtf8(CfgTreeTrim(FNodes.Obj(id)->Commented()));
}

void TCfgTreePresenter::SetCommentText(const std::string& Text) {
  // The pane keeps the text exactly as typed while the object gets it trimmed. Otherwise a space
  // at the end would vanish before the next word is typed.
  FCommentText = Text;
  if (FCommentNode && FNodes.Alive(FCommentNode) && FNodes.Obj(FCommentNode))
    FNodes.Obj(FCommentNode)->SetCommented(Utf8ToCp1251(CfgTreeTrim(Text)));
}

// ---- Menus

TMenuItemDescr TCfgTreePresenter::PopupMenu(TRowKey Row) {
  TMenuItemDescr root;
  const TId id = static_cast<TId>(Row);
  if (id == TCfgTreeNodes::kRoot || !FNodes.Alive(id) || !FNodes.Obj(id)) return root;
  FNodes.Obj(id)->PopUpMenuItems(root, &FNodes, TCfgTreeNodes::NodeOf(id));
  return root;
}

void TCfgTreePresenter::ChooseMenu(TRowKey Row, const TMenuItemDescr& Item) {
  const TId id = static_cast<TId>(Row);
  if (id == TCfgTreeNodes::kRoot || !FNodes.Alive(id) || !FNodes.Obj(id)) return;
  // The command finishes first and its notices are carried out afterwards, from a local list. A
  // notice may delete this very node, so neither the id nor its object may be used once the loop
  // has begun.
  const TFormNotices notices = FNodes.Obj(id)->DoPopUpMenuCommand(Item);
  for (const TFormNotice& n : notices) HandleNotice(n);
}

// ---- Requests

void TCfgTreePresenter::HandleNotice(const TFormNotice& Notice) {
  switch (Notice.Message) {
    // A repaint has no use for the notice's code; the other two pass it on, since it picks the
    // list to add to or permits the deletion.
    case TFormNotice::kRepaint: ChangeRequest(Notice.Obj); break;
    case TFormNotice::kItemAdded: AddRequest(Notice.Obj, Notice.Param); break;
    case TFormNotice::kDeleteRequest: DeleteRequest(Notice.Obj, Notice.Param); break;
    default: break;
  }
}

TCfgTreeNodes::TId TCfgTreePresenter::RootSection(int32_t Index) const {
  TMDOMetadata* md = Metadata();
  // The top-level sections share one object, the metadata root, and differ by index alone. This
  // file relies on 0 for the modes, 1 for the database link and 5 for the operations.
  for (TId id : FNodes.Children(TCfgTreeNodes::kRoot))
    if (FNodes.Obj(id) == md && FNodes.Index(id) == Index) return id;
  return TCfgTreeNodes::kRoot;
}

TCfgTreeNodes::TId TCfgTreePresenter::ListNode(TCommentedObject* List) const {
  // The operations hang directly under OPERATIONSMETADATA; the data sets
  // under the DATASETS node, which shows the list's value 2.
  if (dynamic_cast<TMDOOperations*>(List)) return RootSection(5);
  // A list may be the object of several nodes. Its items hang under the one with index 0, or 2 for
  // the data sets; other indexes are values shown for the same list.
  const int32_t own = dynamic_cast<TMDODatasets*>(List) ? 2 : 0;
  TId best = TCfgTreeNodes::kRoot;
  // NodesOf is not relied on for order: among equal candidates the one earliest in the tree is
  // taken.
  for (TId id : FNodes.NodesOf(List))
    if (FNodes.Index(id) == own && (best == TCfgTreeNodes::kRoot || FNodes.Before(id, best))) best = id;
  return best;
}

void TCfgTreePresenter::Attach(TId Detached, TId Parent, int Position) {
  // The children of the detached node are what gets inserted, so their number has to be read
  // before Adopt moves them. With a parent of 3 children, Position -1 and 2 new nodes, the view is
  // told of rows 3 and 4.
  const int count = FNodes.ChildCount(Detached);
  const int at = Position < 0 ? FNodes.ChildCount(Parent) : Position;
  // Nothing becomes visible, so no insertion of zero rows is announced to the view.
  if (count == 0) {
    FNodes.Adopt(Detached, Parent, at);
    return;
  }
  NotifyBeginInsert(Parent, at, count);
  FNodes.Adopt(Detached, Parent, at);
  NotifyEndInsert();
}

void TCfgTreePresenter::AddItemNode(TCommentedObject* List, TCommentedObject* Item, TId ListNodeId) {
  if (!Item || ListNodeId == TCfgTreeNodes::kRoot) return;
  if (FNodes.FindNodeOfObject(Item) != TCfgTreeNodes::kRoot) return;  // shown already
  // The subtree grows outside the visible tree and is then moved in as one insertion. The view
  // never sees it half built, and an exception while building comes before any notification has
  // begun.
  const TId staging = FNodes.NewDetached();
  const TCfgTreeNode at = TCfgTreeNodes::NodeOf(staging);
  // The item's subtree as its list's own builder makes it.
  if (auto* ds = dynamic_cast<TMDODataset*>(Item)) {
    // A data set and a field fill a node that is already there, so their caption node is made
    // first; other items make their own node under the parent they are given.
    ds->AddVirtualNode(FNodes, TCommentedObject::AddTreeNode(FNodes, at, 0, ds->Id, ds));
  } else if (auto* f = dynamic_cast<TMDODatasetField*>(Item)) {
    // A field knows its position (NPP, from 1): no walk over a long list.
    auto* fields = static_cast<TMDODatasetFields*>(List);
    // NPP is trusted only if the list really has this field there: NPP 3 must find it at Items(2).
    // The range tests stand first, as they guard that access. A number that does not fit falls
    // back to searching the list.
    const bool numbered = f->NPP >= 1 && f->NPP <= fields->GetCount() && fields->Items(f->NPP - 1) == f;
    const int32_t pos = numbered ? f->NPP - 1 : fields->IndexOf(f);
    f->AddVirtualNode(FNodes, TCommentedObject::AddTreeNode(FNodes, at, 0, DatasetFieldNodeDescr(pos), f));
  } else {
    Item->AddVirtualNode(FNodes, at);
  }
  Attach(staging, ListNodeId, -1);
}

void TCfgTreePresenter::AddSection(TCommentedObject* List, TId OwnerNode) {
  if (OwnerNode == TCfgTreeNodes::kRoot) return;
  const TId staging = FNodes.NewDetached();
  // The list builds its whole section from its present content, so an item just added is already
  // in it.
  List->AddVirtualNode(FNodes, TCfgTreeNodes::NodeOf(staging));
  Attach(staging, OwnerNode, -1);
}

void TCfgTreePresenter::AddRequest(TCommentedObject* Obj, intptr_t Code) {
  if (!Obj) return;
  if (auto* db = dynamic_cast<TMDODBWriteInfo*>(Obj)) {
    // An empty link has no section, and a second section is never made beside the first.
    if (db->MetaDB_XML().empty() || RootSection(1) != TCfgTreeNodes::kRoot) return;
    const TId modes = RootSection(0);
    // The link's place is right after the modes: with the modes at row 0 it goes to row 1, and
    // without them to row 0.
    const int at = modes == TCfgTreeNodes::kRoot ? 0 : FNodes.IndexOf(modes) + 1;
    // The section as the metadata root makes it when the CFG is read.
    const TId staging = FNodes.NewDetached();
    // Carries index 1 and the metadata root as its object, since that pair is what RootSection(1)
    // searches for later.
    const TCfgTreeNode n =
        TCommentedObject::AddTreeNode(FNodes, TCfgTreeNodes::NodeOf(staging), 1, db->GetCaption(), Metadata());
    db->AddVirtualNode(FNodes, n);
    Attach(staging, TCfgTreeNodes::kRoot, at);
    return;
  }
  bool isOwner = false;
  // Finds the list that grew. A data set with ncFields means its Fields; an index with its own
  // notice code means the list that holds the index; a field means its owner; a list means itself.
  TCommentedObject* list = CfgOwnerList(Obj, Code, isOwner);
  if (isOwner && !list) {
    if (!CfgOwnerItemRequest(*Obj, Code)) return;  // a code not in the owner's row adds nothing
    list = Obj->Owner();
  } else if (!isOwner) {
    list = CfgListOps(Obj) ? Obj : Obj->Owner();
  }
  // Has to precede the lookup of list operations, which does not know the messages and would end
  // the request without making their section.
  if (dynamic_cast<TMDOErrors*>(list)) {
    // Messages keep their own nodes; only a section that is not there yet
    // is made for them.
    if (isOwner && ListNode(list) == TCfgTreeNodes::kRoot) AddSection(list, FNodes.FindNodeOfObject(Obj));
    return;
  }
  const TCfgListOps* ops = CfgListOps(list);
  if (!ops) return;
  // The notice does not say which item is new; the last one is taken, so commands have to append
  // to the list before they send it.
  TCommentedObject* item = ops->Last(list);
  if (!item) return;
  // Applies when the field list itself sent the request; list and Obj are then the same object,
  // which is what makes the cast of the item valid. The id is set before the node is built because
  // the node may show it.
  if (auto* fields = dynamic_cast<TMDODatasetFields*>(Obj))
    static_cast<TMDODatasetField*>(item)->Id = fields->AddedItemId();
  const TId listNode = ListNode(list);
  // With the list's node in place just the new item is added. Without it the whole section is
  // built under the owner and brings the item along.
  if (listNode != TCfgTreeNodes::kRoot) {
    AddItemNode(list, item, listNode);
  } else if (list->Owner()) {
    AddSection(list, FNodes.FindNodeOfObject(list->Owner()));
  }
}

void TCfgTreePresenter::ChangeRequest(TCommentedObject* Obj) {
  // Obj may be null here: the cast then gives null and the rest is skipped.
  if (auto* db = dynamic_cast<TMDODBWriteInfo*>(Obj); db && db->MetaDB_XML().empty()) {
    if (const TId section = RootSection(1); section != TCfgTreeNodes::kRoot) RemoveNode(section);
  }
  // The texts are asked when painted: the object's rows paint again (the
  // window repaints the whole tree after every command as well).
  if (Obj)
    for (TId id : FNodes.NodesOf(Obj)) NotifyChanged(id, 0, 3);
}

bool TCfgTreePresenter::Confirm(const std::string& Question) const {
  TTaskMessage m;
  m.Caption = "Подтверждение";
  m.Kind = tmkConfirmation;
  m.Title = Question;
  m.Text = Question;
  m.Buttons = tbYes | tbNo;
  return Dialogs().ShowTaskMessage(m) == mrYes;
}

void TCfgTreePresenter::RemoveNode(TId Id) {
  if (Id == TCfgTreeNodes::kRoot || !FNodes.Alive(Id)) return;
  // Parent and position are read while the node still exists, because the view must hear of the
  // removal before it happens.
  const TId parent = FNodes.Parent(Id);
  const int at = FNodes.IndexOf(Id);
  NotifyBeginRemove(parent, at, 1);
  FNodes.DeleteNode(TCfgTreeNodes::NodeOf(Id));
  NotifyEndRemove();
}

void TCfgTreePresenter::RemoveNodesOf(TCommentedObject* Obj) {
  // The search starts anew after each removal, since a removed node takes its subtree along and
  // that may hold further nodes of the same object.
  for (TId id = FNodes.FindNodeOfObject(Obj); id != TCfgTreeNodes::kRoot; id = FNodes.FindNodeOfObject(Obj))
    RemoveNode(id);
}

void TCfgTreePresenter::RemoveChildren(TId Id) {
  // An empty node is left without a notification, as a range of zero rows cannot be removed.
  if (Id == TCfgTreeNodes::kRoot || FNodes.ChildCount(Id) == 0) return;
  NotifyBeginRemove(Id, 0, FNodes.ChildCount(Id));
  FNodes.DeleteChildren(TCfgTreeNodes::NodeOf(Id));
  NotifyEndRemove();
}

void TCfgTreePresenter::DeleteRequest(TCommentedObject* Obj, intptr_t Code) {
  if (!Obj) return;
  const TCfgDelete del = CfgDeleteOf(*Obj, Code);
  if (del.Kind == dkNone || !Confirm(del.Question)) return;
  // The model first, then the nodes: a model failure leaves the tree as it
  // was. A removed item lives until its nodes are gone.
  switch (del.Kind) {
    case dkSingle:
    case dkItemKeepList: {
      // Read while the object is still in its list; afterwards the owner is needed for the count.
      TCommentedObject* list = Obj->Owner();
      const TCfgListOps* ops = CfgListOps(list);
      if (!ops) return;
      // The section is looked up before the model changes. For dkItemKeepList it stays kRoot, so
      // that the list's node survives even when its last item goes.
      const TId section = del.Kind == dkSingle ? ListNode(list) : TCfgTreeNodes::kRoot;
      // Holds the object to the end of this block. RemoveNodesOf still searches by its address and
      // the nodes still point to it, so dropping the result earlier would free it too soon.
      std::unique_ptr<TCommentedObject> removed = ops->Remove(list, Obj);
      if (!removed) return;
      RemoveNodesOf(Obj);
      // An emptied list loses its section (the operations have none of their own).
      if (section != TCfgTreeNodes::kRoot && ops->Count(list) == 0 && FNodes.Obj(section) == list) RemoveNode(section);
      break;
    }
    case dkListRemoveNode:
    case dkListKeepNode: {
      const TCfgListOps* ops = CfgListOps(Obj);
      if (!ops) return;
      const TId section = ListNode(Obj);
      ops->Clear(Obj);
      // A list that is not shown has been cleared in the model, and the tree needs no change.
      if (section == TCfgTreeNodes::kRoot) break;
      // The object test protects the operations: their section belongs to the metadata root, so it
      // keeps its node and loses just its children, whatever the delete kind.
      if (del.Kind == dkListRemoveNode && FNodes.Obj(section) == Obj)
        RemoveNode(section);
      else
        RemoveChildren(section);
      break;
    }
    case dkNone: break;
  }
}

// ---- The tree

void TCfgTreePresenter::RebuildTree() {
  // Makes the nodes anew from the same project. The remembered comment node is dropped too,
  // because its id belonged to the old nodes.
  NotifyBeginReset();
  FNodes.Clear();
  FCommentNode = 0;
  FCommentText.clear();
  try {
    if (TMDOMetadata* md = Metadata()) md->AddVirtualNode(FNodes, nullptr);
  } catch (...) {
    NotifyEndReset();
    throw;
  }
  NotifyEndReset();
}

TRgb TCfgTreePresenter::LevelColour(int Level) {
  // Level 3 gives the fourth colour, level 12 the ninth, and a negative level the first.
  return kCfgTreeLevelColours[static_cast<size_t>(std::clamp(Level, 0, static_cast<int>(kCfgTreeLevelColours.size()) - 1))];
}

// ---- In-place editing

bool TCfgTreePresenter::CanEdit(TRowKey Row, int Column) const {
  const TId id = static_cast<TId>(Row);
  // Index 0 marks the node of an object itself, which has no value to edit; column 1 holds the
  // value.
  return Column == 1 && id != TCfgTreeNodes::kRoot && FNodes.Alive(id) && FNodes.Obj(id) && FNodes.Index(id) != 0;
}

TCfgTreePresenter::TEditKeyAction TCfgTreePresenter::EditKey(TEditKey Key, bool Modifier, bool MultiLine,
                                                             bool ListOpen) {
  switch (Key) {
    // Enter with the modifier in a multi-line control neither ends the edit nor reaches the
    // control.
    case ekEnter: return MultiLine && Modifier ? eaSwallow : eaEndEdit;
    case ekEscape: return eaCancelEdit;
    case ekUp:
    case ekDown:
      // With a modifier, or while its list is open, the control keeps the arrows for itself;
      // otherwise they move to the row above or below.
      if (Modifier || ListOpen) return eaPassToControl;
      return Key == ekUp ? eaMoveUp : eaMoveDown;
    default: return eaPassToControl;
  }
}

std::string TCfgTreePresenter::EditResultText(TEditControlDescr::TKind Kind, const std::string& Text, bool Checked) {
  switch (Kind) {
    // A check box has no text of its own, so the Text argument is ignored and the state becomes
    // "1" or "0".
    case TEditControlDescr::ecCheckBox: return Checked ? "1" : "0";
    case TEditControlDescr::ecEdit:
    case TEditControlDescr::ecSpinEdit:
    case TEditControlDescr::ecComboBox:
    case TEditControlDescr::ecButtonedEdit:
    case TEditControlDescr::ecDateEdit: return Text;
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new kind is not handled.
  return std::string();
}

std::optional<TEditControlDescr> TCfgTreePresenter::Editor(TRowKey Row, int Column) const {
  if (!CanEdit(Row, Column)) return std::nullopt;
  const TId id = static_cast<TId>(Row);
  std::optional<TEditControlDescr> d = FNodes.Obj(id)->AddControlEdit(FNodes.Index(id));
  // The object may offer no editor for this value; the empty result goes back before anything is
  // converted.
  if (!d) return d;
  // The view speaks UTF-8; the model's texts are 8-bit.
  d->Text = Cp1251ToUtf8(d->Text);
  for (TEditControlDescr::TComboItem& item : d->Items) item.Text = Cp1251ToUtf8(item.Text);
  return d;
}

bool TCfgTreePresenter::SetText(TRowKey Row, int Column, const std::string& Text) {
  if (!CanEdit(Row, Column)) return false;
  const TId id = static_cast<TId>(Row);
  try {
    // The reverse of the conversion in Editor. It stands inside the try, so a failing conversion
    // is shown just like a value the object refuses.
    FNodes.Obj(id)->SetValueFromTree(FNodes.Index(id), Utf8ToCp1251(Text));
  } catch (const std::exception& e) {
    ShowError(e.what(), false);
    return false;
  }
  // All four columns are repainted, not just the edited one.
  NotifyChanged(Row, 0, 3);
  return true;
}

// ---- Form settings

TCfgTreePresenter::TPlacement TCfgTreePresenter::LoadPlacement() const {
  TPlacement p;
  if (!FServices.FormSettings) return p;
  // Reads one number and leaves the default when the key is missing, has no leading digits or does
  // not fit an int. Each key is handled alone, so one bad entry does not spoil the rest.
  auto read = [&](const char* key, int& value) {
    if (auto v = FServices.FormSettings->Read(kSettingsSection, key)) {
      try {
        value = std::stoi(*v);
      } catch (...) {
        // A damaged value keeps the default.
      }
    }
  };
  read("Left", p.Left);
  read("Top", p.Top);
  read("Width", p.Width);
  read("Height", p.Height);
  read("VS1.Height", p.TreeHeight);
  if (auto v = FServices.FormSettings->Read(kSettingsSection, "StyleName")) p.StyleName = *v;
  return p;
}

void TCfgTreePresenter::SavePlacement(const TPlacement& Value) const {
  if (!FServices.FormSettings) return;
  ISettings& s = *FServices.FormSettings;
  // The keys must match those in LoadPlacement letter for letter, or the value falls back to its
  // default at the next start.
  s.Write(kSettingsSection, "Left", std::to_string(Value.Left));
  s.Write(kSettingsSection, "Top", std::to_string(Value.Top));
  s.Write(kSettingsSection, "Width", std::to_string(Value.Width));
  s.Write(kSettingsSection, "Height", std::to_string(Value.Height));
  s.Write(kSettingsSection, "VS1.Height", std::to_string(Value.TreeHeight));
  s.Write(kSettingsSection, "StyleName", Value.StyleName);
  s.Flush();
}

// ---- IViewRows

TViewColumn TCfgTreePresenter::Column(int Column) const {
  static const TViewColumn kColumns[4] = {
      {"Наименование", caLeft, 174}, {"Значение", caLeft, 180}, {"Индекс", caLeft, 69}, {"Коментарий", caLeft, 230}};
  // An index out of range gets the nearest column: -1 gives the first, 9 the last.
  return kColumns[std::clamp(Column, 0, 3)];
}

int TCfgTreePresenter::RowCount(TRowKey Parent) const {
  const TId id = static_cast<TId>(Parent);
  // A row that no longer exists has no children, so a late question from the view gets 0.
  return FNodes.Alive(id) ? FNodes.ChildCount(id) : 0;
}

TRowKey TCfgTreePresenter::Row(TRowKey Parent, int Index) const {
  return FNodes.Child(static_cast<TId>(Parent), Index);
}

TRowKey TCfgTreePresenter::ParentOf(TRowKey Row) const { return FNodes.Parent(static_cast<TId>(Row)); }

int TCfgTreePresenter::IndexOf(TRowKey Row) const { return FNodes.IndexOf(static_cast<TId>(Row)); }

std::string TCfgTreePresenter::Text(TRowKey Row, int Column) const {
  const TId id = static_cast<TId>(Row);
  if (!FNodes.Alive(id) || id == TCfgTreeNodes::kRoot) return std::string();
  // The position among the siblings, counted from 1 and taken from the tree at each call, so it
  // follows insertions and removals.
  if (Column == 2) return std::to_string(FNodes.IndexOf(id) + 1);
  TCommentedObject* obj = FNodes.Obj(id);
  if (!obj) return std::string();
  try {
    const std::string text = obj->SetValuesToTree(Column, FNodes.Index(id));
    // Only captions of value nodes go through the cache. Values and the objects' own names can be
    // edited, and would fill it with texts soon out of use.
    if (Column != 0 || FNodes.Index(id) == 0) return Cp1251ToUtf8(text);
    auto it = FCaptions.find(text);
    if (it != FCaptions.end()) return it->second;
    // Bounds the cache: it is emptied as a whole when a new caption meets more than 4096 entries.
    // The result is returned by value, so clearing does not affect texts handed out before.
    if (FCaptions.size() > 4096) FCaptions.clear();
    return FCaptions.emplace(text, Cp1251ToUtf8(text)).first->second;
  } catch (const std::exception& e) {
    // Called while painting, so an object's failure becomes the text of its cell instead of
    // breaking off the view's work.
    return e.what();
  }
}

std::optional<TRgb> TCfgTreePresenter::Foreground(TRowKey Row, int Column) const {
  // No colour of its own means that the view uses its default; the index column alone is coloured,
  // by depth.
  if (Column != 2) return std::nullopt;
  return LevelColour(FNodes.Level(static_cast<TId>(Row)));
}

}  // namespace zavek
