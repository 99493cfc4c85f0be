#include "project/sessionside/SessionIntegrity.h"

#include <deque>
#include <memory>
#include <vector>

#include "Common/strdll/StrDll.h"
#include "integrity/ControlIntegrity.h"
#include "logging/Logger2.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/MDOVar.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEOperation.h"

namespace zavek {
namespace {

// The integrity checker's view of one run-time operation. The view's data
// sets stand in the order of the operation's, so a view's position names its
// run-time data set.
class TOperationViews {
 public:
  explicit TOperationViews(TMDEOperation& Op) : FOp(Op) {
    TMDEDataSets& dss = Op.DataSets();
    for (int32_t i = 0; i < dss.Count(); ++i) AddDataSet(*dss.Items(i));
    TMDEDataSetsKO& kos = Op.DataSetsKO();
    for (int32_t i = 0; i < kos.Count(); ++i) AddDataSetKO(*kos.Items(i));
    View.StatIndex = Op.StatIndex();
    View.CanExec = Op.CanExec();
    View.IsJoin = Op.TypeOperation() == toJOIN;
    TMDEFieldLinks& links = Op.FieldLinks();
    for (int32_t i = 0; i < links.Count(); ++i) AddFieldLink(*links.Items(i));
    TMDERules& rules = Op.Rules();
    for (int32_t i = 0; i < rules.Count(); ++i)
      if (const TMDORule* r = rules.Items(i)->Rule) View.Rules.emplace_back(r->ID, r->IsActive == raActiveOn);
    if (const TMDOOperation* model = Op.Operation()) {
      const TMDOFieldKeyLinks& keys = model->FieldKeyLinks();
      for (int32_t i = 0; i < keys.GetCount(); ++i) {
        const TMDOFieldKeyLink& k = *keys.Items(i);
        View.FieldKeyLinks.emplace_back(k.DatasetKO1Id, k.DatasetKO1FieldId);
        View.FieldKeyLinks.emplace_back(k.DatasetKO2Id, k.DatasetKO2FieldId);
      }
    }
  }

  TMDEDataSet& RunDataSet(const TIntegrityDataSet& DS) const {
    return *FRunDataSets[static_cast<size_t>(&DS - View.DataSets.data())];
  }

  // What the stages changed that outlives them. The merge's key links stay
  // in the model: the merge itself reads them after the stages.
  void ToRunTime() {
    for (size_t i = 0; i < View.DataSets.size(); ++i)
      FRunDataSets[i]->SetTypeOperationData(View.DataSets[i].TypeOperationData);
    FOp.TODMaxUpdate();
    if (!View.CanExec) FOp.SetCanExec(false);
  }

  TIntegrityOperation View;

 private:
  void AddDataSet(TMDEDataSet& ds) {
    TIntegrityDataSet& v = View.DataSets.emplace_back();
    FRunDataSets.push_back(&ds);
    v.DataSet = ds.DataSet;
    if (ds.DataSet) {
      v.Id = ds.DataSet->Id;
      v.Name = Cp1251ToUtf8(ds.DataSet->Name);
    }
    v.TypeOperationData = ds.TypeOperationData();
    v.StatIndex = ds.Context ? ds.Context->StatIndex : -1;
    for (int32_t i = 0; i < ds.Fields.Count(); ++i) {
      const TMDODatasetField* f = ds.Fields.Items(i)->fFieldDS;
      if (!f) continue;
      TIntegrityField& vf = v.Fields.emplace_back();
      vf.Id = f->Id;
      vf.TypeField = f->TypeField;
      vf.Dimension = f->Dimension;
      vf.EmptyValue = f->EmptyValue;
      vf.Note = Cp1251ToUtf8(f->GetNote());
    }
    for (int32_t i = 0; i < ds.Vars.Count(); ++i)
      if (const TMDOVar* var = ds.Vars.Items(i)->VarRec) v.Vars.push_back(var->Id);
  }

  void AddDataSetKO(TMDEDataSetKO& ko) {
    TIntegrityDataSetKO& v = View.DataSetsKO.emplace_back();
    if (const TMDODatasetKO* d = ko.DataSetKO()) {
      v.Id = d->Id;
      v.Name = Cp1251ToUtf8(d->Name);
      v.FileSetting = d->FileSetting;
    }
    for (int32_t i = 0; i < ko.Files.Count(); ++i) v.Files.push_back(ko.Files[i]);
    v.FileInfos = &ko.Files;
  }

  const TIntegrityField* DataSetField(const std::string& DataSetId, const std::string& FieldId) const {
    for (const TIntegrityDataSet& ds : View.DataSets)
      if (ds.Id == DataSetId)
        for (const TIntegrityField& f : ds.Fields)
          if (f.Id == FieldId) return &f;
    return nullptr;
  }

  const TMDEFileInfos* FilesOf(const std::string& DataSetKOId) const {
    for (const TIntegrityDataSetKO& ko : View.DataSetsKO)
      if (ko.Id == DataSetKOId) return ko.FileInfos;
    return nullptr;
  }

  void AddFieldLink(const TMDEFieldLink& l) {
    if (!l.FieldLink) return;
    const TMDOFieldLink& m = *l.FieldLink;
    TIntegrityFieldLink& v = View.FieldLinks.emplace_back();
    v.DatasetId = m.DatasetId;
    v.DatasetFieldId = m.DatasetFieldId;
    v.DatasetKOId = m.DatasetKOId;
    v.DatasetKOFieldId = m.DatasetKOFieldId;
    v.RuleID = m.RuleID;
    if (l.FieldDS) {
      v.FieldDS = DataSetField(m.DatasetId, m.DatasetFieldId);
      v.DSIsConst = l.FieldDS->LinkIsConst;
    }
    if (l.FieldKO) {
      v.KOIsConst = l.FieldKO->LinkIsConst;
      if (const TMDODatasetKOField* f = l.FieldKO->fFieldKO) {
        TIntegrityKOField& k = FKOFields.emplace_back();
        k.Id = f->Id;
        k.TypeField = f->TypeField;
        k.Dimension = f->Dimension;
        k.WidthN = f->WidthRec.n;
        k.Note = Cp1251ToUtf8(f->GetNote(FilesOf(m.DatasetKOId)));
        v.FieldKO = &k;
      }
    }
  }

  TMDEOperation& FOp;
  std::vector<TMDEDataSet*> FRunDataSets;
  // A deque: the links point at its entries while it grows.
  std::deque<TIntegrityKOField> FKOFields;
};

// The registration of the stages through the session logger's main agent,
// into the buffers of the operation the runner opened. The stages speak
// UTF-8; the logger files are 8-bit.
class TAgentRegistrar final : public IIntegrityRegistrar {
 public:
  TAgentRegistrar(TLogger2& Logger, const TOperationViews* Views) : FLogger(Logger), FViews(Views) {}

  void AddError_PI(const TIntegrityPIFinding& F) override {
    Agent().AddError_PI({.Writer = OperInfo().PLogWriteBuff_PI,
                         .ErrorKind = F.ErrorKind,
                         .LogLevel = F.LogLevel,
                         .MsgPrfx = F.MsgPrfx,
                         .CriticalApply = F.CriticalApply,
                         .FileName = Utf8ToCp1251(F.FileName),
                         .IdStorage = F.IdStorage,
                         .IdStorUnq = F.IdStorUnq,
                         .ErrMessage = Utf8ToCp1251(F.ErrMessage)});
  }
  void AddError_LF(const TIntegrityLFFinding& F) override {
    Agent().AddError_LF({.Writer = OperInfo().PLogWriteBuff_LF,
                         .DataSet = LoggerDataSet(F.DataSet),
                         .ErrorKind = F.ErrorKind,
                         .LogLevel = F.LogLevel,
                         .MsgPrfx = F.MsgPrfx,
                         .CriticalApply = F.CriticalApply,
                         .FileName = Utf8ToCp1251(F.FileName),
                         .ErrMessage = Utf8ToCp1251(F.ErrMessage)});
  }
  void AddError_LI(const TIntegrityLIFinding& F) override {
    Agent().AddError_LI({.Writer = OperInfo().PLogWriteBuff_LI,
                         .DataSet = LoggerDataSet(F.DataSet),
                         .ErrorKind = F.ErrorKind,
                         .LogLevel = F.LogLevel,
                         .MsgPrfx = F.MsgPrfx,
                         .CriticalApply = F.CriticalApply,
                         .FieldID = F.FieldID,
                         .DataSetKOID = F.DataSetKOID,
                         .FieldKOID = F.FieldKOID,
                         .ErrMessage = Utf8ToCp1251(F.ErrMessage)});
  }
  // The agent's statistics: what the logger had when the agent last merged,
  // and what the agent registered since.
  int64_t ErrorCountLogPartPrefixes(int32_t statIndex, const std::vector<TLogger2PartType>& parts,
                                    const std::vector<enumErrorMsgPrefix>& prefixes) override {
    TLogger2PartTypes partSet;
    for (TLogger2PartType p : parts) partSet.Include(p);
    TenumErrorMsgPrefixes prefixSet;
    for (enumErrorMsgPrefix p : prefixes) prefixSet.Include(p);
    return Agent().StatInfo().Stat02InfoErrorCountLogPartPrefixes(statIndex, partSet, prefixSet);
  }
  void SetStageTime(TStageTime which, bool clear) override {
    TLogger2OperInfo& loi = OperInfo();
    double& slot = which == stFilesStart        ? loi.LogicalIntegrityFilesStart
                   : which == stFilesFinish     ? loi.LogicalIntegrityFilesFinish
                   : which == stIntegrityStart  ? loi.LogicalIntegrityStart
                                                : loi.LogicalIntegrityFinish;
    slot = clear ? 0.0 : Now();
  }

 private:
  TLoggerAgent& Agent() const {
    if (!FLogger.LAgent) throw Exception("Журнал сеанса контроля не запущен.");
    return *FLogger.LAgent;
  }
  TLogger2OperInfo& OperInfo() const {
    if (!FLogger.LOIAct()) throw Exception("Не открыты файлы журнала операции сеанса контроля.");
    return *FLogger.LOIAct();
  }
  ILoggerDataSet& LoggerDataSet(const TIntegrityDataSet& DS) const {
    ILoggerOperation* opi = Agent().OPI();
    ILoggerDataSet* view = opi && FViews ? opi->DataSetViewOf(&FViews->RunDataSet(DS)) : nullptr;
    // A later operation of the same kind over the same data sets shares the
    // first one's logger record, whose views hold that operation's data
    // sets: its findings go to the data set of the same description there.
    for (int32_t i = 0; !view && opi && i < opi->DataSetCount(); ++i)
      if (ILoggerDataSet* ds = opi->DataSet(i); ds && ds->ModelId() == DS.Id) view = ds;
    if (!view) throw Exception("Набор данных \"" + DS.Id + "\" не найден в журнале операции.");
    return *view;
  }

  TLogger2& FLogger;
  const TOperationViews* FViews;
};

// The session display as the stages use it. A stop is the display's own
// break or the session's (which a stop signal of a batch run sets alone).
class TShowDisplay final : public IIntegrityDisplay {
 public:
  TShowDisplay(ISessionShow& Show, TMessageQueue* Queue, const TMDOMetadata* Metadata)
      : FShow(Show), FQueue(Queue), FMetadata(Metadata) {}
  std::string GetCaption() override { return FShow.GetCaption(); }
  void SetCaption(const std::string& caption) override { FShow.SetCaption(caption); }
  void SetStatusText(const std::string& text, int panel) override { FShow.SetStatusText(text, panel); }
  void ShowAuxProgress(int64_t maximum) override { FShow.ShowAuxProgress(maximum, true); }
  void SetAuxPosition(int64_t position) override { FShow.SetAuxPosition(position); }
  void HideAuxProgress() override { FShow.HideAuxProgress(); }
  bool StopRequested() override {
    return FShow.GetBreakExecSns() || (FMetadata && FMetadata->SessionParams().BreakExecSns.load());
  }
  void ProcessMessages() override {
    if (FQueue) FQueue->ProcessMessages();
  }

 private:
  ISessionShow& FShow;
  TMessageQueue* FQueue;
  const TMDOMetadata* FMetadata;
};

TIntegritySession SessionSettings(const TMDOMetadata* md) {
  TIntegritySession s;
  if (!md) return s;
  s.StartMode = md->SessionParams().StartMode;
  s.ProtocolPIExist = md->SessionParams().ProtocolPIExist;
  s.HashSumLEN = md->OperationModes().HashSumLEN();
  TMDEFileInfos& unknown = md->FilesUnknown();
  for (int32_t i = 0; i < unknown.Count(); ++i) s.FilesUnknown.push_back(unknown[i]);
  return s;
}

// One stage's checker over the views of its operation (none for the unknown
// files, whose settings come from the metadata the logger was started on).
struct TStageRig {
  TStageRig(TLogger2& Logger, TMDEOperation* Op, bool& SessionStop)
      : Views(Op ? std::make_unique<TOperationViews>(*Op) : nullptr),
        Registrar(Logger, Views.get()),
        Session(SessionSettings(Op ? Op->Metadata() : Logger.FMetadata)),
        Checker(Registrar, Session, GlobalStrDll(), SessionStop) {}

  std::unique_ptr<TOperationViews> Views;
  TAgentRegistrar Registrar;
  TIntegritySession Session;
  TControlIntegrity Checker;
};

}  // namespace

TSessionIntegrity::TSessionIntegrity(TLogger2* Logger, TMessageQueue* MainQueue)
    : FLogger(Logger), FMainQueue(MainQueue) {}

TLogger2& TSessionIntegrity::Logger() const {
  if (FLogger) return *FLogger;
  if (TLogger2* global = GlobalLogger2()) return *global;
  throw Exception("Журнал сеанса контроля не запущен.");
}

TMessageQueue* TSessionIntegrity::MainQueue() const { return FMainQueue ? FMainQueue : SessionServices().MainQueue; }

void TSessionIntegrity::PhysicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show) {
  TStageRig rig(Logger(), &Operation, FSessionStop);
  TShowDisplay display(Show, MainQueue(), Operation.Metadata());
  rig.Checker.PhysicalIntegrityFiles(rig.Views->View, &display);
  if (rig.Checker.FilesNotAvailable()) FFilesNotAvailable = true;
}

void TSessionIntegrity::PhysicalIntegrityFilesUnknown(ISessionShow& Show) {
  TStageRig rig(Logger(), nullptr, FSessionStop);
  TShowDisplay display(Show, MainQueue(), Logger().FMetadata);
  rig.Checker.PhysicalIntegrityFilesUnknown(&display);
}

void TSessionIntegrity::LogicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show) {
  TStageRig rig(Logger(), &Operation, FSessionStop);
  TShowDisplay display(Show, MainQueue(), Operation.Metadata());
  rig.Checker.LogicalIntegrityFiles(rig.Views->View, &display);
  rig.Views->ToRunTime();
}

void TSessionIntegrity::LogicalIntegrity(TMDEOperation& Operation) {
  TStageRig rig(Logger(), &Operation, FSessionStop);
  rig.Checker.LogicalIntegrity(rig.Views->View);
  rig.Views->ToRunTime();
}

}  // namespace zavek
