/*
 * Resets file settings and copies them. A list copies its own fields first, then has each source
 * item copied into a newly added item that it owns.
 */
#include "vocabulary/FileSettingsDOP.h"

namespace zavek {

void TMDOFilesettingDOP::Init() {
  NPP = 0;
  FileMask.clear();
}

void TMDOFilesettingDOP::Assign(const TMDOFilesettingDOP& Src) {
  TCommentedAtt::Assign(Src);
  NPP = Src.NPP;
  FileMask = Src.FileMask;
}

void TMDOFileSettingsDOP::Init() {
  PhysControl = fpcNONE;
  LogicControl = flcNONE;
  Items.clear();
}

TMDOFilesettingDOP& TMDOFileSettingsDOP::Add() {
  Items.push_back(std::make_unique<TMDOFilesettingDOP>(this));
  return *Items.back();
}

void TMDOFileSettingsDOP::Assign(const TMDOFileSettingsDOP& Src) {
  // Without this check, Add would grow the very vector the loop below walks, invalidating its
  // iterators.
  if (&Src == this) return;
  TCommentedAtt::Assign(Src);
  PhysControl = Src.PhysControl;
  LogicControl = Src.LogicControl;
  for (const auto& item : Src.Items) Add().Assign(*item);
}

}  // namespace zavek
