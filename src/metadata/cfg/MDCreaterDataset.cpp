// The builders of one loaded data set: its row, request information,
// fields, messages, instances, analytic tables, indexes, and the list
// families (VARS, CONSTS, RULES) that stand under several owners.
#include <string>
#include <string_view>

#include "Common/kernel/DateSpan.h"
#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/HistProcedures.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDIStructVerInfo.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251Case.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"
#include "rules/SpravInfo.h"
#include "services/AppINI.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

// Reads one text setting of the application by its code. An unregistered code yields an empty
// string, so callers need no null check but cannot tell a missing setting from a blank one.
std::string OlmParam(TMDAppINIParamCode code) {
  TMDAppINIParam* p = AppINIRoot().Params().GetParamByCode(code);
  return p ? p->ValS : std::string();
}

// The aggregate text without blanks and with Latin letters upper-cased.
std::string AggrNormal(std::string_view text) {
  std::string r;
  for (char c : text) {
    // Drops the space character alone; a tab stays in the text. For example, "Count (*)" becomes
    // "COUNT(*)".
    if (c == ' ') continue;
    r += AsciiUpper(c);
  }
  return r;
}

}  // namespace

// Lets the loaded structure version decide how an attribute's text changes the target. The version
// info is asked for the procedure registered for this section kind and key, and MDIApplyValue runs
// it. Where the version does not know the attribute, or registers no procedure, the target keeps
// what it already held, so callers must set any default beforehand.
void TMDCreater::ApplyAttr(TMDISectionKind Kind, PMDRRow Row, const char* Key, TCommentedObject* Target) {
  try {
    const std::string value = FMDR.GetRowAttr(Row, Key);
    PMDIAttrVer a = FMDI.GetRowAttrInfo(Kind, Key);
    // An empty text is passed on as well, so a procedure can supply a value for an attribute the
    // row left blank.
    if (a && a->ApplyProc != TMDIProc::None) MDIApplyValue(a->ApplyProc, value, Target);
  } catch (...) {
    // The attribute's readable name is looked up for the message, with the raw key standing in
    // when the catalog has no entry. Without that fallback the error path itself would dereference
    // null.
    const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(Key);
    RaiseWrapped(StrFormat("Сбой чтения и применения атрибута \"%s\" с учетом версии его интерпретации (ApplyProc).",
                           info ? info->Name.c_str() : Key));
  }
}

// Derives the output formats and must be called after the input formats are read, because outside
// the OLM mode it copies them. A set read with ";" as field delimiter is then written with ";"
// too; called earlier, it would copy whatever the members held before.
void TMDCreater::SetOutputFormats(TMDODataset& Target) {
  if (FMTD.SessionParams().AppMode == apmZAVEKOLM) {
    // The loader of the OLM mode writes in the formats its own settings name.
    Target.DelimFields4Out = OlmParam(MPR_ZAVEK_OLM_DELIMFIELDS);
    Target.DateFormat4Out = OlmParam(MPR_ZAVEK_OLM_DATEFORMAT);
    Target.DtTmFormat4Out = OlmParam(MPR_ZAVEK_OLM_DTTMFORMAT);
  } else {
    Target.DelimFields4Out = Target.DelimFields;
    Target.DateFormat4Out = Target.DateFormat;
    Target.DtTmFormat4Out = Target.DtTmFormat;
  }
  // The time format follows the input in both modes; no OLM setting is consulted for it.
  Target.TimeFormat4Out = Target.TimeFormat;
}

// The counterpart of ApplyAttr for a whole object: the procedure belongs to the section's row, not
// to one attribute. A section kind unknown to the loaded version changes nothing. The source
// object may be null, as it is when CreateVars calls this.
void TMDCreater::ApplyObjProc(PMDRSect Sect, TCommentedObject* SrcObj, TCommentedObject* TrgObj) {
  Wrapped("Сбой применения атрибутов для Объекта в целом.", [&] {
    PMDISectVer v = FMDI.GetSect(Sect->SectKnd);
    if (v) MDIApplyRow(v->RowAttr.ApplyProc, SrcObj, TrgObj);
  });
}

// Builds one data set from its section: the first row gives the scalar members, then each child
// section goes to the builder of its kind. Children are handled even when the row is missing.
// Those builders are called by name on this object, so a derived class that overrides one of them
// changes this path too.
void TMDCreater::CreateSect_ODSMD_DS(TMDODataset& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSMD_DS, [&] {
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      Target.Id = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_01);
      Target.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_02);
      Target.UsingVersion = StrToUsingVersion(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_03));
      Target.TypeDataset = StrToTypeDataset(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_04));
      Target.DelimRecords = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_05);
      Target.DelimFields = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_06);
      Target.DateFormat = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_07);
      Target.TimeFormat = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_08);
      Target.DtTmFormat = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_09);
      // Placed after the delimiter and the date and time formats because it copies from them.
      SetOutputFormats(Target);
      // An empty text never reaches past its end: the separator keeps its value.
      const std::string sep = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_10);
      if (!sep.empty()) Target.DecimalSep = sep[0];
      Target.PageCode = StrToPageCode(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_11));
      Target.CriticalUses = StrToCriticalUses(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_12));
      const std::string dir = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_13);
      // A blank direction keeps the constructor's value, which the version procedure below then
      // sees as its starting point.
      if (!dir.empty()) Target.SetOutDirect(StrToOutDirect(dir));
      // The value is remembered between plain conversion and the version procedure, so a
      // replacement can be detected and logged. If the text converts to one direction and the
      // procedure switches to another, the log shows both codes; if nothing changes, nothing is
      // logged.
      const enumOutDirect before = Target.OutDirect();
      ApplyAttr(mdiSect_ODSMD_DS, r, attrKey_ODSMD_DS_13, &Target);
      if (Target.OutDirect() != before)
        LogFmtU(false, ltBoth,
                "Значение параметра OutDirect \"%s\" у набора данных \"%s\" является устаревшим либо "
                "недопустимым и было считано как \"%s\".",
                std::string(enumOutDirectInfos[before].Code).c_str(), Target.Id.c_str(),
                std::string(enumOutDirectInfos[Target.OutDirect()].Code).c_str());
      Target.FramingValue = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_14);
      Target.DelimChangeValue = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_15);
      Target.AddMDComments(r->CommArr, ecdAttr);
    }
    // Children are taken in file order, and kinds not listed are ignored. Two children of one list
    // kind would both append to the same list, since the builders add and do not clear.
    ForChildren(Sect, [&](PMDRSect c) {
      switch (c->SectKnd) {
        case mdiSect_ODSMD_DS_RQ: CreateSect_ODSMD_DS_RQ(Target.RequestInfo(), c); break;
        case mdiSect_ODSMD_DS_FLD: CreateSect_ODSMD_DS_FLD(Target.Fields(), c); break;
        case mdiSect_ODSMD_DS_VAR: CreateSect_ODSMD_DS_VAR(Target.Vars(), c); break;
        case mdiSect_ODSMD_DS_CON: CreateSect_ODSMD_DS_CON(Target.Consts(), c); break;
        case mdiSect_ODSMD_DS_RUL: CreateSect_ODSMD_DS_RUL(Target.Rules(), c); break;
        case mdiSect_ODSMD_DS_ERR: CreateSect_ODSMD_DS_ERR(Target.Errors(), c); break;
        case mdiSect_ODSMD_DS_INSTS: CreateSect_ODSMD_DS_INSTS(Target.Instances(), c); break;
        case mdiSect_ODSMD_DS_TABS: CreateSect_ODSMD_DS_TABS(Target.Tables(), c); break;
        case mdiSect_ODSMD_DS_IDXS: CreateSect_ODSMD_DS_IDXS(Target.Indexes(), c); break;
        default: break;
      }
    });
  });
}

// ---- Request information: two placements, the same eight members.

void TMDCreater::CreateRequestInfo(TMDISectionKind Kind, const char* const (&Keys)[8], TMDORequestInfo& Target,
                                   PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(Kind, [&] {
    // A section without a row leaves the members as they were; its section comments have already
    // been attached.
    if (FMDR.GetSectRowsCount(Sect) <= 0) return;
    PMDRRow r = FMDR.GetRowFirst(Sect);
    // The position in this array pairs a member with its key: Keys[0] fills ID and Keys[7] fills
    // Comment. Reordering one side without the other would put texts into the wrong members with
    // no error.
    std::string* members[] = {&Target.ID,            &Target.Numb,          &Target.Date,
                              &Target.PointNumb,     &Target.PointDatePlan, &Target.PointDateFact,
                              &Target.FilePathInfo,  &Target.Comment};
    for (int i = 0; i < 8; ++i) *members[i] = FMDR.GetRowAttr(r, Keys[i]);
    Target.AddMDComments(r->CommArr, ecdAttr);
  });
}

void TMDCreater::CreateSect_ODSMD_DS_RQ(TMDORequestInfo& Target, PMDRSect Sect) {
  // The order of the keys must match the member array in CreateRequestInfo.
  static const char* const keys[8] = {attrKey_ODSMD_DS_RQ_01, attrKey_ODSMD_DS_RQ_02, attrKey_ODSMD_DS_RQ_03,
                                      attrKey_ODSMD_DS_RQ_04, attrKey_ODSMD_DS_RQ_05, attrKey_ODSMD_DS_RQ_06,
                                      attrKey_ODSMD_DS_RQ_07, attrKey_ODSMD_DS_RQ_08};
  CreateRequestInfo(mdiSect_ODSMD_DS_RQ, keys, Target, Sect);
}

void TMDCreater::CreateSect_ODSMD_DS_INSTS_INST_RQ(TMDORequestInfo& Target, PMDRSect Sect) {
  static const char* const keys[8] = {attrKey_ODSMD_DS_INSTS_INST_RQ_01, attrKey_ODSMD_DS_INSTS_INST_RQ_02,
                                      attrKey_ODSMD_DS_INSTS_INST_RQ_03, attrKey_ODSMD_DS_INSTS_INST_RQ_04,
                                      attrKey_ODSMD_DS_INSTS_INST_RQ_05, attrKey_ODSMD_DS_INSTS_INST_RQ_06,
                                      attrKey_ODSMD_DS_INSTS_INST_RQ_07, attrKey_ODSMD_DS_INSTS_INST_RQ_08};
  CreateRequestInfo(mdiSect_ODSMD_DS_INSTS_INST_RQ, keys, Target, Sect);
}

void TMDCreater::CreateSect_ODSMD_DS_FLD(TMDODatasetFields& Target, PMDRSect Sect) {
  constexpr TMDISectionKind kind = mdiSect_ODSMD_DS_FLD;
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(kind, [&] {
    // The declared count is stored apart from the fields added below, and the two are not
    // reconciled here. A header saying 5 over four rows leaves 5 declared and 4 built.
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_ODSMD_DS_FLD_01)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDODatasetField& f = *Target.Add();
      f.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_02));
      f.Id = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_03);
      f.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_04);
      f.TypeField = StrToTypeField(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_05));
      f.Width = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_06);
      // Width and decimals come back packed in one 64-bit number and are split by the two helpers.
      // The original text stays in Width beside the parsed pair.
      const int64_t wd = ParseWidthDecimals(f.Width);
      f.WidthRec = {WidthOf(wd), DecimalsOf(wd)};
      // The fallback of -999 keeps an absent or unreadable dimension apart from a written 0.
      f.Dimension = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_07), -999);
      f.Maska = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_08);
      f.InitValue = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_09);
      // Attributes 10, 11, 12 and 14 reach the field through the version's procedures alone. In a
      // version that registers none for them, the field keeps its initial values.
      ApplyAttr(kind, r, attrKey_ODSMD_DS_FLD_10, &f);
      ApplyAttr(kind, r, attrKey_ODSMD_DS_FLD_11, &f);
      ApplyAttr(kind, r, attrKey_ODSMD_DS_FLD_12, &f);
      // The fallback is 1, so a blank attribute means true. "1" gives true, while "0" and "2" both
      // give false.
      f.EmptyValue = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_13), 1) == 1;
      ApplyAttr(kind, r, attrKey_ODSMD_DS_FLD_14, &f);
      f.MaskDopust = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_15);
      f.ValIsNull = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_16);
      f.ValIsEmpty = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_17);
      f.ValNepredORACLE = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_18);
      f.ValNepredMSSQL = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_19);
      f.MaskIzvlObSost = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_20);
      f.ValObSost = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_21);
      f.IgnoreInDS = StrToFlagIgnoreField(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_FLD_22));
      f.AddMDComments(r->CommArr, ecdAttr);
    }
  });
}

// ---- Messages: two placements, keys from the writer's placement table.

void TMDCreater::CreateErrors(int Owner, TMDOErrors& Target, PMDRSect Sect, bool ApplyCriticals) {
  const auto& s = kCfgErrorSections[Owner];
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(s.Kind, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, s.Header[1].Key)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDOError& e = *Target.Add();
      // Maps a column position to its key in the selected placement, so one body serves both. The
      // index is a position in the placement table, not the number in the attribute's name.
      auto at = [&](int i) { return FMDR.GetRowAttr(r, s.Row[i].Key); };
      e.NPP = MDCIntDef(at(0));
      e.ErrorCode = MDCIntDef(at(1));
      e.Description = at(2);
      e.HintCorrect = at(3);
      if (ApplyCriticals) {
        ApplyAttr(s.Kind, r, s.Row[4].Key, &e);
        ApplyAttr(s.Kind, r, s.Row[6].Key, &e);
        // The copies must follow both ApplyAttr calls, or they would take the levels from before
        // the procedures ran. Columns 5 and 7 are not consulted on this path.
        e.CriticalESD2 = e.CriticalESD();
        e.CriticalEVI2 = e.CriticalEVI;
      } else {
        // Here the four levels are independent: columns 4 and 5 give the ESD pair, 6 and 7 the EVI
        // pair.
        e.SetCriticalESD(StrToErrorCriticalLevel(at(4)));
        e.CriticalESD2 = StrToErrorCriticalLevel(at(5));
        e.CriticalEVI = StrToErrorCriticalLevel(at(6));
        e.CriticalEVI2 = StrToErrorCriticalLevel(at(7));
      }
      e.LogLevelESD = StrToLogLevel(at(8));
      e.LogLevelEVI = StrToLogLevel(at(9));
      e.AddMDComments(r->CommArr, ecdAttr);
    }
  });
}

void TMDCreater::CreateSect_ODSMD_DS_ERR(TMDOErrors& Target, PMDRSect Sect) { CreateErrors(0, Target, Sect); }
void TMDCreater::CreateSect_ODSMD_DS_INSTS_INST_ERR(TMDOErrors& Target, PMDRSect Sect) {
  CreateErrors(1, Target, Sect);
}

// ---- Containers: a count row, then one child section per item.

template <class L, class F>
void TMDCreater::CreateContainer(TMDISectionKind Kind, const char* CountKey, TMDISectionKind ItemKind, L& Target,
                                 PMDRSect Sect, F&& Item) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(Kind, [&] {
    // Without a count row the expected count is not touched, but the items below are still built.
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      Target.SetCountInCFG(MDCIntDef(FMDR.GetRowAttr(r, CountKey)));
      Target.AddMDComments(r->CommArr, ecdAttr);
    }
    ForChildren(Sect, [&](PMDRSect c) {
      // Children of another kind are passed over silently.
      if (c->SectKnd == ItemKind) Item(c);
    });
  });
}

void TMDCreater::CreateSect_ODSMD_DS_INSTS(TMDODatasetInstances& Target, PMDRSect Sect) {
  // The lambda passes the same list on, and the item builder adds to it.
  CreateContainer(mdiSect_ODSMD_DS_INSTS, attrKey_ODSMD_DS_INSTS_01, mdiSect_ODSMD_DS_INSTS_INST, Target, Sect,
                  [&](PMDRSect c) { CreateSect_ODSMD_DS_INSTS_INST(Target, c); });
}

void TMDCreater::CreateSect_ODSMD_DS_TABS(TMDOTables& Target, PMDRSect Sect) {
  CreateContainer(mdiSect_ODSMD_DS_TABS, attrKey_ODSMD_DS_TABS_01, mdiSect_ODSMD_DS_TABS_TAB, Target, Sect,
                  [&](PMDRSect c) { CreateSect_ODSMD_DS_TABS_TAB(Target, c); });
}

void TMDCreater::CreateSect_ODSMD_DS_IDXS(TMDOIndexes& Target, PMDRSect Sect) {
  CreateContainer(mdiSect_ODSMD_DS_IDXS, attrKey_ODSMD_DS_IDXS_01, mdiSect_ODSMD_DS_IDXS_IDX, Target, Sect,
                  [&](PMDRSect c) { CreateSect_ODSMD_DS_IDXS_IDX(Target, c); });
}

void TMDCreater::CreateSect_ODSMD_DS_INSTS_INST(TMDODatasetInstances& Target, PMDRSect Sect) {
  MDCSection(mdiSect_ODSMD_DS_INSTS_INST, [&] {
    // The instance is added before its row is read, so a section without a row still yields an
    // instance, with an empty ID. Section comments go to the new item, not to the list.
    TMDODatasetInstance& inst = *Target.Add();
    inst.AddMDComments(Sect->CommArr, ecdSect);
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      inst.ID = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_INSTS_INST_01);
      inst.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_INSTS_INST_02);
      inst.UsingVersion = StrToUsingVersion(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_INSTS_INST_03));
      inst.TypeDataset = StrToTypeDataset(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_INSTS_INST_04));
      inst.AddMDComments(r->CommArr, ecdAttr);
    }
    // An instance's parts come into being only when a section asks for them.
    ForChildren(Sect, [&](PMDRSect c) {
      switch (c->SectKnd) {
        case mdiSect_ODSMD_DS_INSTS_INST_RQ: CreateSect_ODSMD_DS_INSTS_INST_RQ(inst.RequestInfo(), c); break;
        case mdiSect_ODSMD_DS_INSTS_INST_VAR: CreateSect_ODSMD_DS_INSTS_INST_VAR(inst.Vars(), c); break;
        case mdiSect_ODSMD_DS_INSTS_INST_CON: CreateSect_ODSMD_DS_INSTS_INST_CON(inst.Consts(), c); break;
        case mdiSect_ODSMD_DS_INSTS_INST_RUL: CreateSect_ODSMD_DS_INSTS_INST_RUL(inst.Rules(), c); break;
        case mdiSect_ODSMD_DS_INSTS_INST_ERR: CreateSect_ODSMD_DS_INSTS_INST_ERR(inst.Errors(), c); break;
        default: break;
      }
    });
  });
}

// Adds one analytic table and routes its child sections to the field, variable, constant and rule
// builders. As with instances, the table exists even if its section has no row.
void TMDCreater::CreateSect_ODSMD_DS_TABS_TAB(TMDOTables& Target, PMDRSect Sect) {
  MDCSection(mdiSect_ODSMD_DS_TABS_TAB, [&] {
    TMDOTable& tab = *Target.Add();
    tab.AddMDComments(Sect->CommArr, ecdSect);
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      tab.Id = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_01);
      tab.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_02);
      tab.AddMDComments(r->CommArr, ecdAttr);
    }
    ForChildren(Sect, [&](PMDRSect c) {
      switch (c->SectKnd) {
        case mdiSect_ODSMD_DS_TABS_TAB_FLD: CreateSect_ODSMD_DS_TABS_TAB_FLD(tab.Fields(), c); break;
        case mdiSect_ODSMD_DS_TABS_TAB_VAR: CreateSect_ODSMD_DS_TABS_TAB_VAR(tab.Vars(), c); break;
        case mdiSect_ODSMD_DS_TABS_TAB_CON: CreateSect_ODSMD_DS_TABS_TAB_CON(tab.Consts(), c); break;
        case mdiSect_ODSMD_DS_TABS_TAB_RUL: CreateSect_ODSMD_DS_TABS_TAB_RUL(tab.Rules(), c); break;
        default: break;
      }
    });
  });
}

void TMDCreater::CreateSect_ODSMD_DS_TABS_TAB_FLD(TMDOTableFields& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSMD_DS_TABS_TAB_FLD, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_ODSMD_DS_TABS_TAB_FLD_01)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDOTableField& f = *Target.Add();
      f.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_FLD_02));
      f.Id = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_FLD_03);
      f.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_FLD_04);
      f.TypeField = StrToTypeField(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_FLD_05));
      f.Expression = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_FLD_06);
      const std::string aggr = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_TABS_TAB_FLD_07);
      // Both forms are kept until the kind is known: the normalized one is used for recognition,
      // the written one for a text that is not recognized.
      const std::string norm = AggrNormal(aggr);
      // A text that is empty or made of spaces alone normalizes to nothing, and the field keeps
      // its initial aggregate members.
      if (!norm.empty()) {
        f.AggrKind = StrToAggrKind(norm);
        // A text that names no aggregate stays as written, for the checker to show.
        f.AggrExpression = (f.AggrKind == akNONE || f.AggrKind == akUNKNOWN) ? aggr : norm;
      }
      f.AddMDComments(r->CommArr, ecdAttr);
    }
  });
}

// Adds one index and routes its children. The key expressions have their own builder, while
// variables, constants and rules go through the shared list builders under the index owner.
void TMDCreater::CreateSect_ODSMD_DS_IDXS_IDX(TMDOIndexes& Target, PMDRSect Sect) {
  MDCSection(mdiSect_ODSMD_DS_IDXS_IDX, [&] {
    TMDOIndex& idx = *Target.Add();
    idx.AddMDComments(Sect->CommArr, ecdSect);
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      idx.Id = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_IDXS_IDX_01);
      idx.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_IDXS_IDX_02);
      idx.AddMDComments(r->CommArr, ecdAttr);
    }
    ForChildren(Sect, [&](PMDRSect c) {
      switch (c->SectKnd) {
        case mdiSect_ODSMD_DS_IDXS_IDX_KEYS: CreateSect_ODSMD_DS_IDXS_IDX_KEYS(idx.KeyExpressions(), c); break;
        case mdiSect_ODSMD_DS_IDXS_IDX_VAR: CreateSect_ODSMD_DS_IDXS_IDX_VAR(idx.Vars(), c); break;
        case mdiSect_ODSMD_DS_IDXS_IDX_CON: CreateSect_ODSMD_DS_IDXS_IDX_CON(idx.Consts(), c); break;
        case mdiSect_ODSMD_DS_IDXS_IDX_RUL: CreateSect_ODSMD_DS_IDXS_IDX_RUL(idx.Rules(), c); break;
        default: break;
      }
    });
  });
}

void TMDCreater::CreateSect_ODSMD_DS_IDXS_IDX_KEYS(TMDOIndexKeyExpressions& Target, PMDRSect Sect) {
  // Section kind, count key and column keys all come from the first entry of the key expression
  // table, so a changed column order there changes what is read here.
  const auto& s = kCfgKeyExprSections[0];
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(s.Kind, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, s.Header[1].Key)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDOIndexKeyExpression& k = *Target.Add();
      k.NPP = MDCIntDef(FMDR.GetRowAttr(r, s.Row[0].Key));
      k.Expression = FMDR.GetRowAttr(r, s.Row[1].Key);
      k.RuleID = FMDR.GetRowAttr(r, s.Row[2].Key);
      k.AddMDComments(r->CommArr, ecdAttr);
    }
  });
}

// ---- The list families. The keys come from the writer's placement tables,
// so reading and writing one placement can never disagree on a column.

void TMDCreater::CreateSect_Vars(TCfgListOwner Owner, TMDOVars& Target, PMDRSect Sect) {
  // The ordinary path skips the row procedure; the early-version builder calls CreateVars directly
  // to switch it on.
  CreateVars(Owner, Target, Sect, false);
}

// Reads a variable list for any owner. Owner indexes kCfgVarSections, so the enumerators of
// TCfgListOwner must stay in the order of that table; otherwise the keys of one placement would be
// used on another's rows.
void TMDCreater::CreateVars(TCfgListOwner Owner, TMDOVars& Target, PMDRSect Sect, bool WithRowProc) {
  const auto& s = kCfgVarSections[Owner];
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(s.Kind, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, s.Header[1].Key)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDOVar& v = *Target.Add();
      auto at = [&](int i) { return FMDR.GetRowAttr(r, s.Row[i].Key); };
      v.NPP = MDCIntDef(at(0));
      v.Id = at(1);
      v.FlagSetValue = StrToVarFlagSetValue(at(2));
      v.IdSprav = EnumVarSpravByName(at(3));
      v.IdFieldSprVal = at(4);
      v.IdFieldDatCmp = at(5);
      v.IdFieldSprCmp = at(6);
      v.IdFieldDatDate = at(7);
      v.IdFieldSprDBeg = at(8);
      v.IdFieldSprDEnd = at(9);
      v.Expression = at(10);
      v.VarKind = StrToVarKind(at(11));
      v.ErrorCode = MDCIntDef(at(12));
      v.ErrorOut = StrToVarErrorOut(at(13));
      v.AddMDComments(r->CommArr, ecdAttr);
      // Runs once per variable, after all columns are stored, so the procedure sees the finished
      // object and its changes are not overwritten. There is no source object, hence the null.
      if (WithRowProc) ApplyObjProc(Sect, nullptr, &v);
    }
  });
}

// Reads a constant list for any owner, keeping two forms of each value: the text as it stood in
// the file and the decoded text.
void TMDCreater::CreateSect_Consts(TCfgListOwner Owner, TMDOConsts& Target, PMDRSect Sect) {
  const auto& s = kCfgConstSections[Owner];
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(s.Kind, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, s.Header[1].Key)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDOConst& c = *Target.Add();
      c.NPP = MDCIntDef(FMDR.GetRowAttr(r, s.Row[0].Key));
      c.Id = FMDR.GetRowAttr(r, s.Row[1].Key);
      c.TypeConst = StrToTypeConst(FMDR.GetRowAttr(r, s.Row[2].Key));
      const std::string value = FMDR.GetRowAttr(r, s.Row[3].Key);
      // The CFG form is kept as read; the writer escapes it once, so a value
      // holding escaped characters is written back as it stood.
      c.CfgValue = value;
      // Character codes are decoded for use in processing. CfgValue above must take the undecoded
      // text, because the file's spelling cannot be recovered from the decoded one.
      c.SetValue(DecodeCharCodes(value));
      c.AddMDComments(r->CommArr, ecdAttr);
    }
  });
}

// Reads a rule list for any owner. The owner selects the keys and also decides whether identifiers
// and expressions are upper-cased.
void TMDCreater::CreateSect_Rules(TCfgListOwner Owner, TMDORules& Target, PMDRSect Sect) {
  const auto& s = kCfgRuleSections[Owner];
  // Rules of data sets are matched by identifier and compiled case-blind.
  const bool upper = Owner == cloDataset;
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(s.Kind, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, s.Header[1].Key)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDORule& u = *Target.Add();
      auto at = [&](int i) { return FMDR.GetRowAttr(r, s.Row[i].Key); };
      u.NPP = MDCIntDef(at(0));
      // For a data set, "rule1" becomes "RULE1", and Cyrillic letters of the CP1251 text are
      // raised too. For instances, tables and indexes the text stays as written.
      u.ID = upper ? Cp1251UpperCopy(at(1)) : at(1);
      u.Expression = upper ? Cp1251UpperCopy(at(2)) : at(2);
      u.Description = at(3);
      u.ErrorCode = MDCIntDef(at(4));
      // The version procedure runs before the actions, activity and error-variable mode are read,
      // so these columns have the last word over anything it sets on those members. The
      // early-version rule builder uses the opposite order.
      ApplyAttr(s.Kind, r, s.Row[5].Key, &u);
      u.ActionTrue = at(6);
      u.ActionFalse = at(7);
      u.IsActive = StrToRuleActive(at(8));
      u.VarErrorRS = StrToRuleVarErrorRS(at(9));
      u.AddMDComments(r->CommArr, ecdAttr);
    }
  });
}

// Generates the variable, constant and rule builders of one placement by pasting S into the method
// names and binding the owner. With ODSMD_DS_TABS_TAB and cloTable,
// CreateSect_ODSMD_DS_TABS_TAB_RUL forwards to CreateSect_Rules(cloTable, ...). The class must
// declare a method for each pasted name.
#define ZAVEK_LIST_BUILDERS(S, Owner)                                                                         \
  void TMDCreater::CreateSect_##S##_VAR(TMDOVars& Target, PMDRSect Sect) { CreateSect_Vars(Owner, Target, Sect); } \
  void TMDCreater::CreateSect_##S##_CON(TMDOConsts& Target, PMDRSect Sect) {                                 \
    CreateSect_Consts(Owner, Target, Sect);                                                                   \
  }                                                                                                           \
  void TMDCreater::CreateSect_##S##_RUL(TMDORules& Target, PMDRSect Sect) { CreateSect_Rules(Owner, Target, Sect); }
// Four placements give twelve methods, and a wrong owner in one of these lines would compile and
// read with another placement's keys. TMDCreater01 overrides the variable and rule methods of the
// data set placement but not the constant one, so its constants are read through this definition.
ZAVEK_LIST_BUILDERS(ODSMD_DS, cloDataset)
ZAVEK_LIST_BUILDERS(ODSMD_DS_INSTS_INST, cloInstance)
ZAVEK_LIST_BUILDERS(ODSMD_DS_TABS_TAB, cloTable)
ZAVEK_LIST_BUILDERS(ODSMD_DS_IDXS_IDX, cloIndex)
#undef ZAVEK_LIST_BUILDERS

}  // namespace zavek
