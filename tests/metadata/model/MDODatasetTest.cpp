// Data sets and their instances: attributes, output direction, copies,
// lookups, preparation and the tree.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/ModelTestSupport.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

// Sets the work mode and the automation flag for one test and puts them back.
// The run parameters of a run in the given work mode.
struct TRunMode : TAppParams {
  TRunMode(TAppMode mode, bool embedding) {
    SetAppMode(mode);
    Embedding = embedding;
  }
};

TEST(MDODataset, NewDataSetDefaultsFollowTheWorkMode) {
  TRunMode params(apmZAVEKOLM, false);
  TMDODatasets list(nullptr, params);
  EXPECT_EQ(list.Add()->OutDirect(), odrFileDB);
  // The list was built before this change, yet its next data set follows the new mode, so the mode
  // is read when a data set is added and not when the list is created.
  params.SetAppMode(apmZAVEKKO);
  TMDODataset* ds = list.Add();
  EXPECT_EQ(ds->OutDirect(), odrFile);
  EXPECT_EQ(ds->PageCode, pcWIN1251);
  EXPECT_EQ(ds->UsingVersion, uvNONE);
  EXPECT_TRUE(ds->IsVirtual());
  EXPECT_EQ(ds->Instances().GetCount(), 0);
  EXPECT_EQ(ds->GetIndex(), 1);
  ds->DecimalSep = ',';
  ds->InitDefault();
  EXPECT_EQ(ds->DtTmFormat, "dd.mm.yyyy hh:nn:ss.zzz");
  EXPECT_EQ(ds->DelimRecords, "\r\n");
  // InitDefault has to leave some separator, but the test does not fix which one.
  EXPECT_NE(ds->DecimalSep, '\0');
}

// The mode decides whether the text counts at all: under apmZAVEKKO "DB" still gives odrFile.
// Under apmZAVEKOLM letter case is ignored, an empty text gives the default odrFileDB, and an
// unknown one gives oudUNKNOWN without a raise.
TEST(MDODataset, OutputDirectionAttributePerWorkMode) {
  struct Case {
    TAppMode mode;
    const char* text;
    enumOutDirect out;
  } cases[] = {
      {apmZAVEKKO, "DB", odrFile},        {apmZAVEKOLM, "ALL", odrDBAll},   {apmZAVEKOLM, "db", odrDB},
      {apmZAVEKOLM, "", odrFileDB},       {apmZAVEKOLM, "XX", oudUNKNOWN},  {apmZAVEKTORV, "TABLE", odrTable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TRunMode appParams(c.mode, false);
    TMDODataset ds(nullptr, appParams);
    ApplyOutDirectAttr(c.text, &ds);
    EXPECT_EQ(ds.OutDirect(), c.out);
  }
  // A null data set is refused with a raise, unlike a bad text.
  EXPECT_EQ(ErrorOf([] { ApplyOutDirectAttr("DB", nullptr); }),
            "Сбой разбора и присвоения атрибута \"4.13 Направление вывода выходных данных\". Версия процедуры: 1.\r\n"
            "Не указан объект.");
}

// The flags go off when the direction really changes. The last case sets odrFile over odrFile, so
// they stay on, and an automation client keeps them on a move to odrDB but not to odrDBAll.
TEST(MDODataset, NewDirectionClearsSaveFlagsExceptDbForAnAutomationClient) {
  struct Case {
    bool embedding;
    enumOutDirect to;
    bool kept;
  } cases[] = {{false, odrDB, false}, {true, odrDB, true}, {true, odrDBAll, false}, {false, odrFile, true}};
  for (const auto& c : cases) {
    TRunMode appParams(apmZAVEKOLM, c.embedding);
    TMDODataset ds(nullptr, appParams);
    // The direction is set before the flags, because a change of direction could clear them again
    // before the tested step.
    ds.SetOutDirect(odrFile);
    ds.SaveBadDataToFile = ds.SaveExcludedDataToFile = true;
    ds.SetOutDirect(c.to);
    EXPECT_EQ(ds.SaveBadDataToFile, c.kept) << c.to;
    EXPECT_EQ(ds.SaveExcludedDataToFile, c.kept) << c.to;
  }
}

TEST(MDODataset, AssignIsADeepCopyThatKeepsTheSaveFlags) {
  TRunMode appParams(apmZAVEKOLM, false);
  TMDODataset src(nullptr, appParams);
  src.Id = "DS";
  src.SetOutDirect(odrTable);
  src.SaveBadDataToFile = true;
  src.Fields().Add()->Id = "F";
  src.RequestInfo().Numb = "17";
  TMDODatasetInstance* inst = src.Instances().Add();
  inst->ID = "I1";
  inst->Vars().Add()->Id = "$V";
  TMDODataset copy(nullptr, appParams);
  copy.Assign(src);
  EXPECT_EQ(copy.OutDirect(), odrTable);
  // The copy starts with another direction, and changing direction clears this flag. Assign
  // therefore has to bring the flag over after the direction, or the copy would lose it.
  EXPECT_TRUE(copy.SaveBadDataToFile);
  EXPECT_EQ(copy.Fields().GetCount(), 1);
  EXPECT_EQ(copy.RequestInfo().Numb, "17");
  ASSERT_EQ(copy.Instances().GetCount(), 1);
  EXPECT_EQ(copy.Instances().Items(0)->Vars().Items(0)->Id, "$V");
  // Changing the source afterwards shows that the copy holds an instance of its own and not a
  // shared one.
  inst->ID = "changed";
  EXPECT_EQ(copy.Instances().Items(0)->ID, "I1");
}

TEST(MDODatasets, LookupsNamesDeleteAndDatabaseDirection) {
  TRunMode appParams(apmZAVEKOLM, false);
  TMDODatasets list(nullptr, appParams);
  EXPECT_EQ(list.GetDSName(), "");
  list.Add()->Id = "DS_A";
  list.Add()->Id = To8("НАБОР");
  EXPECT_EQ(list.GetDSName(), "\"DS_A\"," + To8("\"НАБОР\""));
  // Case folding works for Latin Ids only, so the lower-case Cyrillic name in the next check finds
  // nothing.
  EXPECT_EQ(list.DSByID("ds_a", {fbsIgnoreCase}), list.Items(0));
  EXPECT_EQ(list.DSByID(To8("набор"), {fbsIgnoreCase}), nullptr);
  EXPECT_EQ(ErrorOf([&] { list.DSByID("X", {fbsExceptionIfNull}); }),
            "Сбой поиска ЗНД с идентификатором \"X\".\r\nНе найден загружаемый набор с идентификатором \"X\".");
  TMDODataset stray(nullptr, appParams);
  stray.Id = "S";
  // A data set outside the list gives -1, or a raise that names its Id when fbsExceptionIfNull is
  // given.
  EXPECT_EQ(list.DSIndexOf(&stray), -1);
  EXPECT_EQ(ErrorOf([&] { list.DSIndexOf(&stray, {fbsExceptionIfNull}); }),
            "Сбой поиска ЗНД.\r\nНе найден загружаемый набор с идентификатором \"S\".");

  EXPECT_FALSE(list.OutDirectForBD());  // FILEDB loads nothing itself
  // One data set with a database direction is enough for the whole list; the first one still has
  // odrFileDB.
  list.Items(1)->SetOutDirect(odrDBStandAlone);
  EXPECT_TRUE(list.OutDirectForBD());

  // The list holds two items, so -1 and 2 lie just outside either end. Each end has its own
  // message.
  EXPECT_EQ(ErrorOf([&] { list.Del(-1); }), "Индекс элемента выходит за границы списка -1.");
  EXPECT_EQ(ErrorOf([&] { list.Del(2); }), "List index out of bounds");
  // Del hands the data set to the caller, who now owns it. Its Owner link is not cleared and still
  // points to the list.
  std::unique_ptr<TMDODataset> out = list.Del(0);
  EXPECT_EQ(out->Owner(), &list);
  EXPECT_EQ(list.GetCount(), 1);
}

// A variable's ErrorCode names a message in the same data set or instance. Prep turns that message
// into information that lets the run continue: code 5 changes, while code 6, which no variable
// names, stays an error.
TEST(MDODataset, PrepMakesVariableMessagesInformationalInDataSetAndInstance) {
  TRunMode appParams(apmZAVEKKO, false);
  TMDODataset ds(nullptr, appParams);
  ds.InitDefault();
  ds.Id = "DS";
  // The braced list is evaluated before the loop body runs, so the instance added here already
  // exists when Items(0) is read below.
  for (TMDOErrors* errors : {&ds.Errors(), &ds.Instances().Add()->Errors()}) {
    for (int code : {5, 6}) {
      TMDOError* e = errors->Add();
      e->ErrorCode = code;
      // Starts from a stopping level, so that the later eclContinue can only come from Prep.
      e->SetCriticalESD(eclStopOper);
    }
  }
  TMDODatasetInstance* inst = ds.Instances().Items(0);
  inst->ID = "I";
  for (TMDOVars* vars : {&ds.Vars(), &inst->Vars()}) {
    TMDOVar* v = vars->Add();
    v->Id = "$V";
    v->ErrorCode = 5;
    TMDOVar* w = vars->Add();
    w->Id = "$W";
    w->ErrorCode = 7;  // names no message: nothing changes
  }
  ds.Prep();
  for (TMDOErrors* errors : {&ds.Errors(), &inst->Errors()}) {
    EXPECT_EQ(errors->ErrorByCode(5)->ErrorState, esMessage);
    EXPECT_EQ(errors->ErrorByCode(5)->CriticalESD2, eclContinue);
    EXPECT_EQ(errors->ErrorByCode(6)->ErrorState, esError);
  }
  // The separator is used as an index into a table of flags. The cast keeps characters above 127
  // from becoming negative indexes.
  EXPECT_TRUE(ds.DecimalSepArr[static_cast<unsigned char>(ds.DecimalSep)]);

  // A failing data set reports the list's line over its own.
  TMDODatasets list(nullptr, appParams);
  TMDODataset* bad = list.Add();
  bad->Assign(ds);
  // The format names the day twice. It is the one setting changed from a data set that has just
  // been prepared without a failure, so the raise comes from here.
  bad->DateFormat = "dd.dd";
  const std::string err = ErrorOf([&] { list.Prep(); });
  EXPECT_EQ(err.rfind("Сбой подготовки ЗНД-х для выполнения.\r\nСбой подготовки загружаемого набора \"DS\" к выполнению.\r\n",
                      0),
            0u)
      << err;
}

TEST(MDODatasetInstances, PartsOnFirstUseLookupAndChainedFailure) {
  TMDODatasetInstances list(nullptr);
  TMDODatasetInstance* inst = list.Add();
  // Asked before Vars() or RequestInfo() is called on the instance, while neither part exists.
  EXPECT_FALSE(inst->HasVars());
  EXPECT_FALSE(inst->HasRequestInfo());
  EXPECT_EQ(inst->Consts().GetCount(), 0);
  inst->ID = "Inst_1";
  // Letter case counts unless fbsIgnoreCase is given, so the same text without the option finds
  // nothing.
  EXPECT_EQ(list.InstanceByID("INST_1", {fbsIgnoreCase}), inst);
  EXPECT_EQ(list.InstanceByID("INST_1"), nullptr);
  EXPECT_EQ(ErrorOf([&] { list.InstanceByID("Z", {fbsExceptionIfNull}); }),
            "Сбой поиска экземпляра ЗНД с идентификатором \"Z\".\r\nНе найден экземпляр с идентификатором \"Z\".");
  TMDODatasetInstance other(nullptr);
  EXPECT_EQ(list.InstIndexOf(&other), -1);
  // Deleting an instance that the list does not hold raises; it is not passed over in silence.
  EXPECT_EQ(ErrorOf([&] { list.Delete(&other); }), "List index out of bounds");

  TMDOError* e = inst->Errors().Add();
  e->Description = "VAR[A,B]";  // a reference whose index is no number
  // The failure starts in the message and gains a line at each level on its way up, so the list's
  // line stands first and the instance's second.
  const std::string err = ErrorOf([&] { list.Prep(); });
  EXPECT_EQ(err.rfind("Сбой подготовки экземпляров к выполнению.\r\nСбой подготовки экземпляра \"Inst_1\" к выполнению.\r\n",
                      0),
            0u)
      << err;
}

TEST(MDODataset, TreeShowsRequestInfoAlwaysAndEditsAttributes) {
  TRunMode appParams(apmZAVEKOLM, false);
  TMDODataset ds(nullptr, appParams);
  TRecordingTree tree;
  ds.AddVirtualNode(tree, nullptr);
  // The attributes take nodes 0 to 14, which makes node 15 the request information. It is shown
  // although nothing has been set in it.
  ASSERT_EQ(tree.nodes.size(), 15u + 8u);  // attributes, then REQUESTINFO and its seven values
  EXPECT_EQ(tree.nodes[15].Info.Descr, "REQUESTINFO");

  // Only the first character is taken, so ";x" gives ';'. An empty text leaves the old separator
  // in place.
  ds.SetValueFromTree(10, ";x");
  EXPECT_EQ(ds.DecimalSep, ';');
  ds.SetValueFromTree(10, "");
  EXPECT_EQ(ds.DecimalSep, ';');
  // Directions are matched in any letter case. A text that is not among the offered ones leaves
  // the value as it was.
  ds.SetValueFromTree(13, "dball");
  EXPECT_EQ(ds.OutDirect(), odrDBAll);
  ds.SetValueFromTree(13, "DBSTANDALONE");  // not offered
  EXPECT_EQ(ds.OutDirect(), odrDBAll);
  ds.SetValueFromTree(3, To8("В"));
  EXPECT_EQ(ds.UsingVersion, uvSPECIFICATION);
  ds.SetValueFromTree(11, "866");
  EXPECT_EQ(ds.PageCode, pcDOS866);
  ds.SetValueFromTree(12, To8("Альтернативная критичность сообщений"));
  EXPECT_EQ(ds.CriticalUses, cusUserSet);
  // The text holds visible backslashes and letters, not control characters. The edit control
  // recognises it and preselects item 1.
  ds.SetValueFromTree(5, "\\r\\n");
  const auto delims = ds.AddControlEdit(5);
  // An attribute may have no edit control, so the optional is checked before it is read.
  ASSERT_TRUE(delims.has_value());
  EXPECT_EQ(delims->ItemIndex, 1);
  const auto directions = ds.AddControlEdit(13);
  ASSERT_TRUE(directions.has_value());
  EXPECT_EQ(directions->Items.size(), 7u);  // the empty item and six directions
  const auto using3 = ds.AddControlEdit(3);
  EXPECT_EQ(Cp1251ToUtf8(using3->Items.back().Text), "<Отсутствует>");

  TMDODatasetInstance inst(nullptr);
  // An instance takes the full label here, where the data set above took a single letter. Unknown
  // text changes nothing.
  inst.SetValueFromTree(3, To8("Вспомогательная информация."));
  EXPECT_EQ(inst.UsingVersion, uvSPECIFICATION);
  inst.SetValueFromTree(3, "other");
  EXPECT_EQ(inst.UsingVersion, uvSPECIFICATION);
  TRecordingTree instTree;
  inst.AddVirtualNode(instTree, nullptr);
  EXPECT_EQ(instTree.nodes.size(), 5u);  // no request information under an instance
}

// A root that shows its versions through the data-set list.
struct TVersionedRoot : TCommentedObject, IMetadataVersions {
  TVersionedRoot() : TCommentedObject(nullptr) {}
  // The root has no children and draws nothing, because the list under test asks it only for the
  // two version texts.
  int32_t GetCount() const override { return 0; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
  std::string MetadataVersion() const override { return "1.17.7.140"; }
  std::string MetadataMinZavekVersion() const override { return "3.0"; }
};

TEST(MDODatasets, TreeRowsShowTheRootVersions) {
  TVersionedRoot root;
  TAppParams appParams;
  TMDODatasets list(&root, appParams);
  // The first argument picks the heading with 0 and the value with 1; the second is the column.
  // Column 1 shows the metadata version and column 3 the lowest program version, while column 2
  // has no value.
  EXPECT_EQ(Cp1251ToUtf8(list.SetValuesToTree(0, 3)), "Минимальная версия ЗавеК");
  EXPECT_EQ(list.SetValuesToTree(1, 1), "1.17.7.140");
  EXPECT_EQ(list.SetValuesToTree(1, 3), "3.0");
  EXPECT_EQ(list.SetValuesToTree(1, 2), "");
  TMDODatasets orphan(nullptr, appParams);
  // Without a root there is no version to show, and the cell is empty instead of raising.
  EXPECT_EQ(orphan.SetValuesToTree(1, 1), "");
}

TEST(MDODataset, AutomationFacesReachTheModel) {
  TAppParams appParams;
  TMDODatasets list(nullptr, appParams);
  TMDODataset* ds = list.Add();
  ds->Id = To8("НАБОР");
  auto face = list.Com();
  // Repeated calls return the same face, and the list's face gives out the very object that
  // ds->Com() returns. Callers can therefore compare faces by identity.
  EXPECT_EQ(face, list.Com());
  EXPECT_EQ(face->GetCount(), 1);
  auto item = face->GetItems(0);
  EXPECT_EQ(item, ds->Com());
  // The model keeps the Id in the 8-bit code page, while the face returns it as UTF-8.
  EXPECT_EQ(item->GetID(), "НАБОР");
  // Automation writes true as -1, both when a flag is read and when it is set, as in the next
  // call.
  EXPECT_EQ(item->IsVirtual(), -1);
  item->SetSaveBadDataToFile(-1);
  EXPECT_TRUE(ds->SaveBadDataToFile);
  EXPECT_EQ(ErrorOf([&] { face->GetItems(3); }), "List index out of bounds");
}

TEST(MDODataset, IndexAndTableTreesNestTheirNonEmptyParts) {
  TAppParams appParams;
  TMDODataset ds(nullptr, appParams);
  ds.Fields().Add()->Id = "F";
  TMDOIndexes& indexes = ds.Indexes();
  indexes.DoPopUpMenuCommand({"", 0, {}, 6});
  // The pointer is used again after a second index is added, so the list must keep its items at
  // fixed addresses.
  TMDOIndex* index = indexes.Items(0);
  EXPECT_EQ(index->Id, "INDEX1");
  const TFormNotices added = index->DoPopUpMenuCommand({"", 20, {}, -1});  // a key-expression section
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].Param, 20);
  index->KeyExpressions().Items(0)->SetValueFromTree(1, "A + B");
  // The command goes to the index, but the new one lands beside it in the owning list and gets the
  // next number, INDEX2. The notice names the new index, not the one that was called.
  const TFormNotices sibling = index->DoPopUpMenuCommand({"", -1, {}, 6});  // "Добавить индекс"
  EXPECT_EQ(indexes.Items(1)->Id, "INDEX2");
  EXPECT_EQ(sibling[0].Obj, indexes.Items(1));
  EXPECT_EQ(sibling[0].Param, 7);
  ds.Tables().DoPopUpMenuCommand({"", 0, {}, 6});
  // Gives the table one field, FIELD1. Without it the table would have no field section to show.
  ds.Tables().Items(0)->DoPopUpMenuCommand({"", 4, {}, -1});

  TRecordingTree tree;
  ds.AddVirtualNode(tree, nullptr);
  // Positions in the recorded node list, with -1 for not found. The two assertions below stop the
  // test before a -1 could be passed on as a parent.
  intptr_t idx = -1, tbl = -1;
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    // Several nodes carry the same object, one for each of its rows. Index 0 picks out the
    // object's own node, under which the others hang.
    if (tree.nodes[i].Info.Obj == index && tree.nodes[i].Info.Index == 0) idx = static_cast<intptr_t>(i);
    if (tree.nodes[i].Info.Obj == ds.Tables().Items(0) && tree.nodes[i].Info.Index == 0) tbl = static_cast<intptr_t>(i);
  }
  ASSERT_GE(idx, 0);
  ASSERT_GE(tbl, 0);
  // The two attributes come first and the nested section last.
  EXPECT_EQ(tree.Children(idx), (std::vector<std::string>{To8("33.1 Идентификатор индекса"),
                                                          To8("33.2 Описание индекса"), "INDEXKEYEXPRESSIONS"}));
  EXPECT_EQ(tree.Children(tbl), (std::vector<std::string>{To8("18.1 Идентификатор выборки информации"),
                                                          To8("18.2 Описание выборки информации"), "TABLEFILEDS"}));
  EXPECT_EQ(index->KeyExpressions().Items(0)->SetValuesToTree(1, 1), "A + B");
  EXPECT_EQ(ds.Tables().Items(0)->Fields().Items(0)->Id, "FIELD1");
}

}  // namespace
}  // namespace zavek
