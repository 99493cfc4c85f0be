#pragma once
// The field links of an operation as the designer's "Поля" tab shows them:
// links of one loaded field grouped under the first of them, the status
// picture, the external side "<index> -> <field>" when the operation joins
// by index links, and the commands that build and clear links.
#include <string>
#include <vector>

namespace zavek {

class TMDDSLink;
class TMDFieldLink;
class TMDProject;

struct TFieldLinkRow {
  TMDFieldLink* Link = nullptr;
  int Parent = -1;  // the group row, -1 for a top-level row
  int Status = 0;   // 0–3, the status picture
  std::string Number;  // "№ п/п", one running number
  std::string LeftName, LeftCaption, RightName, RightCaption, DataSetCaption, RuleName;
  int LeftNumber = 0, RightNumber = 0;  // field positions from 1, 0 without
};

// The rows of the operation's field links in tree order (a group row, then
// its children). With SaveOrder the operation's links are moved into that
// order, as the designer does when it fills the tab.
std::vector<TFieldLinkRow> FieldLinkRows(TMDDSLink& Op, bool SaveOrder);

// Links every field of the first loaded data set the operation reads to the
// field of the same name (exact) in each external data set it reads, in
// project order: one link per pair. Nothing without either kind.
void AutoLinkFields(TMDProject& Project, TMDDSLink& Op);

// "Очистить все": every field link goes, no question.
void ClearAllFieldLinks(TMDDSLink& Op);

// The link loses both fields and leaves the operation.
void DeleteFieldLink(TMDFieldLink& Link);

}  // namespace zavek
