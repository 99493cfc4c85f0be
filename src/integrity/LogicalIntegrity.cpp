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
#include "metadata/model/MDOFileSettings.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251Case.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

using integrity_detail::Variant;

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

void TControlIntegrity::LogicalIntegrity(TIntegrityOperation& OPI) {
  try {
    FRegistrar.SetStageTime(IIntegrityRegistrar::stIntegrityStart, false);
    FRegistrar.SetStageTime(IIntegrityRegistrar::stIntegrityFinish, true);
    const auto dataSetById = [&](const std::string& id) -> TIntegrityDataSet& {
      for (TIntegrityDataSet& ds : OPI.DataSets)
        if (ds.Id == id) return ds;
      throw Exception(StrFormat("Не найден связанный с операцией ЗНД с идентификатором \"%s\".", id.c_str()));
    };

    if (GetAppParams().AppMode() != apmZAVEKKO) {
      for (TIntegrityDataSet& DS : OPI.DataSets) {
        if (!DS.DataSet) continue;
        const TMDODataset& d = *DS.DataSet;
        for (TIntegrityDataSetKO& K : OPI.DataSetsKO) {
          if (!K.FileSetting) continue;
          const TMDOFileSetting& k = *K.FileSetting;
          // The differences of one kind found so far, as one finding that
          // downgrades the data set.
          std::vector<std::string> T;
          const auto formatFinding = [&](TReservedErrorKind kind) {
            if (T.empty()) return;
            DowngradeToESDasEVI(DS);
            FRegistrar.AddError_LI({.DataSet = DS,
                                    .ErrorKind = kind,
                                    .LogLevel = llDECISION_MAKING,
                                    .MsgPrfx = empInformation,
                                    .CriticalApply = true,
                                    .DataSetKOID = K.Id,
                                    .ErrMessage = Variant(kind, 0, JoinItems(T).c_str())});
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
              const std::string implied = K.FileInfos ? K.FileInfos->FormatStrByFileExt("%s", "\r\n", false, dtType) : "";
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
    for (TIntegrityDataSet& DS : OPI.DataSets)
      for (const TIntegrityField& F : DS.Fields) {
        if (F.EmptyValue) continue;
        const TIntegrityFieldLink* link = nullptr;
        for (const TIntegrityFieldLink& l : OPI.FieldLinks)
          if (l.DatasetId == DS.Id && l.DatasetFieldId == F.Id) link = &l;
        bool finding;
        if (!link) {
          finding = std::find(DS.Vars.begin(), DS.Vars.end(), "$" + F.Id) == DS.Vars.end();
        } else {
          finding = false;
          if (!link->RuleID.empty())
            for (const auto& [id, active] : OPI.Rules)
              if (id == link->RuleID && active) finding = true;
        }
        if (!finding) continue;
        DowngradeToESDasEVI(DS);
        FRegistrar.AddError_LI({.DataSet = DS,
                                .ErrorKind = errLOGICAL_INTEGRITY_FIELD_OBLIGATORY_NOT_ASSIGNED,
                                .LogLevel = llDECISION_MAKING,
                                .MsgPrfx = empNesootvS,
                                .CriticalApply = true,
                                .FieldID = F.Id,
                                .ErrMessage = Variant(errLOGICAL_INTEGRITY_FIELD_OBLIGATORY_NOT_ASSIGNED, 0)});
        OPI.CanExec = false;
      }

    // A finding about a link of a request field to an external field.
    const auto linkReg = [&](const TIntegrityFieldLink& l, TReservedErrorKind kind, enumLogLevel level,
                             enumErrorMsgPrefix prefix, bool critical, const std::string& msg) {
      FRegistrar.AddError_LI({.DataSet = dataSetById(l.DatasetId),
                              .ErrorKind = kind,
                              .LogLevel = level,
                              .MsgPrfx = prefix,
                              .CriticalApply = critical,
                              .FieldID = l.DatasetFieldId,
                              .DataSetKOID = l.DatasetKOId,
                              .FieldKOID = l.DatasetKOFieldId,
                              .ErrMessage = msg});
    };

    // Keys of a merge.
    if (OPI.IsJoin) {
      for (const TIntegrityFieldLink& l : OPI.FieldLinks) {
        const bool isKey = std::any_of(OPI.FieldKeyLinks.begin(), OPI.FieldKeyLinks.end(), [&](const auto& k) {
          return k.first == l.DatasetKOId && k.second == l.DatasetKOFieldId;
        });
        if (isKey)
          linkReg(l, errLOGICAL_INTEGRITY_FIELD_USED_AS_JOIN_KEY, llDECISION_MAKING, empPredupr, true,
                  Variant(errLOGICAL_INTEGRITY_FIELD_USED_AS_JOIN_KEY, 0));
      }
      OPI.FieldKeyLinks.clear();
    }

    // Notes, types and precision, each step over every link; the prefixes
    // of the last two follow the data set's variant before the finding's
    // own downgrade.
    for (const TIntegrityFieldLink& l : OPI.FieldLinks) {
      if (!l.FieldDS || !l.FieldKO || l.DSIsConst || l.KOIsConst) continue;
      if (Cp1251SameText(l.FieldDS->Note, l.FieldKO->Note)) continue;
      DowngradeToESDasEVI(dataSetById(l.DatasetId));
      linkReg(l, errLOGICAL_INTEGRITY_FIELD_NOT_EQUAL, llDECISION_MAKING, empInformation, true,
              Variant(errLOGICAL_INTEGRITY_FIELD_NOT_EQUAL, 0, l.FieldDS->Note.c_str(), l.FieldKO->Note.c_str()));
    }
    for (const TIntegrityFieldLink& l : OPI.FieldLinks) {
      if (!l.FieldDS || !l.FieldKO) continue;
      const enumTypeField K = l.FieldKO->TypeField, D = l.FieldDS->TypeField;
      if (CanConvert(K, D)) continue;
      const enumTypeOperationData before = dataSetById(l.DatasetId).TypeOperationData;
      const enumErrorMsgPrefix prefix = before == todEVIasEVI                                ? empPredupr
                                        : before == todESDasESD || before == todESDasEVI ? empNesootvS
                                                                                         : empNesootv;
      DowngradeToESDasEVI(dataSetById(l.DatasetId));
      linkReg(l, errLOGICAL_INTEGRITY_TYPES_CONVERT, llDECISION_MAKING, prefix, false,
              Variant(errLOGICAL_INTEGRITY_TYPES_CONVERT, 0));
      linkReg(l, errLOGICAL_INTEGRITY_TYPES_CONVERT, llDEVELOPER, prefix, true,
              Variant(errLOGICAL_INTEGRITY_TYPES_CONVERT, 1, std::string(TypeFieldToCaption(K)).c_str(),
                      std::string(TypeFieldToCaption(D)).c_str()));
      OPI.CanExec = false;
    }
    for (const TIntegrityFieldLink& l : OPI.FieldLinks) {
      if (!l.FieldDS || !l.FieldKO) continue;
      const int32_t dk = l.FieldKO->Dimension, dd = l.FieldDS->Dimension;
      if (dk == -999 || dd == -999 || dk == dd || !IsNumber(l.FieldKO->TypeField) || !IsNumber(l.FieldDS->TypeField))
        continue;
      if (l.FieldKO->WidthN >= dk - dd) continue;
      const enumErrorMsgPrefix prefix =
          dataSetById(l.DatasetId).TypeOperationData == todEVIasEVI ? empNesootv : empNesootvS;
      DowngradeToESDasEVI(dataSetById(l.DatasetId));
      linkReg(l, errLOGICAL_INTEGRITY_PRECISION_LOST, llDECISION_MAKING, prefix, false,
              Variant(errLOGICAL_INTEGRITY_PRECISION_LOST, 0));
      linkReg(l, errLOGICAL_INTEGRITY_PRECISION_LOST, llDEVELOPER, prefix, true,
              Variant(errLOGICAL_INTEGRITY_PRECISION_LOST, 1, l.FieldKO->Note.c_str(), l.FieldDS->Note.c_str()));
      OPI.CanExec = false;
    }
    FRegistrar.SetStageTime(IIntegrityRegistrar::stIntegrityFinish, false);
  } catch (...) {
    RaiseWrapped("Сбой выполнения контроля логической целостности описаний электронной информации.");
  }
}

}  // namespace zavek
