/*
 * Shows control rules as a tree, lets the user switch them on and off, and lists those whose
 * activity differs from the CFG. The presenter edits its own tabs: Open takes them from the model,
 * clicks, header checks, Undo and RestoreFromCfg change them, and Ok hands them back. Sorting
 * reorders only index lists, so row keys and undo entries, which hold places in the tabs, stay
 * valid. FillListRuleChanged needs no presenter and reads both sides from the model.
 */
#include "ui/presenters/run/RuleActivity.h"

#include <algorithm>
#include <numeric>

#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "project/OperationModes.h"

namespace zavek {

namespace {

// Packs the container's place above the low 16 bits and the rule's place into them, each plus one
// so that -1 becomes 0. Container 2 with rule 4 gives 3 << 16 | 5; the container's own row, with
// rule -1, gives 3 << 16. A rule's place must stay below 65535, or it spills into the container's
// bits.
constexpr TRowKey RuleActivityKey(int Container, int Rule) {
  return (static_cast<TRowKey>(Container) + 1) << 16 | static_cast<TRowKey>(Rule + 1);
}
// A container row has zero low bits, so its rule comes out as -1; callers test for that to tell
// container rows from rule rows.
int RuleActivityContainerOf(TRowKey Key) { return static_cast<int>(Key >> 16) - 1; }
int RuleActivityRuleOf(TRowKey Key) { return static_cast<int>(Key & 0xFFFF) - 1; }

const char* RuleActivityState(bool Active) { return Active ? "Активно" : "Не активно"; }

// The sort direction of columns 1 to 5, kept for the program's life.
int8_t gRuleSortDirections[5] = {1, 1, 1, 1, 1};

struct TRuleColumnInfo {
  const char* Title;
  int Width;
};
// Indexed by column number, so the order must match the cases of Text and SortBy; Hint and
// CopyText take their titles from here.
constexpr TRuleColumnInfo kRuleColumns[] = {
    {"№ п/п", 69},           {"Включить", 83},      {"Идентификатор", 113},
    {"Описание правила", 509}, {"Код сообщения", 93}, {"Критичность сообщения", 139},
};

// Names that differ only in a trailing number sort by its value: both are
// right-aligned to one width before they are compared.
bool RuleActivityPaddedLess(const std::string& a, const std::string& b) {
  // For T9 and T10 the width is 13, so they get 11 and 10 leading spaces; at the eleventh
  // character a space meets T, and T9 comes first. Length outweighs letters: B2 goes before A10.
  const size_t width = std::max(a.size(), b.size()) + 10;
  return std::string(width - a.size(), ' ') + a < std::string(width - b.size(), ' ') + b;
}

// The protocols' order of the tabs: external indexes first; then each data
// set's indexes, instances, tables and own rules.
int RuleTabRank(const TRuleTab& t) {
  if (t.External) return 0;
  if (t.Caption == "DATASET\\INDEXES") return 1;
  if (t.Caption == "DATASET\\INSTANCES") return 2;
  if (t.Caption == "DATASET\\TABLES") return 3;
  return 4;
}

void FillListRuleChangedInto(IRuleActivityModel& Model, std::vector<std::pair<std::string, std::string>>& list);

// The container of the same data set, tab kind and Id among other tabs:
// each index of an external data set has a tab of its own, and a container
// without rules has none, so places alone do not match.
const TRuleContainer* SameRuleContainer(const std::vector<TRuleTab>& Tabs, const TRuleTab& Like,
                                        const std::string& Id) {
  // A matching tab without the Id doesn't end the search, as a later tab may match too. The first
  // container found wins. The result points into Tabs and lives only as long as that vector does.
  for (const TRuleTab& t : Tabs) {
    if (t.Caption != Like.Caption || t.DataSetId != Like.DataSetId || t.External != Like.External) continue;
    for (const TRuleContainer& c : t.Containers)
      if (c.Id == Id) return &c;
  }
  return nullptr;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FillListRuleChanged(IRuleActivityModel& Model) {
  std::vector<std::pair<std::string, std::string>> list;
  // The list never stops a run: a failure keeps what was listed so far.
  try {
    // The list is filled in place, not returned, so entries added before an exception survive it.
    FillListRuleChangedInto(Model, list);
  } catch (const std::exception&) {
    Model.Log("Произошла ошибка при  формировании списка правил контроля при сохранении правил контроля");
  }
  return list;
}

void StoreListRuleChanged(IRuleActivityModel& Model, TMDOperationModes& Modes) {
  Modes.ListRuleChanged.clear();
  for (const auto& [header, text] : FillListRuleChanged(Model))
    Modes.ListRuleChanged.emplace_back(Utf8ToCp1251(header), Utf8ToCp1251(text));
  Modes.ProtocolRuleChangedCount = static_cast<int32_t>(Modes.ListRuleChanged.size());
}

namespace {

void FillListRuleChangedInto(IRuleActivityModel& Model, std::vector<std::pair<std::string, std::string>>& list) {
  const std::optional<std::vector<TRuleTab>> cfg = Model.CfgTabs();
  if (!cfg) {
    Model.Log("Не найден эталонный CFG-файл: список правил контроля с изменённой активностью не составлен.");
    return;
  }
  std::vector<TRuleTab> tabs = Model.Tabs();
  std::stable_sort(tabs.begin(), tabs.end(), [](const TRuleTab& a, const TRuleTab& b) {
    if (a.External != b.External) return a.External;
    if (a.DataSetNumber != b.DataSetNumber) return a.DataSetNumber < b.DataSetNumber;
    return RuleTabRank(a) < RuleTabRank(b);
  });
  for (const TRuleTab& tab : tabs) {
    const std::string header =
        tab.External ? std::string()
                     : StrFormat("%s Набор данных \"%s - %s\".", (std::to_string(tab.DataSetNumber) + ".").c_str(),
                                 tab.DataSetId.c_str(), tab.DataSetName.c_str());
    for (const TRuleContainer& mine : tab.Containers) {
      const TRuleContainer* ref = SameRuleContainer(*cfg, tab, mine.Id);
      if (!ref) continue;
      const TRuleContainer& theirs = *ref;
      // A rule in a container is named by its path: data set D, container C and rule R give D\C\R.
      // Own rules are named by their Id alone.
      const std::string prefix = tab.OwnRules ? std::string() : tab.DataSetId + "\\" + mine.Id + "\\";
      // Rules are paired by place, not by Id; those past the end of the shorter list are passed
      // over.
      for (size_t r = 0; r < mine.Rules.size() && r < theirs.Rules.size(); ++r) {
        if (mine.Rules[r].Active == theirs.Rules[r].Active) continue;
        list.emplace_back(header, StrFormat("Идентификатор правила \"%s\". Код ошибки \"%s\". Значение в "
                                            "конфигурационном файле: \"%s\". Измененное значение в сеансе "
                                            "контроля: \"%s\".",
                                            (prefix + mine.Rules[r].Id).c_str(),
                                            std::to_string(mine.Rules[r].Code).c_str(),
                                            theirs.Rules[r].Active ? "Включено" : "Отключено",
                                            mine.Rules[r].Active ? "Включено" : "Отключено"));
      }
    }
  }
}

}  // namespace

TRuleActivityPresenter::TRuleActivityPresenter(IRuleActivityModel& Model) : FModel(Model) {}

void TRuleActivityPresenter::Open() {
  NotifyBeginReset();
  FTabs = FModel.Tabs();
  FHasOwnRules = FTabs.empty() && FModel.HasOwnRules();
  FActive = 0;
  // Undo entries hold places in the old tabs, so they must go with them. FActive is set before
  // ResetOrder, which sizes the orders by the active tab.
  FUndo.clear();
  ResetOrder();
  NotifyEndReset();
}

void TRuleActivityPresenter::SetActiveTab(int Tab) {
  if (Tab < 0 || Tab >= TabCount()) return;
  NotifyBeginReset();
  FActive = Tab;
  ResetOrder();
  NotifyEndReset();
}

// Fills the orders with 0, 1, 2 and so on, so shown positions equal places. It must run whenever
// FTabs is replaced or FActive changes, or the orders would lead to wrong or missing rows.
void TRuleActivityPresenter::ResetOrder() {
  FContainerOrder.clear();
  FRuleOrder.clear();
  if (FTabs.empty()) return;
  const TRuleTab& t = Tab();
  FContainerOrder.resize(t.Containers.size());
  std::iota(FContainerOrder.begin(), FContainerOrder.end(), 0);
  for (const TRuleContainer& c : t.Containers) {
    std::vector<int> order(c.Rules.size());
    std::iota(order.begin(), order.end(), 0);
    FRuleOrder.push_back(std::move(order));
  }
}

std::string TRuleActivityPresenter::EmptyText() const {
  if (!FTabs.empty()) return {};
  // Rules that no operation's data set brings, as against a CFG without any.
  return FHasOwnRules ? "В операциях контроля отсутствуют правила" : "В конфигурационном файле отсутствуют правила";
}

// Keys carry places in the tab, not shown positions, so a row keeps its key when the table is
// sorted.
TRowKey TRuleActivityPresenter::ContainerRow(int Container) const { return RuleActivityKey(Container, -1); }
TRowKey TRuleActivityPresenter::RuleRow(int Container, int Rule) const { return RuleActivityKey(Container, Rule); }

int TRuleActivityPresenter::ContainerAt(int Shown) const { return FContainerOrder.at(static_cast<size_t>(Shown)); }
int TRuleActivityPresenter::RuleAt(int Container, int Shown) const {
  return FRuleOrder.at(static_cast<size_t>(Container)).at(static_cast<size_t>(Shown));
}

const TRuleItem& TRuleActivityPresenter::Rule(int TabIndex, int Container, int RuleIndex) const {
  return FTabs.at(static_cast<size_t>(TabIndex))
      .Containers.at(static_cast<size_t>(Container))
      .Rules.at(static_cast<size_t>(RuleIndex));
}

// Saves the rule's former state in Group, even if it doesn't change. Both places must be valid, as
// they aren't checked here. Only the rule's own row is announced; the caller refreshes container
// rows and stores Group for Undo.
void TRuleActivityPresenter::Set(int Container, int RuleIndex, bool Active, std::vector<TChange>& Group) {
  TRuleItem& r = Tab().Containers[static_cast<size_t>(Container)].Rules[static_cast<size_t>(RuleIndex)];
  Group.push_back({FActive, Container, RuleIndex, r.Active});
  r.Active = Active;
  NotifyChanged(RuleRow(Container, RuleIndex), 0, 5);
}

bool TRuleActivityPresenter::IsRuleRow(TRowKey Row) const {
  return !FTabs.empty() && Row != DataSetRow() && Row != kRootRow && RuleActivityRuleOf(Row) >= 0;
}

// A click on a container turns all its rules off if all are on, and otherwise turns all on: 2 of 3
// become 3 of 3. A click on a rule flips just that one. Either way the changes form one undo step.
void TRuleActivityPresenter::ClickActive(TRowKey Row) {
  if (FTabs.empty() || Row == DataSetRow() || Row == kRootRow) return;
  const int c = RuleActivityContainerOf(Row);
  const int r = RuleActivityRuleOf(Row);
  if (c < 0 || c >= static_cast<int>(Tab().Containers.size())) return;
  TRuleContainer& container = Tab().Containers[static_cast<size_t>(c)];
  std::vector<TChange> group;
  if (r < 0) {
    const bool allOn = std::all_of(container.Rules.begin(), container.Rules.end(),
                                   [](const TRuleItem& x) { return x.Active; });
    for (size_t i = 0; i < container.Rules.size(); ++i) Set(c, static_cast<int>(i), !allOn, group);
    NotifyChanged(Row, 0, 5);
  } else {
    if (r >= static_cast<int>(container.Rules.size())) return;
    const bool now = !container.Rules[static_cast<size_t>(r)].Active;
    Set(c, r, now, group);
    const std::string& parent = Tab().OwnRules ? Tab().DataSetId : container.Id;
    FModel.Log(StrFormat("Для набора данных \"%s\" изменена активность правила контроля \"%s\" соответствия "
                         "хэш-сумм. Присвоено значение: \"%s\"",
                         parent.c_str(), container.Rules[static_cast<size_t>(r)].Id.c_str(), RuleActivityState(now)));
    // The container's icon depends on how many of its rules are on, so its row needs a redraw too.
    if (!Tab().OwnRules) NotifyChanged(ContainerRow(c), 0, 5);
  }
  FUndo.push_back(std::move(group));
}

TCellCheck TRuleActivityPresenter::HeaderCheck(int Column) const {
  if (Column != 1 || FTabs.empty()) return ccNone;
  int on = 0, all = 0;
  for (const TRuleContainer& c : Tab().Containers)
    for (const TRuleItem& r : c.Rules) {
      ++all;
      on += r.Active ? 1 : 0;
    }
  // With 5 rules, 0 on is unchecked, 5 checked and 2 partial. Without rules both counts are 0, and
  // the first test gives unchecked.
  return on == 0 ? ccUnchecked : on == all ? ccChecked : ccPartial;
}

bool TRuleActivityPresenter::SetHeaderCheck(int Column, bool Checked) {
  if (Column != 1 || FTabs.empty()) return false;
  // Read before the rules change, so that asking for the state already shown logs nothing; a
  // partial state matches neither target.
  const TCellCheck before = HeaderCheck(1);
  if (before != (Checked ? ccChecked : ccUnchecked))
    FModel.Log(StrFormat("Для всех правил контроля во всех наборах данных изменено состояние активности. "
                         "Присвоено значение: \"%s\"",
                         RuleActivityState(Checked)));
  std::vector<TChange> group;
  for (size_t c = 0; c < Tab().Containers.size(); ++c)
    for (size_t r = 0; r < Tab().Containers[c].Rules.size(); ++r)
      Set(static_cast<int>(c), static_cast<int>(r), Checked, group);
  FUndo.push_back(std::move(group));
  // Set announces rule rows only; the reset also brings the container icons up to date.
  NotifyBeginReset();
  NotifyEndReset();
  return true;
}

// Takes back the latest group by writing saved states, not by flipping: if rules stood on, off, on
// and the header set all on, they return to on, off, on. A group from another tab makes that tab
// active first, as Tab() and the row keys refer to the active tab.
void TRuleActivityPresenter::Undo() {
  if (FUndo.empty()) return;
  std::vector<TChange> group = std::move(FUndo.back());
  FUndo.pop_back();
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    if (it->Tab != FActive) SetActiveTab(it->Tab);
    TRuleItem& r = Tab().Containers[static_cast<size_t>(it->Container)].Rules[static_cast<size_t>(it->Rule)];
    r.Active = it->Was;
    FModel.Log(StrFormat("Восстановлена активность правила контроля \"%s\" соответствия хэш-сумм. Присвоено "
                         "значение: \"%s\"",
                         r.Id.c_str(), RuleActivityState(r.Active)));
    NotifyChanged(RuleRow(it->Container, it->Rule), 0, 5);
  }
}

// Changes FTabs only; the model gets the result through Ok. Rules without a counterpart in the CFG
// keep their state. The undo history is dropped, so Undo can't take a restore back.
void TRuleActivityPresenter::RestoreFromCfg() {
  const std::optional<std::vector<TRuleTab>> cfg = FModel.CfgTabs();
  FUndo.clear();
  if (!cfg) return;
  // Each data set takes its own tab's activity: a rule is found by its data
  // set, its tab kind, its container and its place, never by a container Id
  // alone.
  for (TRuleTab& tab : FTabs)
    for (TRuleContainer& mine : tab.Containers)
      if (const TRuleContainer* ref = SameRuleContainer(*cfg, tab, mine.Id))
        for (size_t r = 0; r < mine.Rules.size() && r < ref->Rules.size(); ++r) mine.Rules[r].Active = ref->Rules[r].Active;
  NotifyBeginReset();
  NotifyEndReset();
}

void TRuleActivityPresenter::Ok() {
  if (!FTabs.empty()) FModel.Write(FTabs);
}

// Flips the column's direction, then sorts the index orders, not the rules. From the initial 1 the
// first call gives -1, a descending sort. The directions are global, so presenters share them and
// they outlast each one.
void TRuleActivityPresenter::SortBy(int Column) {
  if (Column < 1 || Column > 5 || FTabs.empty()) return;
  int8_t& dir = gRuleSortDirections[Column - 1];
  dir = static_cast<int8_t>(-dir);
  const TRuleTab& t = Tab();
  NotifyBeginReset();
  for (size_t c = 0; c < t.Containers.size(); ++c) {
    const std::vector<TRuleItem>& rules = t.Containers[c].Rules;
    auto less = [&](int a, int b) {
      const TRuleItem& x = rules[static_cast<size_t>(a)];
      const TRuleItem& y = rules[static_cast<size_t>(b)];
      switch (Column) {
        case 1: return x.Active < y.Active;
        case 2: return x.Id < y.Id;
        case 3: return x.Description < y.Description;
        // Rules without a message code hold -1, so they come first when ascending, though their
        // cell is empty.
        case 4: return x.Code < y.Code;
        default: return x.Critical < y.Critical;
      }
    };
    std::vector<int>& order = FRuleOrder[c];
    // Descending order swaps the arguments, because a negated less would put equal rules before
    // each other, which std::stable_sort forbids. Equal rules keep the order an earlier sort gave
    // them.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return dir > 0 ? less(a, b) : less(b, a); });
  }
  // Only tables are ordered among containers, by caption or identifier.
  if (t.Caption == "DATASET\\TABLES" && (Column == 1 || Column == 2)) {
    auto key = [&](int i) -> const std::string& {
      return Column == 1 ? t.Containers[static_cast<size_t>(i)].Caption : t.Containers[static_cast<size_t>(i)].Id;
    };
    std::stable_sort(FContainerOrder.begin(), FContainerOrder.end(), [&](int a, int b) {
      return dir > 0 ? RuleActivityPaddedLess(key(a), key(b)) : RuleActivityPaddedLess(key(b), key(a));
    });
  }
  NotifyEndReset();
}

int TRuleActivityPresenter::SortDirection(int Column) const {
  return Column >= 1 && Column <= 5 ? gRuleSortDirections[Column - 1] : 0;
}

// ---- IViewRows

TViewColumn TRuleActivityPresenter::Column(int Column) const {
  TViewColumn c;
  if (Column < 0 || Column > 5) return c;
  c.Title = kRuleColumns[Column].Title;
  c.Width = kRuleColumns[Column].Width;
  return c;
}

// The root holds the data set row, which holds the containers, which hold their rules. With own
// rules the container level is left out, and the rules of container 0 stand directly under the
// data set. Rule rows have no children.
int TRuleActivityPresenter::RowCount(TRowKey Parent) const {
  if (FTabs.empty()) return 0;
  if (Parent == kRootRow) return 1;
  const TRuleTab& t = Tab();
  if (Parent == DataSetRow())
    return t.OwnRules ? (t.Containers.empty() ? 0 : static_cast<int>(t.Containers[0].Rules.size()))
                      : static_cast<int>(t.Containers.size());
  const int c = RuleActivityContainerOf(Parent);
  if (t.OwnRules || RuleActivityRuleOf(Parent) >= 0 || c < 0 || c >= static_cast<int>(t.Containers.size())) return 0;
  return static_cast<int>(t.Containers[static_cast<size_t>(c)].Rules.size());
}

// Index is a shown position and must be below RowCount(Parent); turning it into a place here is
// how sorting reaches the view.
TRowKey TRuleActivityPresenter::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return DataSetRow();
  if (Parent == DataSetRow()) return Tab().OwnRules ? RuleRow(0, RuleAt(0, Index)) : ContainerRow(ContainerAt(Index));
  const int c = RuleActivityContainerOf(Parent);
  return RuleRow(c, RuleAt(c, Index));
}

TRowKey TRuleActivityPresenter::ParentOf(TRowKey Row) const {
  if (Row == DataSetRow()) return kRootRow;
  if (RuleActivityRuleOf(Row) < 0 || Tab().OwnRules) return DataSetRow();
  return ContainerRow(RuleActivityContainerOf(Row));
}

// The inverse of Row: searches the current order for the row's place to get its shown position.
int TRuleActivityPresenter::IndexOf(TRowKey Row) const {
  if (Row == DataSetRow()) return 0;
  const int c = RuleActivityContainerOf(Row);
  const int r = RuleActivityRuleOf(Row);
  if (r < 0) {
    const auto it = std::find(FContainerOrder.begin(), FContainerOrder.end(), c);
    return static_cast<int>(it - FContainerOrder.begin());
  }
  const std::vector<int>& order = FRuleOrder.at(static_cast<size_t>(c));
  return static_cast<int>(std::find(order.begin(), order.end(), r) - order.begin());
}

std::string TRuleActivityPresenter::Text(TRowKey Row, int Column) const {
  if (FTabs.empty()) return {};
  const TRuleTab& t = Tab();
  if (Row == DataSetRow()) {
    if (Column == 0) return "1.";
    if (Column == 1) return StrFormat("Набор данных: %s - %s", t.DataSetId.c_str(), t.DataSetName.c_str());
    return {};
  }
  const int c = RuleActivityContainerOf(Row);
  const int r = RuleActivityRuleOf(Row);
  const TRuleContainer& container = t.Containers.at(static_cast<size_t>(c));
  // Numbers follow the shown order, so sorting changes them. The third container shown is 1.3. and
  // its second rule 3.2.; own rules count under the data set, so their second is 1.2.
  const int parentPos = t.OwnRules || r < 0 ? 1 : IndexOf(ContainerRow(c)) + 1;
  const std::string number = std::to_string(parentPos) + "." + std::to_string(IndexOf(Row) + 1) + ".";
  if (r < 0) {
    switch (Column) {
      case 0: return number;
      case 1: return container.Caption;
      case 2: return container.Id;
      default: return {};
    }
  }
  const TRuleItem& rule = container.Rules.at(static_cast<size_t>(r));
  switch (Column) {
    case 0: return number;
    case 1: return rule.Active ? "Да" : "Нет";
    case 2: return rule.Id;
    case 3: return rule.Description;
    // Code -1 marks a rule without a message code, so its criticality stays empty as well.
    case 4: return rule.Code == -1 ? std::string() : std::to_string(rule.Code);
    case 5: return rule.Code == -1 ? std::string() : rule.Critical;
    default: return {};
  }
}

int TRuleActivityPresenter::IconId(TRowKey Row, int Column) const {
  if (Column != 1 || FTabs.empty() || Row == DataSetRow()) return -1;
  const int c = RuleActivityContainerOf(Row);
  const int r = RuleActivityRuleOf(Row);
  const TRuleContainer& container = Tab().Containers.at(static_cast<size_t>(c));
  if (r >= 0) return container.Rules.at(static_cast<size_t>(r)).Active ? 3 : 2;
  const auto on = std::count_if(container.Rules.begin(), container.Rules.end(), [](const TRuleItem& x) { return x.Active; });
  // Tested first, so a container without rules looks the same as one with all its rules off.
  if (on == 0) return 2;
  return on == static_cast<long>(container.Rules.size()) ? 3 : kPartlyActiveImage;
}

bool TRuleActivityPresenter::Italic(TRowKey Row, int Column) const {
  if (Column != 3 || FTabs.empty() || Row == DataSetRow() || RuleActivityRuleOf(Row) < 0) return false;
  const TRuleContainer& container = Tab().Containers.at(static_cast<size_t>(RuleActivityContainerOf(Row)));
  return container.Rules.at(static_cast<size_t>(RuleActivityRuleOf(Row))).Code == -1;
}

std::string TRuleActivityPresenter::Hint(TRowKey Row, int Column) const {
  if (Column < 1 || Column > 5 || FTabs.empty() || Row == DataSetRow() || RuleActivityRuleOf(Row) < 0) return {};
  // Drops the number's closing dot, which the separator replaces. A rule row's number is never
  // empty, so size() - 1 can't wrap around.
  std::string hint = StrFormat("%s: %s; ", kRuleColumns[0].Title, Text(Row, 0).substr(0, Text(Row, 0).size() - 1).c_str());
  // The fifth pair names the message code itself: the criticality has a
  // column of its own.
  for (int c = 1; c <= 4; ++c) hint += StrFormat("%s: %s; ", kRuleColumns[c].Title, Text(Row, c).c_str());
  return hint;
}

std::string TRuleActivityPresenter::CopyText() const {
  std::string out;
  for (int c = 0; c < 6; ++c) out += std::string(c ? "\t" : "") + kRuleColumns[c].Title;
  out += "\r\n";
  std::vector<TRowKey> rows{DataSetRow()};
  // Children go in right after their parent while the loop moves on, so D becomes D, A, B and then
  // D, A, the rules of A, B. Inserting may move the vector's storage, so the loop keeps an index,
  // not an iterator.
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<TRowKey> children;
    for (int k = 0; k < RowCount(rows[i]); ++k) children.push_back(Row(rows[i], k));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, children.begin(), children.end());
  }
  for (TRowKey r : rows) {
    for (int c = 0; c < 6; ++c) out += std::string(c ? "\t" : "") + Text(r, c);
    out += "\r\n";
  }
  return out;
}

}  // namespace zavek
