/*
 * Turns one operation into the flat node list of its chart and decides what the commands, instance
 * list and clicks around it offer. BuildChart walks the data-set references once, and the kind and
 * level it gives a node are what ChartClickDialog later tests. Command enabling and the choice of
 * dialog rest on the same two checks, for indexes and for key-field links.
 */
#include "ui/presenters/operation/OperationChart.h"

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/InstanceList.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

std::string ChartReferenceText(const TMDDatasetURL& Ref) {
  if (const TMDDataSet* DS = Ref.GetDataset()) return DS->MDName() + " (" + DS->MDCaption() + ")";
  return Ref.DatasetID + " не найден";
}

std::string ChartKeyFieldsText(const TMDDataSetKO& KO) {
  std::string Keys;
  for (const TMDDataSetKO::TKeyField& k : KO.ListKeyField()) Keys += (Keys.empty() ? "" : ", ") + k.Name;
  return KO.MDName() + " = (" + Keys + ")";
}

int AddChartNode(std::vector<TChartNode>& Nodes, TChartNode Node) {
  // The parent must already be in the list; the level is worked out from it, so the 0 that callers
  // pass is overwritten.
  Node.Level = Node.Parent < 0 ? 0 : Nodes[static_cast<size_t>(Node.Parent)].Level + 1;
  Nodes.push_back(std::move(Node));
  return static_cast<int>(Nodes.size()) - 1;
}

}  // namespace

std::vector<TChartNode> BuildChart(const TMDDSLink& Op) {
  std::vector<TChartNode> Nodes;
  if (Op.CountDS() == 0) return Nodes;
  const TMDDatasetURL& First = *Op.GetDSURL(0);
  // A loaded root holds every external data set directly; under "?" the
  // first external set is the anchor and the others stand beside it.
  const bool LoadedRoot = First.IsDatasetBase();
  int Anchor;
  if (LoadedRoot) {
    Anchor = AddChartNode(Nodes, {ChartReferenceText(First), TChartShape::csRectangle, TChartNodeKind::cnRoot, -1, 0, 0});
  } else {
    const int Root = AddChartNode(Nodes, {"?", TChartShape::csRectangle, TChartNodeKind::cnUnknownRoot, -1, 0, -1});
    Anchor = AddChartNode(Nodes, {ChartReferenceText(First), TChartShape::csRectangle, TChartNodeKind::cnDataSet, Root, 0, 0});
  }
  int Current = -1;
  // One flag serves the whole operation: the diamond appears only if no external set has indexes
  // or key fields, and then once, under the last one.
  bool Chained = false;
  for (int i = 0; i < Op.CountDS(); ++i) {
    const TMDDatasetURL& Ref = *Op.GetDSURL(i);
    if (Ref.IsDatasetBase()) continue;
    int Node;
    if (LoadedRoot) {
      Node = AddChartNode(Nodes, {ChartReferenceText(Ref), TChartShape::csRectangle, TChartNodeKind::cnDataSet, Anchor, 0, i});
    } else if (Nodes[static_cast<size_t>(Anchor)].Reference == i) {
      Node = Anchor;
    } else {
      // Under "?" the first set X is node 1 and the anchor. At Y the anchor steps up to node 0, so
      // Y and a later Z both hang under "?". The parent check stops the climb there, since the
      // root has no parent.
      if (Nodes[static_cast<size_t>(Anchor)].Parent >= 0) Anchor = Nodes[static_cast<size_t>(Anchor)].Parent;
      Node = AddChartNode(Nodes, {ChartReferenceText(Ref), TChartShape::csRectangle, TChartNodeKind::cnDataSet, Anchor, 0, i});
    }
    Current = Node;
    const auto* KO = dynamic_cast<const TMDDataSetKO*>(Ref.GetDataset());
    if (!KO) continue;
    if (KO->CollectIndexes().Count() > 0) {
      // Current moves down to the new node, so key fields hang under the indexes if the set has
      // both, at level 3 instead of 2.
      Current = AddChartNode(Nodes, {Op.GetViewInfoIndexLink(&Ref), TChartShape::csRoundRect, TChartNodeKind::cnIndexes, Current, 0, -1});
      Chained = true;
    }
    if (KO->KeyFieldCount() > 0) {
      Current = AddChartNode(Nodes, {ChartKeyFieldsText(*KO), TChartShape::csEllipse, TChartNodeKind::cnKeyFields, Current, 0, -1});
      Chained = true;
    }
  }
  if (!Chained && Current >= 0)
    AddChartNode(Nodes, {"", TChartShape::csDiamond, TChartNodeKind::cnTerminal, Current, 0, -1});
  return Nodes;
}

void MarkChartDataSetsUsed(TMDDSLink& Op) {
  for (int i = 0; i < Op.CountDS(); ++i)
    if (TMDDataSet* DS = Op.GetDS(i)) DS->SetEnabledAccessibilityByOperation(false);
}

bool ExistDSKOIndexes(const TMDDSLink& Op) {
  for (int i = 0; i < Op.CountDS(); ++i)
    if (const auto* KO = dynamic_cast<const TMDDataSetKO*>(Op.GetDS(i)); KO && KO->CollectIndexes().Count() > 0)
      return true;
  return false;
}

bool ExistDSKOLinks(const TMDDSLink& Op) { return Op.CollectFieldLinks().Count() > 0; }

TCreateCommands CreateCommandsFor(const TMDDSLink& Op) {
  const bool Indexes = ExistDSKOIndexes(Op), Links = ExistDSKOLinks(Op);
  // With neither indexes nor links all three commands are on. Indexes alone turn off key-field
  // links, links alone leave only that command on, and with both present only a new index is
  // refused.
  return {!Links, Indexes || !Links, Links || !Indexes};
}

TInstanceChoice InstanceChoiceFor(const TMDDSLink& Op) {
  TInstanceChoice Choice;
  const TMDDatasetURL* Root = Op.CountDS() > 0 ? Op.GetRootDSBase() : nullptr;
  const auto* Loaded = Root ? dynamic_cast<const TMDDatasetBase*>(Root->GetDataset()) : nullptr;
  if (!Loaded) return Choice;
  Choice.Visible = true;
  Choice.Items.push_back("Базовые правила контроля");
  const TMDCollectInstances& Instances = Loaded->CollectInstances();
  for (int i = 0; i < Instances.Count(); ++i)
    if (const TMDItemInstance* x = Instances.GetItemInstances(i)) {
      Choice.Items.push_back(x->MDName());
      if (!Root->InstanceId.empty() && x->Id() == Root->InstanceId) Choice.Selected = static_cast<int>(Choice.Items.size()) - 1;
    }
  return Choice;
}

void ChooseInstance(TMDDSLink& Op, int Item) {
  TMDDatasetURL* Root = Op.CountDS() > 0 ? Op.GetRootDSBase() : nullptr;
  if (!Root) throw Exception("Отсутствует информация о загружаемом наборе данных");
  const auto* Loaded = dynamic_cast<const TMDDatasetBase*>(Root->GetDataset());
  // Item 1 stands for instance 0. If the reference exists but its set does not, the InstanceId is
  // emptied without an exception.
  const TMDItemInstance* x = Loaded && Item > 0 ? Loaded->CollectInstances().GetItemInstances(Item - 1) : nullptr;
  Root->InstanceId = x ? x->Id() : std::string();
}

TChartClickDialog ChartClickDialog(const TMDDSLink& Op, const TChartNode& Node) {
  const bool OfOperation = Node.Kind == TChartNodeKind::cnIndexes || Node.Kind == TChartNodeKind::cnKeyFields ||
                           Node.Kind == TChartNodeKind::cnTerminal;
  // Level 2 lets through the node directly under a data set, so a key-fields node below an indexes
  // node opens nothing.
  if (Node.Level != 2 || !OfOperation) return TChartClickDialog::cdNone;
  // The dialog follows the operation, not the node: a key-fields node opens the index list as soon
  // as some external set has an index.
  return ExistDSKOIndexes(Op) || !ExistDSKOLinks(Op) ? TChartClickDialog::cdIndexList
                                                     : TChartClickDialog::cdKeyFieldLinks;
}

}  // namespace zavek
