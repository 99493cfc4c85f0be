#include "passes/NewRecord.h"

#include <algorithm>

#include "logging/Logger2File.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "rules/RuleChain.h"
#include "rules/VarRun.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/Depersonalize.h"

namespace zavek {

namespace {

bool IsInvalid(enumRowState s) { return s == rsNoValid || s == rsSkipSaving; }

// A record split by delimiters whose field count differs from the set's:
// its fields cannot be matched, so it takes no look-up and the first data set
// reports it.
bool FieldCountWrong(const TNewRecordPass& P, int32_t N) {
  return P.FileFormat == ffTXT && P.DSKO->FormatDefOn == fdoSetOff &&
         N + P.DSKO->VirtualFieldsCount() != P.DSKO->FieldCount();
}

// Whether the writer took text since its position was last fixed.
bool HoldsNewText(const TBufferWriter* w) { return w && w->FPosition != w->FPositionBlockPrev; }
TBufferWriter* WriterOf(const TLogger2File* f) { return f ? f->BuffWrite() : nullptr; }

// Variables and rules of the data set: the instance's context when the
// data set has an instance with one.
void RunVarsAndRules(TNewRecordPass& P, TMDEDataSet& D, bool rules) {
  TExpressionContext* c = D.Instance.Context ? D.Instance.Context.get() : D.Context.get();
  if (!c) return;
  const int64_t row = D.RowCountSaved + 1;
  try {
    P.Oper->SetControlTehnologyStep(ctsControlByDSCalcVAR);
    RunVarALL_DataSetRowControl(*c, D, row, P.StrDll);
    P.Host->RefreshSavedVarFields(D);
    if (!rules) return;
    P.Oper->SetControlTehnologyStep(ctsControlByDSCalcRULE);
    RulesChainRun(*c, D, row, P.StrDll);
  } catch (const EZavekException& e) {
    throw EZavekException(WrapMessage("Сбой работы правил логического контроля.", e.what()));
  }
}

void ControlDataSet(TNewRecordPass& P, TMDEDataSet& D, int32_t i, bool countWrong, int32_t N) {
  TMDEOperation& O = *P.Oper;
  const bool table = D.OutDirect() == odrTable;
  D.CurrRecHasError = false;
  D.RowErrorNumbCurr = 0;
  D.SetRowState(O.RowStateDSKO());
  O.SetControlTehnologyStep(ctsControlByDSCheckInfo);

  if (countWrong && i == 0) {
    P.Host->AddError_KO(errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, llDECISION_MAKING, empNesootvS, true,
                        std::to_string(N), std::to_string(P.DSKO->FieldCount()));
    // A record of one field cannot be meant as one of the set's: its text
    // alone goes to the NEGATIVE output of the first data set.
    if (N == 1)
      D.SetRowState(rsSkipSaving);
    else
      D.SetRowState(O.RowStateDSKO());
  }
  if (IsInvalid(D.RowState()) && i == 0)
    P.Host->AddError_KO(errDSKO_RECORD_IS_NOT_VALID, llDECISION_MAKING, empZakluch, true, {}, {});
  ++D.RowCount;

  if (D.RowState() == rsCorrect) {
    ++D.RowCountPassControlDSKO;
    P.Host->DataSetFieldValues(D);
    D.CurrRecHasError = HoldsNewText(D.BuffWriteLog);
    const enumRowState s = D.RowState();
    const bool rules = D.DataSet->RunParams().RulesCheckRSCorrectOnly ? s != rsSkipSaving && !table
                                                                      : s == rsCorrect && !table;
    if (rules || table) RunVarsAndRules(P, D, rules);
    O.SetControlTehnologyStep(ctsControlByDSCheckInfo);
    if (IsInvalid(D.RowState())) {
      if (D.Context)
        D.LAgent().AddError_DS({.DataSet = D,
                                .Context = *D.Context,
                                .ErrorKind = errDS_RECORD_IS_NOT_VALID,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empZakluch,
                                .CriticalApply = true,
                                .RowNumber = D.RowCountSaved + 1});
    } else if (D.RowState() == rsCorrect) {
      ++D.RowCountPassControl;
    }
  }
  P.Host->FlushGreyBuffersIfNeed(D, P.DSKO->RowNumber);
}

}  // namespace

std::string DataSetFieldValuesForLog(const TMDEDataSet& DS) {
  const bool keep = DS.DataSet && DS.DataSet->RunParams().LogUndepSave;
  std::string out;
  std::string value;
  for (const auto& f : DS.Fields) {
    const TMDODatasetField* m = f->fFieldDS;
    if (!m) continue;
    const int32_t len = std::min<int32_t>(m->ValueStrOutLen, static_cast<int32_t>(m->ValueStrOut.size()));
    value.assign(m->ValueStrOut.data(), len > 0 ? static_cast<size_t>(len) : 0);
    // Record values are the inspected organisation's data: the program log
    // shows their shape only.
    if (!keep)
      for (char& c : value) c = DepersonalizeChar(c);
    out += Cp1251ToUtf8(m->Id) + " = " + Cp1251ToUtf8(value) + "\r\n";
  }
  return out;
}

namespace {

// The record's steps with its field count's verdict (FieldCountWrong) taken
// once for the record.
void IndexesA(TNewRecordPass& P, bool countWrong) {
  TMDEOperation& O = *P.Oper;
  if (O.RowStateDSKO() == rsNoValid) return;
  if (countWrong) return;
  TMDEIndexes* xs = IndexesOf(*P.DSKO);
  if (!xs || !P.Join) return;
  O.SetIsIndexesMode(true);
  try {
    if (!xs->IndexesARun(*P.Join)) O.SetRowStateDSKO(rsSkipSaving);
    O.SetIsIndexesMode(false);
  } catch (...) {
    O.SetIsIndexesMode(false);
    RaiseWrapped("Сбой процедуры обработки строки набора с целью вычисления индексов-А и чтения наборов-Б.");
  }
}

void DataSets(TNewRecordPass& P, int32_t N, bool countWrong) {
  P.DSKO->RowNumber = P.RowNumber;
  TMDEDataSets& list = P.Oper->DataSets();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TMDEDataSet& D = *list.Items(i);
    try {
      ControlDataSet(P, D, i, countWrong, N);
    } catch (const EExceptionSkipBlock&) {
      throw;
    } catch (...) {
      RaiseWrapped(std::string("Сбой процедуры контроля строки набора КО.\r\nПоля и значения ЗНД\r\n") +
                   DataSetFieldValuesForLog(D));
    }
  }
}

}  // namespace

void NewRecordProcess_IndexesA(TNewRecordPass& P, int32_t N) { IndexesA(P, FieldCountWrong(P, N)); }

void NewRecordProcess_DataSets(TNewRecordPass& P, int32_t N) { DataSets(P, N, FieldCountWrong(P, N)); }

void NewRecordProcess_InitAfterRow(TMDEOperation& O) {
  try {
    TMDEDataSets& list = O.DataSets();
    for (int32_t i = 0; i < list.Count(); ++i) {
      TMDEDataSet& D = *list.Items(i);
      for (const auto& f : D.Fields) {
        TMDODatasetField* m = f->fFieldDS;
        if (!m) continue;
        // The active source is read only where it is reset: most fields
        // need nothing of it, and it lies in another object.
        auto active = [m] {
          return m->PFieldKOInfoActive ? static_cast<TMDEField*>(m->PFieldKOInfoActive->FieldKO) : nullptr;
        };
        if (m->PFieldKOAssigned || m->FieldUsedAsSaveVAR) {
          f->InitAfterRow_DS();
          if (m->AssignedAfterRow) {
            if (TMDEField* a = active()) a->LinkInit_KO();
            f->LinkInit_DS(false);
          }
        } else if (m->PFieldsKOInfo.size() > 1) {
          // The field chose one of several sources for this record; the
          // source forgets it, and the next record chooses again.
          f->InitAfterRow_DS();
          if (TMDEField* a = active(); a && a->fFieldKO) {
            a->fFieldKO->PRecField = nullptr;
            a->fFieldKO->PRecFieldAssigned = false;
          }
          f->LinkInit_DS(true);
        }
      }
      D.SetRowState(rsCorrect);
    }
    if (TMDEDataSetKO* a = O.DataSetsKO().DSKOI_A) {
      auto resetData = [](TMDEDataSetKO& ko) {
        for (const auto& f : ko.Fields)
          if (f->FieldUsed.Contains(fukDSKOFieldData))
            f->InitAfterRow_KO();
          else if (f->fFieldKO)
            f->fFieldKO->ValueStrSrcLen = 0;  // only its source text was kept, for the negative file
      };
      resetData(*a);
      if (const TMDEIndexes* xs = IndexesOf(*a); xs && xs->IndexAExists)
        for (const TMDEIndex* x = xs->IndexAStart; x; x = x->IndexANext)
          for (const TMDEIndex* b : x->IndexChilds)
            if (TMDEDataSetKO* bSet = b->OwnDataSetKO()) {
              resetData(*bSet);
              bSet->RowNumber = 0;
            }
    }
    O.SetRowStateDSKO(rsCorrect);
  } catch (...) {
    RaiseWrapped("Сбой инициализации полей после обработки строки.");
  }
}

void NewRecordProcess_LogLimit(TMDEOperation& O, INewRecordHost& Host) {
  try {
    TMDEDataSets& list = O.DataSets();
    for (int32_t i = 0; i < list.Count(); ++i) {
      TMDEDataSet& D = *list.Items(i);
      if (D.CurrRecHasError) ++D.RowDSShowCount;
      if (D.BuffWriteLog) D.BuffWriteLog->PositionBlockFix();
    }
    for (const auto& k : O.DataSetsKO()) {
      TBufferWriter* ko = k->BuffWriteLogKO;
      if (HoldsNewText(ko) && list.Count() > 0) Host.AddKORowShown(*list.Items(0));
      if (TBufferWriter* st = WriterOf(k->BuffWriteLogST)) st->PositionBlockFix();
      if (ko) ko->PositionBlockFix();
    }
  } catch (...) {
    RaiseWrapped("Сбой лимитирования протокола в NewRecordProcess_LogLimit().");
  }
}

void NewRecord(TNewRecordPass& P, int64_t R, int32_t N) {
  TMDEOperation& O = *P.Oper;
  P.RowNumber = R;
  // The shape of this record is its own, whichever way the record ends.
  struct TSourceShape {
    TMDEDataSets& List;
    ~TSourceShape() {
      List.SourceFieldsRead = -1;
      List.SourceFieldsExtra.clear();
    }
  } shape{O.DataSets()};
  // A record of a wrong field count goes to the negative output with the
  // fields it held, no more and no fewer.
  const bool countWrong = FieldCountWrong(P, N);
  if (countWrong) shape.List.SourceFieldsRead = N;
  try {
    if (P.DSKO->HasMappedOrCalcFields) P.Host->ProcessHeaderAndMapFields();
    if (const TMDEIndexes* xs = IndexesOf(*P.DSKO); xs && xs->IndexAExists) IndexesA(P, countWrong);
    if (O.FieldLinks().ItemsCalcExist) O.FieldLinks().CalcByRule(P.StrDll);
    DataSets(P, N, countWrong);
    O.DataSets().SaveRec(P.NumBlock);
    NewRecordProcess_InitAfterRow(O);
    NewRecordProcess_LogLimit(O, *P.Host);
    O.LogStatELinkInit();
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (const EZavekException&) {
    NewRecordProcess_LogLimit(O, *P.Host);
    throw;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой процедуры чтения/разбора строки. Строка: %lld", static_cast<long long>(R)));
  }
}

}  // namespace zavek
