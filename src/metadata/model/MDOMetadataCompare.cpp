// The comparison of two metadata roots as the CFG text they write: both are
// walked section by section in the same order, items matched by position,
// and every step appends the same number of lines to both lists so that line
// n of one list always speaks of the same place as line n of the other.
#include <utility>
#include <functional>

#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Stays null until SetCfgLineProducerFactory is called, and CompareBy refuses to run while it is
// null. It is a plain pointer with no lock, so it has to be set before comparisons start on other
// threads.
TCfgLineProducerFactory gProducerFactory = nullptr;

using P = TSectProducer;
using TObjects = std::vector<TCommentedObject*>;

// Flattens a list into plain pointers so that the walk can treat differently typed lists alike.
// The pointers are borrowed from the list and are valid only while the list keeps its items. The
// constraint limits this overload to lists with a callable Items(index); the overloads below serve
// lists with another shape.
template <class TList>
  requires requires(TList& l) { l.Items(0); }
TObjects ItemsOf(TList& list) {
  TObjects out;
  for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.Items(i));
  return out;
}
// An error list hands out its items through Item, not Items, so the constrained template above
// does not fit it.
TObjects ItemsOf(TMDOErrors& list) {
  TObjects out;
  for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.Item(i));
  return out;
}
// Here Items is a container of owning pointers and not a method. get() leaves the ownership with
// the list.
TObjects ItemsOf(TMDOFileSettingsDOP& list) {
  TObjects out;
  for (const auto& item : list.Items) out.push_back(item.get());
  return out;
}

// A list section of an item: its header and row producers, its path and
// label, and where its list is.
template <class TOwner>
struct TListSection {
  P Header;
  P Row;
  const char* Path;
  const char* Label;  // "%s" the top-level Id, "%d" the container position
  // Yields the list object itself, which is what the Header producer receives; Items below yields
  // its elements for the Row producer.
  std::function<TCommentedObject&(TOwner&)> List;
  std::function<TObjects(TOwner&)> Items;
};

// Wraps the accessor in two lambdas that keep just the member pointer, so a section is tied to no
// particular owner and can sit in a static table. The owner is supplied on each call, once for
// each metadata root.
template <class TOwner, class TList>
TListSection<TOwner> Section(P header, P row, const char* path, const char* label, TList& (TOwner::*list)() const) {
  return {header, row, path, label, [list](TOwner& o) -> TCommentedObject& { return (o.*list)(); },
          [list](TOwner& o) { return ItemsOf((o.*list)()); }};
}
// Same as above for accessors that are not const. A pointer to a const member function has a
// different type, so one signature cannot accept both.
template <class TOwner, class TList>
TListSection<TOwner> Section(P header, P row, const char* path, const char* label, TList& (TOwner::*list)()) {
  return {header, row, path, label, [list](TOwner& o) -> TCommentedObject& { return (o.*list)(); },
          [list](TOwner& o) { return ItemsOf((o.*list)()); }};
}

// Holds the walk over both roots. Each method takes its arguments in pairs, first root then
// second, and all output goes through AddNote and AddDifference, the two places that append.
// Keeping it that way is what holds the lists in step.
class TComparison {
 public:
  TComparison(ICfgLineProducer& w1, ICfgLineProducer& w2, TCompareLines& r1, TCompareLines& r2)
      : fW1(w1), fW2(w2), fR1(r1), fR2(r2) {}

  // The overall verdict. AddDifference clears it and nothing sets it again, unlike fSectionClean,
  // which is renewed for each section.
  bool Identical = true;

  // The order of the calls is the order of the output. For each root list the header is compared
  // first, then its items. Operation modes and session info have no item walk: their single
  // produced line is the whole comparison.
  void Run(TMDOMetadata& m1, TMDOMetadata& m2) {
    TopSection("OPERATIONMODES", P::GetSect_OM, m1.OperationModes(), m2.OperationModes());
    AddNote("");

    TopSection("OLMDATASETMETADATA", P::GetSect_ODSMD, m1.Datasets(), m2.Datasets());
    Items(m1.Datasets(), m2.Datasets(), "OLMDATASETMETADATA\\DATASET", "OLMDATASETMETADATA\\DATASET",
          "Содержимое секций OLMDATASETMETADATA\\DATASET:", [this](TMDODataset& a, TMDODataset& b) { DataSet(a, b); });

    TopSection("OLMDATASETKOMETADATA", P::GetSect_ODSKOMD, m1.DatasetsKO(), m2.DatasetsKO());
    Items(m1.DatasetsKO(), m2.DatasetsKO(), "OLMDATASETKOMETADATA\\DATASETKO", "OLMDATASETKOMETADATA",
          "Содержимое секций OLMDATASETKOMETADATA\\DATASETKO:",
          [this](TMDODatasetKO& a, TMDODatasetKO& b) { DataSetKO(a, b); });

    TopSection("DATAFILEMETADATA", P::GetSect_DFMD, m1.FileSettings(), m2.FileSettings());
    Items(m1.FileSettings(), m2.FileSettings(), "DATAFILEMETADATA\\FILESETTINGS", "DATAFILEMETADATA",
          "Содержимое секций DATAFILEMETADATA\\FILESETTINGS:",
          [this](TMDOFileSetting& a, TMDOFileSetting& b) { FileSetting(a, b); });

    TopSection("OPERATIONSMETADATA", P::GetSect_OMD, m1.Operations(), m2.Operations());
    Items(m1.Operations(), m2.Operations(), "OPERATIONSMETADATA", "OPERATIONSMETADATA",
          "Содержимое секций OPERATIONSMETADATA:", [this](TMDOOperation& a, TMDOOperation& b) { Operation(a, b); });

    TopSection("SESSIONINFO", P::GetSect_SI, m1.SessionInfo(), m2.SessionInfo());
  }

 private:
  // Forgets the differences of the section before, so the next OK note speaks for its own section
  // alone. Identical is left as it is.
  void StartSection() { fSectionClean = true; }
  // Writes the same text to both lists with a null section pointer, which is how a reader of the
  // result can tell a note from a difference. An empty text gives a blank separator line.
  void AddNote(const std::string& utf8) {
    fR1.push_back({To8(utf8), nullptr});
    fR2.push_back({To8(utf8), nullptr});
  }
  // The one place where the two lists get different text. The lines and the label are stored as
  // they come, so callers pass messages built here through To8 first, while lines from a producer
  // go in unchanged.
  void AddDifference(std::string line1, std::string line2, std::string label) {
    // Only the entry in the first list carries the section label; its partner at the same index in
    // the second list holds null. Code looking for differences therefore has to scan the first
    // list.
    fR1.push_back({std::move(line1), std::make_unique<TSection>(std::move(label))});
    fR2.push_back({std::move(line2), nullptr});
    Identical = false;
    fSectionClean = false;
  }
  // Both producers run before anything is appended, so a failing producer
  // leaves the lists aligned.
  bool Differ(P producer, TCommentedObject& o1, TCommentedObject& o2, std::string& l1, std::string& l2) {
    // Each producer formats objects of its own metadata, so the pairing of fW1 with o1 and fW2
    // with o2 must not be swapped. Both outputs are overwritten, which lets callers reuse the same
    // two strings in a loop.
    l1 = fW1.GetSect(producer, o1);
    l2 = fW2.GetSect(producer, o2);
    return l1 != l2;
  }
  static std::string CountMessage(const std::string& path, size_t count) {
    // The cast matches the %d in the format; a size_t passed there would have the wrong width on
    // 64-bit builds.
    return To8(StrFormat("Секция %s содержит %d полей", path.c_str(), static_cast<int>(count)));
  }
  void Counts(const std::string& path, const std::string& label, size_t n1, size_t n2) {
    // Equal counts write nothing. With 3 items against 5, one line pair is added, saying 3 in the
    // first list and 5 in the second. It is also the only trace of items 4 and 5, because the
    // loops stop at the shorter list.
    if (n1 != n2) AddDifference(CountMessage(path, n1), CountMessage(path, n2), To8(label));
  }

  // Adds exactly two lines to each list: the heading, then either the differing lines or the OK
  // note. Only the line produced for the object as a whole is compared here; the items of a list
  // are left to Items.
  void TopSection(const char* keyword, P producer, TCommentedObject& o1, TCommentedObject& o2) {
    AddNote(std::string("Секция ") + keyword + ":");
    std::string l1, l2;
    if (Differ(producer, o1, o2, l1, l2)) AddDifference(l1, l2, keyword);
    else AddNote("OK.");
  }

  template <class TList, class F>
  void Items(TList& list1, TList& list2, const char* countPath, const char* countLabel, const char* note, F sections) {
    // Both lists are flattened once, and the walk then works on the copies of the pointers. The
    // lists must not gain or lose items while it runs.
    const TObjects a = ItemsOf(list1), b = ItemsOf(list2);
    Counts(countPath, countLabel, a.size(), b.size());
    AddNote(note);
    using TItem = std::remove_pointer_t<decltype(list1.Items(0))>;
    // Items are paired by index and not by Id. If one root has an extra item at the front, each
    // later pair compares shifted neighbours and is reported as different.
    for (size_t j = 0; j < std::min(a.size(), b.size()); ++j) {
      // One-based, and set before the callback because Operation reads it to build its labels.
      fPosition = static_cast<int>(j + 1);
      // The flattened pointers have lost their concrete type. The cast restores the type that the
      // list's own Items declares, so the callback's parameter types must agree with it.
      sections(static_cast<TItem&>(*a[j]), static_cast<TItem&>(*b[j]));
    }
    AddNote("");
  }

  // The row of a top-level item and its OK note.
  void TopItem(P producer, TCommentedObject& o1, TCommentedObject& o2, const std::string& label) {
    // The flag may still be false from the count line or from the previous item, so it is renewed
    // before this item's row is compared.
    StartSection();
    std::string l1, l2;
    if (Differ(producer, o1, o2, l1, l2)) AddDifference(l1, l2, To8(label));
    // The flag can be false here only through the row just compared, so this writes one line for
    // each item: the difference or the OK note.
    if (fSectionClean) AddNote(label + " - OK.");
  }

  // The label with its "%s" (the top-level Id) and "%d" (the container's
  // position) filled in; a label need not hold both.
  std::string Fill(const char* label, int container = 0) const {
    // With fId "A" and container 2, "DATASET (%s)\\INSTANCES (%d)\\VARS" becomes "DATASET
    // (A)\\INSTANCES (2)\\VARS". The first occurrence of each mark is replaced, and a label
    // without a mark passes through unchanged.
    std::string out(label);
    if (size_t p = out.find("%s"); p != std::string::npos) out.replace(p, 2, MsgText(fId));
    if (size_t p = out.find("%d"); p != std::string::npos) out.replace(p, 2, std::to_string(container));
    return out;
  }
  // Two spaces for each level: depth 1 gives two and depth 2 gives four. Only notes are indented;
  // differing lines stay as the producers wrote them.
  static std::string Indent(int depth) { return std::string(static_cast<size_t>(2 * depth), ' '); }

  void Row(P producer, TCommentedObject& o1, TCommentedObject& o2, const char* path, const std::string& label,
           int depth) {
    // Compares a single nested object that has no rows of its own. A difference is labelled with
    // the full label, while the OK note shows the shorter path, indented to its depth.
    StartSection();
    std::string l1, l2;
    if (Differ(producer, o1, o2, l1, l2)) AddDifference(l1, l2, To8(label));
    if (fSectionClean) AddNote(Indent(depth) + path + " - OK.");
  }

  // Header and count; then, for a list, each row; for a container, the
  // caller's per-item sections.
  template <class TOwner>
  void List(const TListSection<TOwner>& s, TOwner& o1, TOwner& o2, int depth, int container,
            const std::function<void(TCommentedObject&, TCommentedObject&, int)>& containerItem = {}) {
    // One section covers the header, the count and, for a plain list, the rows as well, so a
    // single difference in them suppresses the closing OK note.
    StartSection();
    // Filled in on each call because the section tables are static and shared by all items, while
    // the Id and the container position change.
    const std::string label = Fill(s.Label, container);
    std::string l1, l2;
    if (Differ(s.Header, s.List(o1), s.List(o2), l1, l2)) AddDifference(l1, l2, To8(label));
    // Taken from both owners before any row is compared, so the count and the loop below see the
    // same items.
    const TObjects a = s.Items(o1), b = s.Items(o2);
    Counts(s.Path, label, a.size(), b.size());
    for (size_t j = 0; j < std::min(a.size(), b.size()); ++j) {
      const std::string pos = StrFormat(" (%d)", static_cast<int>(j + 1));
      // Containers open a new section for each item, so every item reports its own result. Plain
      // lists stay silent about equal rows and answer with one OK note at the end.
      if (containerItem) {
        StartSection();
        if (Differ(s.Row, *a[j], *b[j], l1, l2)) AddDifference(l1, l2, To8(label + pos));
        if (fSectionClean) AddNote(Indent(depth) + s.Path + pos + " - OK.");
        // Runs after the item's own row has been reported, so the nested sections follow their
        // parent in the output. They renew fSectionClean, which is why the OK note above has to be
        // written first.
        containerItem(*a[j], *b[j], static_cast<int>(j + 1));
        continue;
      }
      // Equal rows leave no line. For a plain list of 3 rows where only the second differs, the
      // output is the path note with " (2)" and then the differing pair, with no OK note at the
      // end.
      if (!Differ(s.Row, *a[j], *b[j], l1, l2)) continue;
      AddNote(Indent(depth) + s.Path + pos);
      AddDifference(l1, l2, To8(label + pos));
    }
    // For a container the flag now describes the last nested section and not the container as a
    // whole, so no closing note can be drawn from it.
    if (!containerItem && fSectionClean) AddNote(Indent(depth) + s.Path + " - OK.");
  }

  void DataSet(TMDODataset& d1, TMDODataset& d2) {
    // Must come before the first Fill or List of this data set, because labels read fId. The Id is
    // taken from the first metadata, so a label names that side's item even when the paired item
    // has another Id.
    fId = d1.Id;
    TopItem(P::GetSect_ODSMD_DS, d1, d2, Fill("OLMDATASETMETADATA\\DATASET (%s)"));
    Row(P::GetSect_ODSMD_DS_REQINFO, d1.RequestInfo(), d2.RequestInfo(), "OLMDATASETMETADATA\\DATASET\\REQUESTINFO",
        "OLMDATASETMETADATA\\DATASET\\REQUESTINFO", 1);
    // Built once, on the first call, and read-only afterwards. The entries hold no data of a
    // particular data set, and their order sets the order of the output lines.
    static const TListSection<TMDODataset> lists[] = {
        Section(P::GetSect_ODSMD_DS_FLDS, P::GetSect_ODSMD_DS_FLD, "OLMDATASETMETADATA\\DATASET\\FIELDS",
                "OLMDATASETMETADATA\\DATASET (%s)\\FIELDS", &TMDODataset::Fields),
        Section(P::GetSect_ODSMD_DS_VARS, P::GetSect_ODSMD_DS_VAR, "OLMDATASETMETADATA\\DATASET\\VARS",
                "OLMDATASETMETADATA\\DATASET (%s)\\VARS", &TMDODataset::Vars),
        Section(P::GetSect_ODSMD_DS_CONSTS, P::GetSect_ODSMD_DS_CONST, "OLMDATASETMETADATA\\DATASET\\CONSTS",
                "OLMDATASETMETADATA\\DATASET (%s)\\CONSTS", &TMDODataset::Consts),
        Section(P::GetSect_ODSMD_DS_RULES, P::GetSect_ODSMD_DS_RULE, "OLMDATASETMETADATA\\DATASET\\RULES",
                "OLMDATASETMETADATA\\DATASET (%s)\\RULES", &TMDODataset::Rules),
        Section(P::GetSect_ODSMD_DS_ERRORS, P::GetSect_ODSMD_DS_ERROR, "OLMDATASETMETADATA\\DATASET\\ERRORS",
                "OLMDATASETMETADATA\\DATASET (%s)\\ERRORS", &TMDODataset::Errors),
    };
    for (const auto& s : lists) List(s, d1, d2, 1, 0);

    // The nested lists of one instance. Their labels hold both marks, since naming such a list
    // takes the data set's Id and the instance's position.
    static const TListSection<TMDODatasetInstance> instanceLists[] = {
        Section(P::GetSect_ODSMD_DS_INST_VARS, P::GetSect_ODSMD_DS_INST_VAR,
                "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\VARS",
                "OLMDATASETMETADATA\\DATASET (%s)\\INSTANCES (%d)\\VARS", &TMDODatasetInstance::Vars),
        Section(P::GetSect_ODSMD_DS_INST_CONSTS, P::GetSect_ODSMD_DS_INST_CONST,
                "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\CONSTS",
                "OLMDATASETMETADATA\\DATASET (%s)\\INSTANCES (%d)\\CONSTS", &TMDODatasetInstance::Consts),
        Section(P::GetSect_ODSMD_DS_INST_RULES, P::GetSect_ODSMD_DS_INST_RULE,
                "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\RULES",
                "OLMDATASETMETADATA\\DATASET (%s)\\INSTANCES (%d)\\RULES", &TMDODatasetInstance::Rules),
        Section(P::GetSect_ODSMD_DS_INST_ERRORS, P::GetSect_ODSMD_DS_INST_ERROR,
                "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\ERRORS",
                "OLMDATASETMETADATA\\DATASET (%s)\\INSTANCES (%d)\\ERRORS", &TMDODatasetInstance::Errors),
    };
    static const TListSection<TMDODataset> instances =
        Section(P::GetSect_ODSMD_DS_INSTANCES, P::GetSect_ODSMD_DS_INSTANCE, "OLMDATASETMETADATA\\DATASET\\INSTANCES",
                "OLMDATASETMETADATA\\DATASET (%s)\\INSTANCES", &TMDODataset::Instances);
    // The position j comes from List and ends up as the "%d" of the nested labels. The casts hold
    // because this callback is paired with the Instances section, whose elements are handed over
    // as base references.
    List(instances, d1, d2, 1, 0, [this](TCommentedObject& a, TCommentedObject& b, int j) {
      auto& i1 = static_cast<TMDODatasetInstance&>(a);
      auto& i2 = static_cast<TMDODatasetInstance&>(b);
      Row(P::GetSect_ODSMD_DS_INST_REQINFO, i1.RequestInfo(), i2.RequestInfo(),
          "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\REQUESTINFO",
          Fill("OLMDATASETMETADATA\\DATASET (%s)\\INSTANCES (%d)\\REQUESTINFO", j), 2);
      for (const auto& s : instanceLists) List(s, i1, i2, 2, j);
    });

    static const TListSection<TMDOTable> tableLists[] = {
        Section(P::GetSect_ODSMD_DS_TAB_FLDS, P::GetSect_ODSMD_DS_TAB_FLD,
                "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS",
                "OLMDATASETMETADATA\\DATASET (%s)\\TABLES (%d)\\FIELDS", &TMDOTable::Fields),
        Section(P::GetSect_ODSMD_DS_TAB_VARS, P::GetSect_ODSMD_DS_TAB_VAR,
                "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\VARS",
                "OLMDATASETMETADATA\\DATASET (%s)\\TABLES (%d)\\VARS", &TMDOTable::Vars),
        Section(P::GetSect_ODSMD_DS_TAB_CONSTS, P::GetSect_ODSMD_DS_TAB_CONST,
                "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS",
                "OLMDATASETMETADATA\\DATASET (%s)\\TABLES (%d)\\CONSTS", &TMDOTable::Consts),
        Section(P::GetSect_ODSMD_DS_TAB_RULES, P::GetSect_ODSMD_DS_TAB_RULE,
                "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\RULES",
                "OLMDATASETMETADATA\\DATASET (%s)\\TABLES (%d)\\RULES", &TMDOTable::Rules),
    };
    static const TListSection<TMDODataset> tables =
        Section(P::GetSect_ODSMD_DS_TABLES, P::GetSect_ODSMD_DS_TABLE, "OLMDATASETMETADATA\\DATASET\\TABLES",
                "OLMDATASETMETADATA\\DATASET (%s)\\TABLES", &TMDODataset::Tables);
    // A table has no request info to compare, so its callback goes straight to the nested lists.
    // The static table needs no capture in the lambda.
    List(tables, d1, d2, 1, 0, [this](TCommentedObject& a, TCommentedObject& b, int j) {
      for (const auto& s : tableLists) List(s, static_cast<TMDOTable&>(a), static_cast<TMDOTable&>(b), 2, j);
    });

    static const TListSection<TMDODataset> indexes =
        Section(P::GetSect_ODSMD_DS_INDEXES, P::GetSect_ODSMD_DS_INDEX, "OLMDATASETMETADATA\\DATASET\\INDEXES",
                "OLMDATASETMETADATA\\DATASET (%s)\\INDEXES", &TMDODataset::Indexes);
    // The nested lists of an index have their own method because external data sets use the same
    // TMDOIndex type with other producers and paths.
    List(indexes, d1, d2, 1, 0, [this](TCommentedObject& a, TCommentedObject& b, int j) {
      IndexLists(false, static_cast<TMDOIndex&>(a), static_cast<TMDOIndex&>(b), j);
    });
  }

  // The four lists of an index, of a data set or of an external data set.
  void IndexLists(bool external, TMDOIndex& x1, TMDOIndex& x2, int j) {
    // Both tables read the same accessors of TMDOIndex and differ in the producers, paths and
    // labels. A new list of an index needs an entry in each.
    static const TListSection<TMDOIndex> ofDataSet[] = {
        Section(P::GetSect_ODSMD_DS_IND_KEXPRS, P::GetSect_ODSMD_DS_IND_KEXPR,
                "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\KEYEXPRESSIONS",
                "OLMDATASETMETADATA\\DATASET (%s)\\INDEXES (%d)\\KEYEXPRESSIONS", &TMDOIndex::KeyExpressions),
        Section(P::GetSect_ODSMD_DS_IND_VARS, P::GetSect_ODSMD_DS_IND_VAR,
                "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\VARS",
                "OLMDATASETMETADATA\\DATASET (%s)\\INDEXES (%d)\\VARS", &TMDOIndex::Vars),
        Section(P::GetSect_ODSMD_DS_IND_CONSTS, P::GetSect_ODSMD_DS_IND_CONST,
                "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\CONSTS",
                "OLMDATASETMETADATA\\DATASET (%s)\\INDEXES (%d)\\CONSTS", &TMDOIndex::Consts),
        Section(P::GetSect_ODSMD_DS_IND_RULES, P::GetSect_ODSMD_DS_IND_RULE,
                "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\RULES",
                "OLMDATASETMETADATA\\DATASET (%s)\\INDEXES (%d)\\RULES", &TMDOIndex::Rules),
    };
    static const TListSection<TMDOIndex> ofDataSetKO[] = {
        Section(P::GetSect_ODSKOMD_DSKO_IND_KEXPRS, P::GetSect_ODSKOMD_DSKO_IND_KEXPR,
                "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS",
                "OLMDATASETKOMETADATA\\DATASETKO (%s)\\INDEXES (%d)\\KEYEXPRESSIONS", &TMDOIndex::KeyExpressions),
        Section(P::GetSect_ODSKOMD_DSKO_IND_VARS, P::GetSect_ODSKOMD_DSKO_IND_VAR,
                "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\VARS",
                "OLMDATASETKOMETADATA\\DATASETKO (%s)\\INDEXES (%d)\\VARS", &TMDOIndex::Vars),
        Section(P::GetSect_ODSKOMD_DSKO_IND_CONSTS, P::GetSect_ODSKOMD_DSKO_IND_CONST,
                "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\CONSTS",
                "OLMDATASETKOMETADATA\\DATASETKO (%s)\\INDEXES (%d)\\CONSTS", &TMDOIndex::Consts),
        Section(P::GetSect_ODSKOMD_DSKO_IND_RULES, P::GetSect_ODSKOMD_DSKO_IND_RULE,
                "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\RULES",
                "OLMDATASETKOMETADATA\\DATASETKO (%s)\\INDEXES (%d)\\RULES", &TMDOIndex::Rules),
    };
    // The conditional works on the arrays themselves because both have the same element type and
    // length. With unequal lengths they would decay to pointers and the range loop would no longer
    // compile.
    for (const auto& s : external ? ofDataSetKO : ofDataSet) List(s, x1, x2, 2, j);
  }

  void DataSetKO(TMDODatasetKO& d1, TMDODatasetKO& d2) {
    fId = d1.Id;
    TopItem(P::GetSect_ODSKOMD_DSKO, d1, d2, Fill("OLMDATASETKOMETADATA\\DATASETKO (%s)"));
    static const TListSection<TMDODatasetKO> fields =
        Section(P::GetSect_ODSKOMD_DSKO_FLDS, P::GetSect_ODSKOMD_DSKO_FLD, "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS",
                "OLMDATASETKOMETADATA\\DATASETKO (%s)\\FIELDS", &TMDODatasetKO::Fields);
    List(fields, d1, d2, 1, 0);
    static const TListSection<TMDODatasetKO> indexes = Section(
        P::GetSect_ODSKOMD_DSKO_INDEXES, P::GetSect_ODSKOMD_DSKO_INDEX, "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES",
        "OLMDATASETKOMETADATA\\DATASETKO (%s)\\INDEXES", &TMDODatasetKO::Indexes);
    List(indexes, d1, d2, 1, 0, [this](TCommentedObject& a, TCommentedObject& b, int j) {
      IndexLists(true, static_cast<TMDOIndex&>(a), static_cast<TMDOIndex&>(b), j);
    });
  }

  void FileSetting(TMDOFileSetting& f1, TMDOFileSetting& f2) {
    // A file setting is identified by the Id of its external data set, which takes the "%s" place
    // in the labels below.
    fId = f1.DatasetKOId;
    TopItem(P::GetSect_DFMD_FS, f1, f2, Fill("DATAFILEMETADATA\\FILESETTINGS (%s)"));
    static const TListSection<TMDOFileSetting> lists[] = {
        Section(P::GetSect_DFMD_FS_OB_HDR, P::GetSect_DFMD_FS_OB, "DATAFILEMETADATA\\FILESETTINGS\\FILESOB",
                "DATAFILEMETADATA\\FILESETTINGS (%s)\\FILESOB", &TMDOFileSetting::FileSettingsOB),
        Section(P::GetSect_DFMD_FS_VO_HDR, P::GetSect_DFMD_FS_VO, "DATAFILEMETADATA\\FILESETTINGS\\FILESVO",
                "DATAFILEMETADATA\\FILESETTINGS (%s)\\FILESVO", &TMDOFileSetting::FileSettingsVO),
    };
    for (const auto& s : lists) List(s, f1, f2, 1, 0);
  }

  void Operation(TMDOOperation& o1, TMDOOperation& o2) {
    // Operations are named by position and not by Id. The value was set by Items just before this
    // call, and it fills the "%d" of each label here.
    const int n = fPosition;
    const std::string label = StrFormat("OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)", n);
    TopItem(P::GetSect_OMD_DS, o1, o2, label);

    // The field links are the rows of the operation's own section, whose
    // header is the item row above.
    StartSection();
    const TObjects a = ItemsOf(o1.FieldLinks()), b = ItemsOf(o2.FieldLinks());
    Counts("OPERATIONSMETADATA\\OPERATIONSONDATASET", label, a.size(), b.size());
    for (size_t j = 0; j < std::min(a.size(), b.size()); ++j) {
      std::string l1, l2;
      if (!Differ(P::GetSect_OMD_DS_FL, *a[j], *b[j], l1, l2)) continue;
      const int k = static_cast<int>(j + 1);
      AddNote(StrFormat("  OPERATIONSMETADATA\\OPERATIONSONDATASET\\ link(%d)", k));
      AddDifference(l1, l2, To8(StrFormat("OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\ link(%d)", n, k)));
    }
    if (fSectionClean) AddNote("  OPERATIONSMETADATA\\OPERATIONSONDATASET\\ links - OK.");

    StartSection();
    // The instance Ids are compared directly, with no line producer, so a difference shows the
    // bare Ids in the two lists.
    if (o1.GetInstanceId() != o2.GetInstanceId())
      AddDifference(o1.GetInstanceId(), o2.GetInstanceId(),
                    To8(StrFormat("OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\DATASETINFO", n)));
    if (fSectionClean) AddNote("  OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETINFO - OK.");

    static const TListSection<TMDOOperation> lists[] = {
        Section(P::GetSect_OMD_ODS_VARS, P::GetSect_OMD_ODS_VAR, "OPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS",
                "OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\VARS", &TMDOOperation::Vars),
        Section(P::GetSect_OMD_ODS_CONSTS, P::GetSect_OMD_ODS_CONST, "OPERATIONSMETADATA\\OPERATIONSONDATASET\\CONSTS",
                "OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\CONSTS", &TMDOOperation::Consts),
        Section(P::GetSect_OMD_ODS_RULES, P::GetSect_OMD_ODS_RULE, "OPERATIONSMETADATA\\OPERATIONSONDATASET\\RULES",
                "OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\RULES", &TMDOOperation::Rules),
        Section(P::GetSect_OMD_ODS_FKLINKS, P::GetSect_OMD_ODS_FKLINK,
                "OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK",
                "OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\DATASETKOLINK", &TMDOOperation::FieldKeyLinks),
        Section(P::GetSect_OMD_ODS_FIndLinks, P::GetSect_OMD_ODS_FIndLink,
                "OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINKBYINDEX",
                "OPERATIONSMETADATA\\OPERATIONSONDATASET (%d)\\DATASETKOLINKBYINDEX", &TMDOOperation::IndexLinks),
    };
    // Operation labels carry the operation's position.
    for (const auto& s : lists) List(s, o1, o2, 1, n);
  }

  // References to objects owned by CompareBy or its caller; the walk must not outlive that call.
  ICfgLineProducer& fW1;
  ICfgLineProducer& fW2;
  TCompareLines& fR1;
  TCompareLines& fR2;
  // True while the current section has produced no difference. Nested sections share this one
  // flag, so it has to be read before a nested section starts.
  bool fSectionClean = true;
  std::string fId;    // the Id of the top-level item of the current metadata
  int fPosition = 0;  // the position of the top-level item
};

}  // namespace

// Returns the previous factory, so a caller can install its own for a while and put the old one
// back. Passing null disconnects line production, and CompareBy then throws.
TCfgLineProducerFactory SetCfgLineProducerFactory(TCfgLineProducerFactory factory) {
  return std::exchange(gProducerFactory, factory);
}

// Appends to the two result lists without clearing them, so they must have equal lengths on entry
// for the line numbers to agree.
bool TMDOMetadata::CompareBy(TMDOMetadata& cmpMetadata, TCompareLines& result1, TCompareLines& result2) {
  // Declared first and therefore destroyed last, after both producers and the walk.
  TDatePrefixesKeeper prefixes;
  // Thrown outside the try block, so a missing factory reaches the caller as an exception, unlike
  // an error during the walk, which is logged.
  if (!gProducerFactory) throw Exception("Формирование строк CFG не подключено к программе.");
  // One producer for each root, since a producer is created for the metadata whose objects it will
  // format.
  std::unique_ptr<ICfgLineProducer> w1 = gProducerFactory(*this);
  std::unique_ptr<ICfgLineProducer> w2 = gProducerFactory(cmpMetadata);
  TComparison walk(*w1, *w2, result1, result2);
  try {
    // The lists keep the lines appended before an exception, and they still have equal lengths if
    // it came from a producer.
    walk.Run(*this, cmpMetadata);
  } catch (const Exception& e) {
    LogMsg(StrFormat("В ходе сравнения возникла ошибка: %s", e.what()));
  }
  return walk.Identical;
}

}  // namespace zavek
