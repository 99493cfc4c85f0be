#pragma once
// The additional file lists (OB and VO) of a data set's file setting.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

// One additional file of a file setting.
class TMDOFilesettingDOP : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;
  using TCommentedAtt::Assign;

  int32_t NPP = 0;       // serial number
  std::string FileMask;  // windows-1251

  void Init();
  // Copies the comments, NPP and FileMask.
  void Assign(const TMDOFilesettingDOP& Src);
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
};

// The list of additional files of one kind of a file setting.
class TMDOFileSettingsDOP : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;
  using TCommentedAtt::Assign;
  ~TMDOFileSettingsDOP() override { Init(); }

  enumFilePhysicControl PhysControl = fpcNONE;
  enumFileLogicControl LogicControl = flcNONE;
  std::vector<std::unique_ptr<TMDOFilesettingDOP>> Items;  // owned

  // Both controls become NONE and every item is freed.
  void Init();
  // Appends a new item owned by the list.
  TMDOFilesettingDOP& Add();
  // Copies the comments and both controls, then appends a copy of each of
  // Src's items; the items already present stay.
  void Assign(const TMDOFileSettingsDOP& Src);
  int32_t GetCount() const override { return static_cast<int32_t>(Items.size()); }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
};

}  // namespace zavek
