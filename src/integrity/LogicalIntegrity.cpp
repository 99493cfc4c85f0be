// The logical integrity of the descriptions (the third integrity stage of
// TControlIntegrity): the request's data sets against the descriptions of the
// delivered files, and the field links between them.
#include <algorithm>

#include "Common/kernel/DateSpan.h"
#include "Common/kernel/EscapeCodec.h"
#include "integrity/ControlIntegrity.h"
#include "integrity/IntegrityText.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251Case.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "runtime/MDEFieldLinks.h"
#include "runtime/MDEFields.h"
#include "runtime/MDERules.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

using integrity_detail::ApplyVerdict;
using integrity_detail::IntegrityDataSets;
using integrity_detail::Variant;

// A field link of the operation as this stage reads it: its model row, the
// request field (among the operation's data sets, by the row's ids) and the
// external field it joins, with their protocol notes.
struct TStageLink {
  const TMDOFieldLink& M;
  const TMDODatasetField* FieldDS = nullptr;
  bool DSIsConst = false;
  const TMDODatasetKOField* FieldKO = nullptr;
  bool KOIsConst = false;
  std::string DSNote, KONote;  // UTF-8
};

std::string IdOf(const TIntegrityDataSet& DS) { return DS.Run.DataSet ? DS.Run.DataSet->Id : std::string(); }

// The request fields of a data set: those of its run-time fields that have
// a description.
std::vector<const TMDODatasetField*> FieldsOf(const TIntegrityDataSet& DS) {
  std::vector<const TMDODatasetField*> out;
  for (int32_t i = 0; i < DS.Run.Fields.Count(); ++i)
    if (const TMDODatasetField* f = DS.Run.Fields.Items(i)->fFieldDS) out.push_back(f);
  return out;
}

std::vector<TStageLink> StageLinks(TMDEOperation& Op, const std::vector<TIntegrityDataSet>& Sets) {
  const auto dataSetField = [&](const std::string& dataSetId, const std::string& fieldId) -> const TMDODatasetField* {
    for (const TIntegrityDataSet& ds : Sets)
      if (IdOf(ds) == dataSetId)
        for (const TMDODatasetField* f : FieldsOf(ds))
          if (f->Id == fieldId) return f;
    return nullptr;
  };
  const auto filesOf = [&](const std::string& dataSetKOId) -> const TMDEFileInfos* {
    TMDEDataSetsKO& kos = Op.DataSetsKO();
    for (int32_t k = 0; k < kos.Count(); ++k) {
      const TMDODatasetKO* d = kos.Items(k)->DataSetKO();
      if ((d ? d->Id : std::string()) == dataSetKOId) return &kos.Items(k)->Files;
    }
    return nullptr;
  };
  std::vector<TStageLink> out;
  TMDEFieldLinks& links = Op.FieldLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    const TMDEFieldLink& l = *links.Items(i);
    if (!l.FieldLink) continue;
    TStageLink& v = out.emplace_back(TStageLink{.M = *l.FieldLink, .DSNote = {}, .KONote = {}});
    if (l.FieldDS) {
      v.FieldDS = dataSetField(v.M.DatasetId, v.M.DatasetFieldId);
      v.DSIsConst = l.FieldDS->LinkIsConst;
      if (v.FieldDS) v.DSNote = Cp1251ToUtf8(v.FieldDS->GetNote());
    }
    if (l.FieldKO) {
      v.KOIsConst = l.FieldKO->LinkIsConst;
      v.FieldKO = l.FieldKO->fFieldKO;
      if (v.FieldKO) v.KONote = Cp1251ToUtf8(v.FieldKO->GetNote(filesOf(v.M.DatasetKOId)));
    }
  }
  return out;
}

// Control characters shown as escapes: tab, line feed, carriage return, the
// backslash and any other by its code.
constexpr TConvertStrKindSet kShownEscapes = TConvertStrKindSet::FromByte(94);

std::string Part(TReservedErrorKind kind, int part) { return ReservedDescrPart(kind, part); }

std::string JoinItems(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ";\r\n" : "") + items[i];
  return out;
}

std::string Quoted(const std::vector<std::string>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? ", \"" : "\"") + list[i] + "\"";
  return out;
}

void DowngradeToESDasEVI(TIntegrityDataSet& DS) {
  if (DS.TypeOperationData == todESDasESD) DS.TypeOperationData = todESDasEVI;
}

bool IsNumber(enumTypeField t) { return t == tfREAL || t == tfINT; }
bool IsDateLike(enumTypeField t) { return t == tfDATE || t == tfTIME || t == tfDATETIME; }

// Whether a value of the delivered type K can be brought to the requested D.
bool CanConvert(enumTypeField K, enumTypeField D) {
  if (K == tfSTRING) return D == tfSTRING || IsNumber(D) || IsDateLike(D);
  if (IsNumber(K)) return IsNumber(D) || D == tfSTRING;
  if (D == tfSTRING) return IsDateLike(K);
  if (K == tfDATE) return D == tfDATE || D == tfDATETIME;
  if (K == tfTIME) return D == tfTIME || D == tfDATETIME;
  if (K == tfDATETIME) return IsDateLike(D);
  return false;
}

}  // namespace

void TControlIntegrity::LogicalIntegrity(TMDEOperation& Op) {
  try {
    FLog.StageTime(&TLogger2OperInfo::LogicalIntegrityStart, false);
    FLog.StageTime(&TLogger2OperInfo::LogicalIntegrityFinish, true);
    std::vector<TIntegrityDataSet> sets = IntegrityDataSets(Op);
    const std::vector<TStageLink> links = StageLinks(Op, sets);
    // Whether the operation stays executable, given to it with the verdict.
    bool canExec = true;
    const auto dataSetById = [&](const std::string& id) -> TIntegrityDataSet& {
      for (TIntegrityDataSet& ds : sets)
        if (IdOf(ds) == id) return ds;
      throw Exception(StrFormat("Не найден связанный с операцией ЗНД с идентификатором \"%s\".", id.c_str()));
    };

    if (AppMode() != apmZAVEKKO) {
      for (TIntegrityDataSet& DS : sets) {
        if (!DS.Run.DataSet) continue;
        const TMDODataset& d = *DS.Run.DataSet;
        TMDEDataSetsKO& kos = Op.DataSetsKO();
        for (int32_t ki = 0; ki < kos.Count(); ++ki) {
          TMDEDataSetKO& K = *kos.Items(ki);
          if (!K.DataSetKO() || !K.DataSetKO()->FileSetting) continue;
          const TMDOFileSetting& k = *K.DataSetKO()->FileSetting;
          // The differences of one kind found so far, as one finding that
          // downgrades the data set.
          std::vector<std::string> T;
          const auto formatFinding = [&](TReservedErrorKind kind) {
            if (T.empty()) return;
            DowngradeToESDasEVI(DS);
            FLog.Agent().AddError_LI({.Writer = FLog.OperInfo().PLogWriteBuff_LI,
                                      .DataSet = FLog.DataSet(DS.Run),
                                      .ErrorKind = kind,
                                      .LogLevel = llDECISION_MAKING,
                                      .MsgPrfx = empInformation,
                                      .CriticalApply = true,
                                      .DataSetKOID = K.DataSetKO()->Id,
                                      .ErrMessage = To8(Variant(kind, 0, JoinItems(T).c_str()))});
          };
          // File formats.
          if (d.PageCode != k.GetPageCode())
            T.push_back("\t" + StrFormat(Part(errLOGICAL_INTEGRITY_FILE_FORMAT, 0).c_str(),
                                         std::string(enumPageCodeInfos[d.PageCode].Code).c_str(),
                                         std::string(enumPageCodeInfos[k.GetPageCode()].Code).c_str()));
          if (d.DelimRecords != k.DelimRecords)
            T.push_back("\t" + StrFormat(Part(errLOGICAL_INTEGRITY_FILE_FORMAT, 1).c_str(),
                                         EscapeStr(d.DelimRecords, kShownEscapes, true).c_str(),
                                         EscapeStr(k.DelimRecords, kShownEscapes, true).c_str()));
          formatFinding(errLOGICAL_INTEGRITY_FILE_FORMAT);
          // Record formats.
          T.clear();
          if (d.DelimFields != k.DelimFields)
            T.push_back("\t" + StrFormat(Part(errLOGICAL_INTEGRITY_RECORD_FORMAT, 0).c_str(),
                                         EscapeStr(d.DelimFields, kShownEscapes, true).c_str(),
                                         EscapeStr(k.DelimFields, kShownEscapes, true).c_str()));
          const auto dateItem = [&](int part, const std::string& requested, const std::vector<std::string>& list,
                                    bool empty, int dtType) {
            std::vector<std::string> stated = list;
            bool differs;
            if (empty) {
              const std::string implied = K.Files.FormatStrByFileExt("%s", "\r\n", false, dtType);
              differs = AsciiUpperCopy(requested) != AsciiUpperCopy(implied);
              stated.clear();
              size_t start = 0;
              while (!implied.empty()) {
                const size_t br = implied.find("\r\n", start);
                stated.push_back(implied.substr(start, br == std::string::npos ? std::string::npos : br - start));
                if (br == std::string::npos) break;
                start = br + 2;
              }
            } else {
              differs = list.size() > 1 || (list.empty() ? !requested.empty()
                                                          : AsciiUpperCopy(requested) != AsciiUpperCopy(list[0]));
            }
            if (differs)
              T.push_back("\t" + StrFormat(Part(errLOGICAL_INTEGRITY_RECORD_FORMAT, part).c_str(),
                                           ("\"" + FormatMaskToRussian(requested) + "\"").c_str(),
                                           Quoted(stated).c_str()));
          };
          dateItem(1, d.DateFormat, k.DateFormatA, k.DateFormatEmp, 0);
          dateItem(2, d.TimeFormat, k.TimeFormatA, k.TimeFormatEmp, 1);
          dateItem(3, d.DtTmFormat, k.DtTmFormatA, k.DtTmFormatEmp, 2);
          const std::string koSeps(k.DecimalSepA.begin(), k.DecimalSepA.end());
          if (std::string(1, d.DecimalSep) != koSeps)
            T.push_back("\t" + StrFormat(Part(errLOGICAL_INTEGRITY_RECORD_FORMAT, 4).c_str(),
                                         std::string(TypeFieldToCaption(tfREAL)).c_str(),
                                         ("\"" + std::string(1, d.DecimalSep) + "\"").c_str(),
                                         ("\"" + koSeps + "\"").c_str()));
          formatFinding(errLOGICAL_INTEGRITY_RECORD_FORMAT);
        }
      }
    }

    // Obligatory fields.
    for (TIntegrityDataSet& DS : sets)
      for (const TMDODatasetField* field : FieldsOf(DS)) {
        const TMDODatasetField& F = *field;
        if (F.EmptyValue) continue;
        const TStageLink* link = nullptr;
        for (const TStageLink& l : links)
          if (l.M.DatasetId == IdOf(DS) && l.M.DatasetFieldId == F.Id) link = &l;
        bool finding;
        if (!link) {
          finding = true;
          for (int32_t i = 0; i < DS.Run.Vars.Count(); ++i)
            if (const TMDOVar* var = DS.Run.Vars.Items(i)->VarRec; var && var->Id == "$" + F.Id) finding = false;
        } else {
          finding = false;
          if (!link->M.RuleID.empty())
            for (int32_t i = 0; i < Op.Rules().Count(); ++i)
              if (const TMDORule* r = Op.Rules().Items(i)->Rule;
                  r && r->ID == link->M.RuleID && r->IsActive == raActiveOn)
                finding = true;
        }
        if (!finding) continue;
        DowngradeToESDasEVI(DS);
        FLog.Agent().AddError_LI({.Writer = FLog.OperInfo().PLogWriteBuff_LI,
                                  .DataSet = FLog.DataSet(DS.Run),
                                  .ErrorKind = errLOGICAL_INTEGRITY_FIELD_OBLIGATORY_NOT_ASSIGNED,
                                  .LogLevel = llDECISION_MAKING,
                                  .MsgPrfx = empNesootvS,
                                  .CriticalApply = true,
                                  .FieldID = F.Id,
                                  .ErrMessage = To8(Variant(errLOGICAL_INTEGRITY_FIELD_OBLIGATORY_NOT_ASSIGNED, 0))});
        canExec = false;
      }

    // A finding about a link of a request field to an external field.
    const auto linkReg = [&](const TStageLink& l, TReservedErrorKind kind, enumLogLevel level,
                             enumErrorMsgPrefix prefix, bool critical, const std::string& msg) {
      FLog.Agent().AddError_LI({.Writer = FLog.OperInfo().PLogWriteBuff_LI,
                                .DataSet = FLog.DataSet(dataSetById(l.M.DatasetId).Run),
                                .ErrorKind = kind,
                                .LogLevel = level,
                                .MsgPrfx = prefix,
                                .CriticalApply = critical,
                                .FieldID = l.M.DatasetFieldId,
                                .DataSetKOID = l.M.DatasetKOId,
                                .FieldKOID = l.M.DatasetKOFieldId,
                                .ErrMessage = To8(msg)});
    };

    // Keys of a merge.
    if (Op.TypeOperation() == toJOIN && Op.Operation()) {
      const TMDOFieldKeyLinks& keys = Op.Operation()->FieldKeyLinks();
      for (const TStageLink& l : links) {
        bool isKey = false;
        for (int32_t i = 0; i < keys.GetCount(); ++i) {
          const TMDOFieldKeyLink& k = *keys.Items(i);
          isKey = isKey || (k.DatasetKO1Id == l.M.DatasetKOId && k.DatasetKO1FieldId == l.M.DatasetKOFieldId) ||
                  (k.DatasetKO2Id == l.M.DatasetKOId && k.DatasetKO2FieldId == l.M.DatasetKOFieldId);
        }
        if (isKey)
          linkReg(l, errLOGICAL_INTEGRITY_FIELD_USED_AS_JOIN_KEY, llDECISION_MAKING, empPredupr, true,
                  Variant(errLOGICAL_INTEGRITY_FIELD_USED_AS_JOIN_KEY, 0));
      }
    }

    // Notes, types and precision, each step over every link; the prefixes
    // of the last two follow the data set's variant before the finding's
    // own downgrade.
    for (const TStageLink& l : links) {
      if (!l.FieldDS || !l.FieldKO || l.DSIsConst || l.KOIsConst) continue;
      if (Cp1251SameText(l.DSNote, l.KONote)) continue;
      DowngradeToESDasEVI(dataSetById(l.M.DatasetId));
      linkReg(l, errLOGICAL_INTEGRITY_FIELD_NOT_EQUAL, llDECISION_MAKING, empInformation, true,
              Variant(errLOGICAL_INTEGRITY_FIELD_NOT_EQUAL, 0, l.DSNote.c_str(), l.KONote.c_str()));
    }
    for (const TStageLink& l : links) {
      if (!l.FieldDS || !l.FieldKO) continue;
      const enumTypeField K = l.FieldKO->TypeField, D = l.FieldDS->TypeField;
      if (CanConvert(K, D)) continue;
      const enumTypeOperationData before = dataSetById(l.M.DatasetId).TypeOperationData;
      const enumErrorMsgPrefix prefix = before == todEVIasEVI                                ? empPredupr
                                        : before == todESDasESD || before == todESDasEVI ? empNesootvS
                                                                                         : empNesootv;
      DowngradeToESDasEVI(dataSetById(l.M.DatasetId));
      linkReg(l, errLOGICAL_INTEGRITY_TYPES_CONVERT, llDECISION_MAKING, prefix, false,
              Variant(errLOGICAL_INTEGRITY_TYPES_CONVERT, 0));
      linkReg(l, errLOGICAL_INTEGRITY_TYPES_CONVERT, llDEVELOPER, prefix, true,
              Variant(errLOGICAL_INTEGRITY_TYPES_CONVERT, 1, std::string(TypeFieldToCaption(K)).c_str(),
                      std::string(TypeFieldToCaption(D)).c_str()));
      canExec = false;
    }
    for (const TStageLink& l : links) {
      if (!l.FieldDS || !l.FieldKO) continue;
      const int32_t dk = l.FieldKO->Dimension, dd = l.FieldDS->Dimension;
      if (dk == -999 || dd == -999 || dk == dd || !IsNumber(l.FieldKO->TypeField) || !IsNumber(l.FieldDS->TypeField))
        continue;
      if (l.FieldKO->WidthRec.n >= dk - dd) continue;
      const enumErrorMsgPrefix prefix =
          dataSetById(l.M.DatasetId).TypeOperationData == todEVIasEVI ? empNesootv : empNesootvS;
      DowngradeToESDasEVI(dataSetById(l.M.DatasetId));
      linkReg(l, errLOGICAL_INTEGRITY_PRECISION_LOST, llDECISION_MAKING, prefix, false,
              Variant(errLOGICAL_INTEGRITY_PRECISION_LOST, 0));
      linkReg(l, errLOGICAL_INTEGRITY_PRECISION_LOST, llDEVELOPER, prefix, true,
              Variant(errLOGICAL_INTEGRITY_PRECISION_LOST, 1, l.KONote.c_str(), l.DSNote.c_str()));
      canExec = false;
    }
    FLog.StageTime(&TLogger2OperInfo::LogicalIntegrityFinish, false);
    ApplyVerdict(Op, sets);
    if (!canExec) Op.SetCanExec(false);
  } catch (...) {
    RaiseWrapped("Сбой выполнения контроля логической целостности описаний электронной информации.");
  }
}

}  // namespace zavek
