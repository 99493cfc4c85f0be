// The pop-up menus of the external data sets, their fields, the field and
// index links and the operations: which commands each node offers, what a
// command adds, and the notices the form receives, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

constexpr uint32_t kRepaint = 1032;
constexpr uint32_t kAdded = 1033;
constexpr uint32_t kDelete = 1034;

struct TNotice {
  uint32_t message;
  const TCommentedObject* obj;
  intptr_t param;
};

void ExpectNotices(const TFormNotices& got, const std::vector<TNotice>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Message, want[i].message);
    EXPECT_EQ(got[i].Obj, want[i].obj);
    EXPECT_EQ(got[i].Param, want[i].param);
  }
}

TFormNotices Command(TCommentedObject& obj, int32_t command) {
  TMenuItemDescr item;
  item.Command = command;
  return obj.DoPopUpMenuCommand(item);
}

struct TItem {
  std::string caption;
  int32_t command;
  int32_t image;
  bool enabled;
};

void ExpectMenu(TCommentedObject& obj, const std::vector<TItem>& want) {
  TMenuItemDescr menu;
  obj.PopUpMenuItems(menu, nullptr, nullptr);
  ASSERT_EQ(menu.Items.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].caption);
    EXPECT_EQ(menu.Items[i].Caption, want[i].caption);
    EXPECT_EQ(menu.Items[i].Command, want[i].command);
    EXPECT_EQ(menu.Items[i].ImageIndex, want[i].image);
    EXPECT_EQ(menu.Items[i].Enabled, want[i].enabled);
  }
}

const TItem kSep{"-", -1, -1, true};

TEST(KOMenus, ListsAndItemsOfferTheirCommands) {
  TMDODatasetsKO sets(nullptr);
  TMDODatasetKO* ds = sets.Add();
  TMDOOperations ops(nullptr);
  TMDOOperation* op = ops.Add();
  TMDOFieldLink* fl = op->FieldLinks().Add();
  TMDOIndexLink* il = op->IndexLinks().Add();
  TMDODatasetKOField* f = ds->Fields().Add();
  const struct {
    const char* name;
    TCommentedObject* obj;
    std::vector<TItem> items;
  } cases[] = {
      {"data sets", &sets, {{"Добавить датасет ВНД", 0, 6, true}, kSep, {"Удалить все датасеты", 1, 7, true}}},
      {"fields", &ds->Fields(), {{"Добавить поле", 0, 6, true}, kSep, {"Удалить все поля", 1, 7, true}}},
      {"field", f, {{"Добавить поле", 0, 6, true}, kSep, {"Удалить поле", 1, 7, true}}},
      {"field links", &op->FieldLinks(), {{"Добавить связь", 0, 6, true}, kSep, {"Удалить все связи", 1, 7, true}}},
      {"field link", fl, {{"Добавить связь", 0, 6, true}, kSep, {"Удалить свзяь", 1, 8, true}}},
      {"index links", &op->IndexLinks(), {{"Добавить связь", 0, 6, true}, kSep, {"Удалить все связи", 1, 7, true}}},
      {"index link", il, {{"Добавить связь", 0, 6, true}, kSep, {"Удалить связь", 1, 7, true}}},
      {"key links", &op->FieldKeyLinks(), {{"Добавить связь", 0, 6, true}, kSep, {"Удалить все связи", 1, 7, true}}},
      {"operations", &ops, {{"Добавить операцию", 0, 6, true}, kSep, {"Удалить все операции", 1, 7, true}}},
      // A data set with fields but no indexes: only the index section is open.
      {"data set",
       ds,
       {{"Добавить датсет ВНД", 0, 6, true},
        {"Удалить датсет ВНД", 1, 8, true},
        kSep,
        {"Добавить секцию полей", 23, 8, false},
        {"Добавить секцию индексов", 15, 8, true}}},
      // An operation with field and index links but no other sections.
      {"operation",
       op,
       {{"Добавить операцию", 0, 6, true},
        {"Удалить операцию", 1, 8, true},
        kSep,
        {"Добавить секцию констант", 11, -1, true},
        {"Добавить секцию переменных", 2, -1, true},
        {"Добавить секцию правил", 3, -1, true},
        {"Добавить секцию связей", 28, -1, false},
        {"Добавить секцию связей KO", 32, -1, false},
        {"Добавить секцию выборок", 30, -1, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectMenu(*c.obj, c.items);
  }
}

TEST(KOMenus, ExternalDataSetCommands) {
  TMDODatasetsKO sets(nullptr);
  TMDODatasetKO* first = sets.Add();
  first->Id = "A";

  // List add: the new set is named after the new count; the form is told of
  // the list, then repaints.
  ExpectNotices(Command(sets, 0), {{kAdded, &sets, 22}, {kRepaint, &sets, 0}});
  ASSERT_EQ(sets.GetCount(), 2);
  EXPECT_EQ(sets.Items(1)->Id, "DataSetKO2");
  ExpectNotices(Command(sets, 1), {{kDelete, &sets, 22}, {kRepaint, &sets, 0}});
  EXPECT_EQ(sets.GetCount(), 2);  // the form deletes after asking

  // Item add goes to the parent list and announces the new set itself.
  TFormNotices n = Command(*first, 0);
  ASSERT_EQ(sets.GetCount(), 3);
  TMDODatasetKO* third = sets.Items(2);
  EXPECT_EQ(third->Id, "DataSetKO3");
  ExpectNotices(n, {{kAdded, third, 21}, {kRepaint, first, 0}});
  ExpectNotices(Command(*first, 1), {{kDelete, first, 21}, {kRepaint, first, 0}});

  // Sections: the first field and index, announced under the set.
  ExpectNotices(Command(*first, 23), {{kAdded, first, 23}, {kRepaint, first, 0}});
  ExpectNotices(Command(*first, 15), {{kAdded, first, 15}, {kRepaint, first, 0}});
  ASSERT_EQ(first->Fields().GetCount(), 1);
  EXPECT_EQ(first->Fields().Items(0)->Id, "Field1");
  ASSERT_EQ(first->Indexes().GetCount(), 1);
  EXPECT_EQ(first->Indexes().Items(0)->Id, "INDEX1");
  // A section that exists is not added twice, even when the command arrives.
  ExpectNotices(Command(*first, 23), {{kRepaint, first, 0}});
  EXPECT_EQ(first->Fields().GetCount(), 1);

  // A stand-alone set has no list to add to: only the repaint.
  TMDODatasetKO alone(nullptr);
  ExpectNotices(Command(alone, 0), {{kRepaint, &alone, 0}});
}

TEST(KOMenus, ExternalFieldCommands) {
  TMDODatasetKO ds(nullptr);
  TMDODatasetKOFields& fields = ds.Fields();
  ExpectNotices(Command(fields, 0), {{kAdded, &fields, 23}, {kRepaint, &fields, 0}});
  TMDODatasetKOField* first = fields.Items(0);
  EXPECT_EQ(first->Id, "Field1");
  fields.Add();

  // Item add on a list of two gives Field3, announced as the new field.
  TFormNotices n = Command(*first, 0);
  ASSERT_EQ(fields.GetCount(), 3);
  EXPECT_EQ(fields.Items(2)->Id, "Field3");
  ExpectNotices(n, {{kAdded, fields.Items(2), 24}, {kRepaint, first, 0}});
  ExpectNotices(Command(*first, 1), {{kDelete, first, 24}, {kRepaint, first, 0}});
  ExpectNotices(Command(fields, 1), {{kDelete, &fields, 23}, {kRepaint, &fields, 0}});
  EXPECT_EQ(fields.GetCount(), 3);
}

TEST(KOMenus, LinkCommands) {
  TMDOOperation op(nullptr);
  TMDOFieldLinks& fls = op.FieldLinks();
  TMDOIndexLinks& ils = op.IndexLinks();
  TMDOFieldKeyLinks& kls = op.FieldKeyLinks();
  TMDOFieldLink* fl = fls.Add();
  TMDOIndexLink* il = ils.Add();

  // Each add command appends one link numbered with the new count.
  const struct {
    const char* name;
    TCommentedObject* obj;
    int32_t command;
    std::function<int32_t()> count;
    std::function<const TCommentedObject*()> announced;  // the added-notice's object
    intptr_t code;
  } cases[] = {
      {"field links add", &fls, 0, [&] { return fls.GetCount(); }, [&] { return &fls; }, 28},
      {"field link add", fl, 0, [&] { return fls.GetCount(); }, [&] { return fls.Items(fls.GetCount() - 1); }, 27},
      {"index links add", &ils, 0, [&] { return ils.GetCount(); }, [&] { return &ils; }, 32},
      // An index link's add announces its list, not the new link.
      {"index link add", il, 0, [&] { return ils.GetCount(); }, [&] { return &ils; }, 32},
      {"key links add", &kls, 0, [&] { return kls.GetCount(); }, [&] { return &kls; }, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t before = c.count();
    TFormNotices n = Command(*c.obj, c.command);
    EXPECT_EQ(c.count(), before + 1);
    ExpectNotices(n, {{kAdded, c.announced(), c.code}, {kRepaint, c.obj, 0}});
  }
  EXPECT_EQ(fls.Items(2)->NPP, 3);
  EXPECT_EQ(ils.Items(2)->NPP, 3);

  const struct {
    const char* name;
    TCommentedObject* obj;
    intptr_t code;
  } deletes[] = {{"field links", &fls, 28}, {"field link", fl, 27}, {"index links", &ils, 32},
                 {"index link", il, 32},    {"key links", &kls, 30}};
  for (const auto& d : deletes) {
    SCOPED_TRACE(d.name);
    ExpectNotices(Command(*d.obj, 1), {{kDelete, d.obj, d.code}, {kRepaint, d.obj, 0}});
  }
  EXPECT_EQ(fls.GetCount(), 3);
  EXPECT_EQ(ils.GetCount(), 3);
}

TEST(KOMenus, OperationCommands) {
  TMDOOperations ops(nullptr);
  ExpectNotices(Command(ops, 0), {{kAdded, &ops, 17}, {kRepaint, &ops, 0}});
  TMDOOperation* op = ops.Items(0);
  EXPECT_EQ(op->NPP, 1);
  TFormNotices n = Command(*op, 0);
  ASSERT_EQ(ops.GetCount(), 2);
  ExpectNotices(n, {{kAdded, ops.Items(1), 18}, {kRepaint, op, 0}});
  EXPECT_EQ(ops.Items(1)->NPP, 2);
  ExpectNotices(Command(*op, 1), {{kDelete, op, 18}, {kRepaint, op, 0}});
  ExpectNotices(Command(ops, 1), {{kDelete, &ops, 17}, {kRepaint, &ops, 0}});
  EXPECT_EQ(ops.GetCount(), 2);

  // Each section command adds the first item of its list and is announced
  // under the operation with the command as the kind.
  const struct {
    int32_t command;
    std::function<int32_t()> count;
    std::function<std::string()> firstId;
  } sections[] = {
      {11, [&] { return op->Consts().GetCount(); }, [&] { return op->Consts().Items(0)->Id; }},
      {2, [&] { return op->Vars().GetCount(); }, [&] { return op->Vars().Items(0)->Id; }},
      {3, [&] { return op->Rules().GetCount(); }, [&] { return op->Rules().Items(0)->ID; }},
      {28, [&] { return op->FieldLinks().GetCount(); }, nullptr},
      {32, [&] { return op->IndexLinks().GetCount(); }, nullptr},
      {30, [&] { return op->FieldKeyLinks().GetCount(); }, nullptr},
  };
  const char* ids[] = {"$CONST1", "$VAR1", "RULE1"};
  for (size_t i = 0; i < std::size(sections); ++i) {
    const auto& s = sections[i];
    SCOPED_TRACE(s.command);
    ExpectNotices(Command(*op, s.command), {{kAdded, op, s.command}, {kRepaint, op, 0}});
    EXPECT_EQ(s.count(), 1);
    if (s.firstId) {
      EXPECT_EQ(s.firstId(), ids[i]);
    }
    // Once the section exists the command adds nothing more.
    ExpectNotices(Command(*op, s.command), {{kRepaint, op, 0}});
    EXPECT_EQ(s.count(), 1);
  }
}


// The project-side data set as the designer sees it.
struct TFakeOwner : TCommentedObject, IDatasetKOOwner {
  TFakeOwner() : TCommentedObject(nullptr) {}
  int32_t GetCount() const override { return 0; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
  enumTypeDataset OwnerTypeDataset() const override { return tdEVI; }
  std::string OwnerMDName() const override { return "md"; }
  std::string OwnerMDCaption() const override { return "cap"; }
  const TDatasetKOOwnerFileSetting* OwnerFileSetting() const override { return hasSetting ? &fs : nullptr; }
  TDatasetKOOwnerFileSetting fs;
  bool hasSetting = true;
};

TEST(KODesignerRows, EachRowCodeGetsItsEditorAndValue) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  md.FileSettings().Add()->DatasetKOId = "F1";
  md.FileSettings().Add()->DatasetKOId = "KO";
  TMDODatasetKO* ds = md.DatasetsKO().Add();
  ds->Id = "KO";
  ds->Name = "name";
  TFakeOwner owner;
  TDatasetKOOwnerFileSetting& fs = owner.fs;
  fs.PageCode = pcUTF8;
  fs.DelimFields = ";";
  fs.DelimRecords = "#";  // none of the offered delimiters
  fs.FileMask = "*.txt";
  fs.FileNameTmpl = fntNONE;
  fs.SkeepHeaderRows = 2;
  fs.HeaderPos = -1;
  fs.DateFormat = {"dd.mm.yyyy", "yyyymmdd"};
  fs.DecimalSep = ",";
  fs.RegExParser = true;
  fs.XSDFiles = "a.xsd";
  fs.MasksOB = "ob*";
  fs.MasksVO = "vo*";
  fs.RowTagName = "R";

  // No project-side owner: no editor for any row.
  for (int32_t code : {1, 2, 3, 4, 28, 50, 171}) EXPECT_FALSE(ds->AddControlEdit(code)) << code;
  ds->OwnerMD = &owner;

  using K = TEditControlDescr::TKind;
  const struct {
    int32_t code;
    K kind;
    std::string text;      // the edit's text (combos: the free text)
    std::string selected;  // combos: the selected item's text (UTF-8)
    size_t items;          // combos: the number of items, the leading empty one included
  } cases[] = {
      {1, K::ecComboBox, "KO", "KO", 3},
      {2, K::ecComboBox, "", "ЭВИ - Электронные выборки информации.", 5},
      {3, K::ecEdit, "name", "", 0},
      {4, K::ecComboBox, "", "65001 - UTF-8(юникод)", 6},
      {5, K::ecComboBox, "", ";", 7},
      {6, K::ecComboBox, "#", "", 8},
      {12, K::ecEdit, "*.txt", "", 0},
      {13, K::ecComboBox, "", "<Отсутствует>", 8},
      {17, K::ecEdit, "2", "", 0},
      {18, K::ecEdit, "dd.mm.yyyy\r\nyyyymmdd", "", 0},
      {19, K::ecEdit, "", "", 0},
      {21, K::ecEdit, ",", "", 0},
      {22, K::ecComboBox, "", "1 - Разбор строки файла с использованием строки формата", 3},
      {27, K::ecEdit, "R", "", 0},
      {28, K::ecButtonedEdit, "a.xsd", "", 0},
      {31, K::ecEdit, "ob*", "", 0},
      {41, K::ecEdit, "vo*", "", 0},
      {50, K::ecEdit, "md", "", 0},
      {51, K::ecEdit, "cap", "", 0},
      {171, K::ecEdit, "-1", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto d = ds->AddControlEdit(c.code);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Kind, c.kind);
    if (c.kind != K::ecComboBox) {
      EXPECT_EQ(d->Text, c.text);
      continue;
    }
    EXPECT_EQ(d->Items.size(), c.items);
    if (c.selected.empty()) {
      EXPECT_EQ(d->ItemIndex, -1);
      EXPECT_EQ(d->Text, c.text);
    } else {
      ASSERT_GE(d->ItemIndex, 0);
      EXPECT_EQ(Cp1251ToUtf8(d->Items[d->ItemIndex].Text), c.selected);
    }
  }
  EXPECT_EQ(ds->AddControlEdit(28)->RightButtonImageIndex, 4);

  // Codes the designer does not use, and the file-setting rows of an owner
  // without a file setting, give no editor; the data set's own rows stay.
  for (int32_t code : {0, 7, 25, 52, 170}) EXPECT_FALSE(ds->AddControlEdit(code)) << code;
  owner.hasSetting = false;
  EXPECT_FALSE(ds->AddControlEdit(4));
  EXPECT_FALSE(ds->AddControlEdit(171));
  EXPECT_TRUE(ds->AddControlEdit(3));
  EXPECT_TRUE(ds->AddControlEdit(50));
}

}  // namespace
}  // namespace zavek
