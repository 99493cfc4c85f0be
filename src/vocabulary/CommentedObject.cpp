#include "vocabulary/CommentedObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += separator;
    out += lines[i];
  }
  return out;
}

// An empty text has no lines; otherwise every "\r\n" ends one, so a text
// that ends in "\r\n" has an empty last line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find("\r\n", start);
    if (at == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
}

}  // namespace

TCommentedObject::TCommentedObject(TCommentedObject* Owned) : fOwner(Owned) {}

std::mutex& TCommentedObject::CriticalSection() {
  static std::mutex section;
  return section;
}

std::string TCommentedObject::GetCommented() const { return JoinLines(fSectComment, "\r\n"); }

void TCommentedObject::SetCommented(std::string_view Value) { fSectComment = SplitLines(Value); }

void TCommentedObject::SetCountInCFG(int32_t Value) { fCountInCFG = Value; }

std::string TCommentedObject::GetCaption() const {
  throw Exception(StrFormat("Отсутствует Cpation в %s", ClassName().c_str()));
}

TFormNotices TCommentedObject::DoPopUpMenuCommand(const TMenuItemDescr&) {
  return {TFormNotice{TFormNotice::kRepaint, this, 0}};
}

TEditControlDescr TCommentedObject::CreateEdit() const {
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecEdit;
  return d;
}

TEditControlDescr TCommentedObject::CreateSpinEdit() const {
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecSpinEdit;
  return d;
}

TEditControlDescr TCommentedObject::CreateComboBox() const {
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecComboBox;
  d.AutoSize = true;
  d.Items.push_back({"", -1});
  return d;
}

TEditControlDescr TCommentedObject::CreateCheckBox() const {
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecCheckBox;
  return d;
}

TEditControlDescr TCommentedObject::CreateButtonedEdit() const {
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.RightButtonVisible = true;
  d.RightButtonImageIndex = 12;
  return d;
}

void TCommentedObject::Assign(const TCommentedObject& Src) {
  if (&Src == this) return;
  fSectComment = Src.fSectComment;
  fAttrComment = Src.fAttrComment;
}

void TCommentedObject::PopUpMenuItems(TMenuItemDescr&, ICfgTree* Tree, TCfgTreeNode Node) {
  FVirtualTree = Tree;
  FNode = Node;
}

std::optional<TEditControlDescr> TCommentedObject::AddControlEdit(int32_t) { return std::nullopt; }

void TCommentedObject::SetValueFromTree(int32_t, std::string_view) { throw Exception("Error Message"); }

std::string TCommentedObject::SetValuesToTree(int32_t Column, int32_t) {
  return Column == 0 ? GetCaption() : std::string();
}

void TCommentedObject::AddMDComments(const std::vector<std::string>& Lines, enumCommentDest Dest) {
  std::vector<std::string>& list = Dest == ecdSect ? fSectComment : fAttrComment;
  list.insert(list.end(), Lines.begin(), Lines.end());
}

std::string TCommentedObject::GetComments(enumCommentDest Source) const {
  return JoinLines(Source == ecdSect ? fSectComment : fAttrComment, "\r\n");
}

TCfgTreeNode TCommentedObject::AddTreeNode(ICfgTree& Tree, TCfgTreeNode Parent, int32_t Index,
                                           std::string_view Descr, TCommentedObject* Obj) {
  return Tree.AddChild(Parent, TStateInfo{std::string(Descr), Obj, Index});
}

std::string TCommentedObject::JoinValueList(const std::vector<std::string>& Values) {
  return JoinLines(Values, "//");
}

std::string TCommentedObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string TCommentedAtt::GetCommented() const { return JoinLines(fAttrComment, "\r\n"); }

void TCommentedAtt::SetCommented(std::string_view Value) { fAttrComment = SplitLines(Value); }

TMDOErrors* TCommentedAtt::GetOwnerErrors() const {
  TCommentedObject* owner = Owner();
  TCommentedObject* ownerOfOwner = owner ? owner->Owner() : nullptr;
  return ownerOfOwner ? ownerOfOwner->OwnedErrors() : nullptr;
}

}  // namespace zavek
