#pragma once
// The identifier and name of a data set made by a copy ("Информация"): the
// duplicate of a data set proposes a free pair against the rows of its own
// list, the copy into the other kind proposes the identifier with the
// kind's suffix; a pair that some row already has brings the dialog back in
// its error look until the user gives a free one or cancels.
#include <functional>
#include <string>
#include <vector>

namespace zavek {

// A row of a list of data sets, as the duplicate test reads it.
struct TDataSetNames {
  std::string Ident;    // the data set's name (identifier)
  std::string Caption;  // its caption (name)
};

// 0 none; 1 the identifier is taken, 2 the name is, 3 both by the same row.
// Rows are visited in order and the first that takes anything decides.
int CountNameDuplicates(const std::vector<TDataSetNames>& Rows, const std::string& Ident, const std::string& Name);
// The next proposal after a test that found Count: X → X_COPY → X_COPY2 …,
// N → N (КОПИЯ) → N (КОПИЯ2) …
std::string NextCopyIdent(const std::string& Ident);
std::string NextCopyName(const std::string& Name);
// The identifier proposed for a copy into loaded (1) or external (2) data
// sets: "_PL"/"_KO" off or "_TORV" on, "_TORV" off or "_PL" on.
std::string CopySuffixIdent(const std::string& Ident, int TargetKind);

class TNewFieldsNamePresenter {
 public:
  static constexpr const char* kInfoCaption = "Информация";
  static constexpr const char* kErrorCaption = "Ошибка";
  static constexpr const char* kDuplicateHeading = "Дублирование НД";
  static constexpr const char* kCopyToZNDHeading = "Копирование НД в ЗНД";
  static constexpr const char* kCopyToVNDHeading = "Копирование НД в ВНД";
  static constexpr const char* kTakenHeading = "НД c таким идентификатором и (или) именем уже существует.";
  static constexpr const char* kNewGroup = "Идентификатор и имя нового НД:";
  static constexpr const char* kOtherGroup = "Укажите другой идентификатор и (или) имя:";
  static constexpr const char* kIdentLabel = "Идентификатор:";
  static constexpr const char* kNameLabel = "Наименование:";
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";
  // The error colour of an edit (red 240, green 128, blue 128).
  static constexpr unsigned kErrorColor = 0xF08080;

  enum TEdit { edIdent, edName };
  // Shows the dialog modally; true for "OK" (the edits' texts are then the
  // pair). The window program shows it; tests type into the edits.
  using TShowModal = std::function<bool(TNewFieldsNamePresenter&)>;

  explicit TNewFieldsNamePresenter(TShowModal Show) : FShow(std::move(Show)) {}

  void SetCaption(const std::string& Heading) { FHeading = Heading; }
  void InitParams(int CountErrors, int TargetKind, const std::string& Ident, const std::string& Name);
  // The duplicate workflow against the rows of the data set's own list;
  // true when a free pair was confirmed (FieldIdent, FieldName).
  bool MainChangeName(const std::string& Ident, const std::string& Name, const std::vector<TDataSetNames>& Rows);
  // The copy workflow into the other kind (after InitParams with 0): shown
  // until the pair is free of the target's rows; false when cancelled.
  bool RunCopy(const std::vector<TDataSetNames>& TargetRows);

  // ---- What the dialog shows
  const std::string& FormCaption() const { return FFormCaption; }
  const std::string& Heading() const { return FHeading; }
  const std::string& GroupCaption() const { return FGroupCaption; }
  bool ErrorLook() const { return FCountErrors > 0; }
  int CountErrors() const { return FCountErrors; }
  const std::string& IdentText() const { return FIdentText; }
  const std::string& NameText() const { return FNameText; }
  bool InErrorColor(TEdit Edit) const { return Edit == edIdent ? FIdentRed : FNameRed; }
  TEdit FocusedEdit() const { return FCountErrors == 2 ? edName : edIdent; }

  // ---- The user's input
  // A changed text takes the error colour off its edit.
  void SetIdentText(const std::string& Text);
  void SetNameText(const std::string& Text);
  // A key typed into the identifier edit at the end of its text; false when
  // the filter refused it.
  bool TypeIdentKey(const std::string& Key, bool AllSelected = false);

  const std::string& FieldIdent() const { return FFieldIdent; }
  const std::string& FieldName() const { return FFieldName; }

 private:
  bool ShowOnce();
  void SetErrorLook(int Count);
  TShowModal FShow;
  std::string FFieldIdent, FFieldName;
  int FCountErrors = 0;
  int FTargetKind = 0;
  std::string FFormCaption = kInfoCaption, FHeading, FGroupCaption = kNewGroup;
  std::string FIdentText, FNameText;
  bool FIdentRed = false, FNameRed = false;
};

}  // namespace zavek
