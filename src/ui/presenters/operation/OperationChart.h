#pragma once
// What the operation designer's chart shows of one operation: the loaded
// data set (or "?" when an external one comes first) as the root, each
// external data set under it, and under a data set its index links and its
// key fields; a diamond closes a chain that has neither. The nodes are plain
// data, laid out and drawn by the view.
//
//   for (const TChartNode& n : BuildChart(op)) view.Add(n.Text, n.Shape, n.Parent);
#include <string>
#include <vector>

namespace zavek {

class TMDDSLink;

enum class TChartShape { csRectangle, csRoundRect, csEllipse, csDiamond };
enum class TChartNodeKind { cnRoot, cnUnknownRoot, cnDataSet, cnIndexes, cnKeyFields, cnTerminal };

struct TChartNode {
  std::string Text;
  TChartShape Shape = TChartShape::csRectangle;
  TChartNodeKind Kind = TChartNodeKind::cnDataSet;
  // Position of the parent node in the list; -1 for the root.
  int Parent = -1;
  // 0 for the root, one more per step down.
  int Level = 0;
  // Position of the operation's data-set reference the node shows; -1 for
  // nodes that show the operation itself or nothing.
  int Reference = -1;
};

// The nodes in creation order, a parent before its children; empty for an
// operation without data sets. A reference whose data set is gone shows as
// "<id> не найден" and is never followed.
std::vector<TChartNode> BuildChart(const TMDDSLink& Op);

// Every data set the operation references is in use and leaves the free
// lists: the chart's refresh does this before the designer's snapshot.
void MarkChartDataSetsUsed(TMDDSLink& Op);

// Some external data set of the operation has an index.
bool ExistDSKOIndexes(const TMDDSLink& Op);
// The operation has a key-field link.
bool ExistDSKOLinks(const TMDDSLink& Op);

// The enabling of the three creation commands.
struct TCreateCommands {
  bool NewIndex = false;       // "Создать индекс" in the button's menu (the chart's own is always on)
  bool IndexLinks = false;     // "Создать связь по индексам"
  bool KeyFieldLinks = false;  // "Создать связь по ключевым полям"
};
TCreateCommands CreateCommandsFor(const TMDDSLink& Op);

// The instance combo under a loaded root: "Базовые правила контроля", then
// the loaded set's instances; hidden without a loaded root that exists.
struct TInstanceChoice {
  bool Visible = false;
  std::vector<std::string> Items;
  int Selected = 0;
};
TInstanceChoice InstanceChoiceFor(const TMDDSLink& Op);
// Item 0 empties the root's InstanceId, another takes its instance's Id;
// without a loaded root "Отсутствует информация о загружаемом наборе
// данных" is raised.
void ChooseInstance(TMDDSLink& Op, int Item);

// Which dialog a click on a node opens.
enum class TChartClickDialog { cdNone, cdIndexList, cdKeyFieldLinks };
TChartClickDialog ChartClickDialog(const TMDDSLink& Op, const TChartNode& Node);

}  // namespace zavek
