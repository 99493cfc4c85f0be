/*
 * Fills the metadata model from a parsed configuration whose data sets are written as groups of
 * sections, one section per instance. Control starts in CreateMetadata, which hands each top-level
 * section it finds in the reader (FMDR) to its builder, and the results land in the shared model
 * (FMTD). The section kinds that differ from the common layout are overridden here, and the rest
 * falls through to TMDCreater. Data sets and their instances are built before operations, because
 * an operation's links name an instance and the data set is looked up from it.
 */
#include "metadata/cfg/MDCreater01.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/HistFailure.h"
#include "metadata/cfg/MDIStructVerInfo.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/StrFormat.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

void TMDCreater01::CreateMetadata() {
  // The text is composed before the work starts, so it is ready whatever step fails. With no
  // version info loaded the GUID is shown as an empty string instead of dereferencing a null
  // pointer.
  const std::string failure = StrFormat("Сбой создания целевой структуры метаданых по CFG-файлу версии \"%s\".",
                                        FMDI.Info() ? FMDI.Info()->StructGUID.c_str() : "");
  // No work mode, no database description and no constant links in these
  // versions: the session parameters keep their constructor's mode.
  Wrapped(failure.c_str(), [&] {
    // GetSectFirst gives null for a section the file lacks, and that part of the model is then
    // left as constructed. Keep ODSMD ahead of OMD: AddFieldLink turns an instance Id into a data
    // set Id, which needs the instances to be there.
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_OM)) CreateSect_OM(s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_ODSKOMD)) CreateSect_ODSKOMD(FMTD.DatasetsKO(), s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_DFMD)) CreateSect_DFMD(FMTD.FileSettings(), s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_SI)) CreateSect_SI(s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_ODSMD)) CreateSect_ODSMD(FMTD.Datasets(), s);
    if (PMDRSect s = FMDR.GetSectFirst(mdiSect_OMD)) CreateSect_OMD(FMTD.Operations(), s);
  });
}

void TMDCreater01::CreateSect_ODSMD(TMDODatasets& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSMD, [&] {
    ReadDatasetsRow(Target, Sect);
    TMDCreate01_DSInfoArr groups;
    // CollectDSInfo gathers the sections into groups, and each group becomes one data set. Three
    // sections for three instances of the same set therefore add one data set, not three.
    CollectDSInfo(Sect, groups);
    for (const TMDCreate01_DSInfo& g : groups) CreateSect_ODSMD_DSInfo(g);
  });
}

// Works in two passes over the group. The first fills the data set from the front section and adds
// an instance and request details per section; the second hands out the variable, constant, rule
// and message lists, by which time the instances can be found by Id.
void TMDCreater01::CreateSect_ODSMD_DSInfo(const TMDCreate01_DSInfo& Info) {
  MDCSection(mdiSect_ODSMD_DS, [&] {
    // The data set is added before any row is looked at, so a group yields a data set even when
    // its sections have no rows.
    TMDODataset& ds = *FMTD.Datasets().Add();
    for (PMDRSect s : Info.SectArr) {
      if (FMDR.GetSectRowsCount(s) <= 0) continue;
      PMDRRow r = FMDR.GetRowFirst(s);
      // The front section alone describes the data set itself. Later sections of the group
      // contribute their instance, request and lists, and their copies of these attributes are not
      // compared with the first.
      if (s == Info.SectArr.front()) {
        ds.AddMDComments(s->CommArr, ecdSect);
        ds.Id = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_01);
        ds.Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_02);
        // This version has its own conversion for the usage code; the common builder of the same
        // attribute calls StrToUsingVersion. The two are not interchangeable.
        ds.UsingVersion = StrToUsingVersionCFG01(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_03));
        ds.TypeDataset = StrToTypeDataset(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_04));
        ds.DelimRecords = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_05);
        ds.DelimFields = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_06);
        ds.DateFormat = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_07);
        ds.TimeFormat = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_08);
        ds.DtTmFormat = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_09);
        // An empty text never reaches past its end: the separator keeps its value.
        const std::string sep = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_10);
        if (!sep.empty()) ds.DecimalSep = sep[0];
        ds.PageCode = StrToPageCode(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_11));
        // The output forms follow the input forms as in every later version:
        // left empty, the output would have no field delimiter and no formats.
        SetOutputFormats(ds);
        // No attribute is read for this member here, whereas the common builder takes it from
        // attrKey_ODSMD_DS_12. The general level is therefore fixed.
        ds.CriticalUses = cusGeneral;
        ds.AddMDComments(r->CommArr, ecdAttr);
        // Fields are shared by the whole group and come from the first field section under the
        // front section, so instances add no fields of their own.
        if (PMDRSect f = FMDR.GetSectChldFirst(s, mdiSect_ODSMD_DS_FLD)) CreateSect_ODSMD_DS_FLD(ds.Fields(), f);
      }
      // Stays null when the row names no instance; the request details below then go to the data
      // set instead.
      TMDODatasetInstance* inst = nullptr;
      const std::string instId = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_16);
      if (!instId.empty()) {
        inst = ds.Instances().Add();
        // The file has no count of instances to read, so the expected count is raised along with
        // the list and the two agree after each addition.
        ds.Instances().SetCountInCFG(ds.Instances().GetCount());
        inst->ID = instId;
        // The name comes from this section's own row, while usage and type are copied from the
        // data set and so from the front section's row.
        inst->Name = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_02);
        inst->UsingVersion = ds.UsingVersion;
        inst->TypeDataset = ds.TypeDataset;
      }
      const std::string requestId = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_20);
      // Testing the Id before calling RequestInfo() matters: an instance creates its parts when
      // they are asked for, so a row without a request leaves none behind.
      if (requestId.empty()) continue;
      // With two sections for instances A and B, each carrying a request Id, both requests are
      // kept, one per instance. If no instance were named, they would share the data set's single
      // request record.
      TMDORequestInfo& rq = inst ? inst->RequestInfo() : ds.RequestInfo();
      rq.ID = requestId;
      rq.Numb = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_17);
      rq.Date = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_19);
      rq.PointNumb = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_18);
      rq.PointDatePlan = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_21);
      rq.PointDateFact = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_22);
    }
    // The lists of a lone section belong to the data set; in a group each
    // section's lists belong to its instance, and a section without one
    // contributes none.
    auto lists = [&](PMDRSect s, TMDOVars& vars, TMDOConsts& consts, TMDORules& rules, TMDOErrors& errors) {
      ForChildren(s, [&](PMDRSect c) {
        switch (c->SectKnd) {
          case mdiSect_ODSMD_DS_VAR: CreateSect_ODSMD_DS_VAR(vars, c); break;
          case mdiSect_ODSMD_DS_CON: CreateSect_ODSMD_DS_CON(consts, c); break;
          case mdiSect_ODSMD_DS_RUL: CreateSect_ODSMD_DS_RUL(rules, c); break;
          case mdiSect_ODSMD_DS_ERR: CreateSect_ODSMD_DS_ERR(errors, c); break;
          default: break;
        }
      });
    };
    // A lone section gives its lists to the data set even if its row also created an instance.
    if (Info.SectArr.size() == 1) {
      lists(Info.SectArr.front(), ds.Vars(), ds.Consts(), ds.Rules(), ds.Errors());
      return;
    }
    for (PMDRSect s : Info.SectArr) {
      if (FMDR.GetSectRowsCount(s) <= 0) continue;
      // The instance is found again by the Id in the section's row, the same attribute that named
      // it in the first pass.
      TMDODatasetInstance* inst =
          ds.Instances().InstanceByID(FMDR.GetRowAttr(FMDR.GetRowFirst(s), attrKey_ODSMD_DS_16));
      if (inst) lists(s, inst->Vars(), inst->Consts(), inst->Rules(), inst->Errors());
    }
  });
}

void TMDCreater01::CreateSect_ODSMD_DS_VAR(TMDOVars& Target, PMDRSect Sect) {
  // The last argument makes CreateVars run the version's row procedure on each variable once its
  // columns are filled.
  CreateVars(cloDataset, Target, Sect, true);
}

// Replaces the common rule builder for data sets: identifiers are generated, actions start empty
// and each rule starts active.
void TMDCreater01::CreateSect_ODSMD_DS_RUL(TMDORules& Target, PMDRSect Sect) {
  constexpr TMDISectionKind kind = mdiSect_ODSMD_DS_RUL;
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(kind, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_ODSMD_DS_RUL_01)));
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
      PMDRRow r = it->Current();
      TMDORule& u = *Target.Add();
      u.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_RUL_02));
      // These files carry no usable rule Id: rules are numbered in file order.
      u.ID = TMDORule::GetID(Target.GetCount());
      u.Expression = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_RUL_04);
      u.Description = FMDR.GetRowAttr(r, attrKey_ODSMD_DS_RUL_05);
      u.ErrorCode = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSMD_DS_RUL_06));
      u.ActionTrue.clear();
      u.ActionFalse.clear();
      u.IsActive = raActiveOn;
      u.AddMDComments(r->CommArr, ecdAttr);
      // Runs last, after the defaults above, so whatever the version's procedure sets on the rule
      // is not overwritten by them.
      ApplyAttr(kind, r, attrKey_ODSMD_DS_RUL_07, &u);
    }
  });
}

void TMDCreater01::CreateSect_ODSMD_DS_ERR(TMDOErrors& Target, PMDRSect Sect) {
  // Placement 0 is the data set's message list. The last argument has the criticality levels set
  // through the version's procedures instead of being read column by column.
  CreateErrors(0, Target, Sect, true);
}

void TMDCreater01::CreateSect_DFMD(TMDOFileSettings& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_DFMD, [&] {
    ForChildren(Sect, [&](PMDRSect c) {
      if (c->SectKnd == mdiSect_DFMD_FS) CreateSect_DFMD_FS(Target, c);
    });
    // The expected count is taken from the list after the children are built, so it equals the
    // number of file settings present and not a number declared in the file.
    Target.SetCountInCFG(Target.GetCount());
  });
}

// Sorts the rows of the additional-file sections into two separate lists by their type code, each
// with its own numbering. Rows typed OB, VO, OB give the OB list items numbered 1 and 2 and the VO
// list one item numbered 1.
void TMDCreater01::CreateSect_DFMD_FS_OBVO(TMDOFileSetting& Target, PMDRSect Sect) {
  Wrapped("Сбой подготовки информации по дополнительным файлам.", [&] {
    ForChildren(Sect, [&](PMDRSect c) {
      if (c->SectKnd != mdiSect_DFMD_FS_ADD_OLD) return;
      for (auto it = FMDR.GetMDReaderSectRowsIterator(c); it->MoveNext();) {
        PMDRRow r = it->Current();
        const enumTypeMask kind = StrToTypeMask(FMDR.GetRowAttr(r, attrKey_DFMD_FS_ADD_OLD_03));
        // Rows of any other type are skipped without adding an item or raising a count.
        if (kind != tmOB && kind != tmVO) continue;
        TMDOFileSettingsDOP& list = kind == tmOB ? static_cast<TMDOFileSettingsDOP&>(Target.FileSettingsOB())
                                                 : static_cast<TMDOFileSettingsDOP&>(Target.FileSettingsVO());
        TMDOFilesettingDOP& item = list.Add();
        list.SetCountInCFG(list.GetCount());
        item.AddMDComments(r->CommArr, ecdAttr);
        // The list's integrity flags come from its first file only.
        if (list.GetCount() == 1) {
          list.PhysControl = StrToFilePhysicControl(FMDR.GetRowAttr(r, attrKey_DFMD_FS_ADD_OLD_04));
          list.LogicControl = StrToFileLogicControl(FMDR.GetRowAttr(r, attrKey_DFMD_FS_ADD_OLD_05));
        }
        item.NPP = list.GetCount();
        item.FileMask = FMDR.GetRowAttr(r, attrKey_DFMD_FS_ADD_OLD_02);
      }
    });
  });
}

// Adds one link between a source field and a receiving field. The row names the receiver by
// instance, so the data set Id is derived from it. WithNumber is false for split operations, where
// the link keeps its default number.
void TMDCreater01::AddFieldLink(TMDOOperation& Op, PMDRRow Row, bool WithNumber) {
  const std::string instId = FMDR.GetRowAttr(Row, attrKey_OMD_ODS_07);
  TMDOFieldLink& l = *Op.FieldLinks().Add();
  if (WithNumber) l.NPP = MDCIntDef(FMDR.GetRowAttr(Row, attrKey_OMD_ODS_03));
  l.DatasetKOId = FMDR.GetRowAttr(Row, attrKey_OMD_ODS_04);
  l.DatasetKOFieldId = FMDR.GetRowAttr(Row, attrKey_OMD_ODS_06);
  l.DatasetId = DatasetIdByInstanceId(instId);
  l.DatasetFieldId = FMDR.GetRowAttr(Row, attrKey_OMD_ODS_08);
  l.RuleID.clear();
  l.AddMDComments(Row->CommArr, ecdAttr);
  // The first link with a non-empty instance Id decides the operation's instance; later links do
  // not change it.
  if (Op.GetInstanceId().empty()) Op.SetInstanceId(instId);
}

// Turns one section into operations: a split becomes several conversions, a join or conversion
// stays one operation, and any other type adds nothing.
void TMDCreater01::CreateSect_OMD_ODS(TMDOOperations& Target, PMDRSect Sect) {
  MDCSection(mdiSect_OMD_ODS, [&] {
    const enumTypeOperation type = StrToTypeOperationEN(FMDR.GetSectAttr(Sect, attrKey_OMD_ODS_02));
    if (type == toSPLIT) {
      // One conversion per receiving instance, each link in the operation
      // of its own receiving instance. The list's count, read from the
      // file, counts the section once; every further operation raises it by
      // one, so that the count follows the operations built.
      std::vector<std::pair<std::string, TMDOOperation*>> byInstance;
      TMDOOperation* last = nullptr;
      for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) {
        PMDRRow r = it->Current();
        const std::string instId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_07);
        auto at = std::find_if(byInstance.begin(), byInstance.end(), [&](const auto& e) { return e.first == instId; });
        if (at == byInstance.end()) {
          last = Target.Add();
          last->TypeOperation = toCONV;
          byInstance.emplace_back(instId, last);
          // emplace_back may reallocate the vector and invalidate the iterator, so it is taken
          // anew before its use below.
          at = byInstance.end() - 1;
          // A negative count is left as it is, since adding to it would turn the mark into a
          // number that looks real.
          if (byInstance.size() > 1 && Target.CountInCFG() >= 0) Target.SetCountInCFG(Target.CountInCFG() + 1);
        }
        AddFieldLink(*at->second, r, false);
      }
      // The section's comments go to the operation created last, whichever operation the final row
      // belonged to. A split section without rows creates no operation, and its comments have
      // nowhere to go.
      if (last) last->AddMDComments(Sect->CommArr, ecdSect);
      return;
    }
    if (type != toJOIN && type != toCONV) return;
    TMDOOperation& op = *Target.Add();
    op.FieldLinks().SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_OMD_ODS_01)));
    op.TypeOperation = type;
    op.AddMDComments(Sect->CommArr, ecdSect);
    for (auto it = FMDR.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) AddFieldLink(op, it->Current(), true);
    if (type != toJOIN) return;
    auto children = FMDR.GetMDReaderSectChldByParIterator(Sect);
    // The linking conditions of a join are looked for in the first child section only; a join
    // whose first child is of another kind gets none.
    if (children->MoveNext() && children->Current()->SectKnd == mdiSect_OMD_ODS_LINK)
      CreateSect_OMD_ODS_LINK(op, children->Current());
  });
}

}  // namespace zavek
