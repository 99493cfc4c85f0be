#pragma once
// The dialog "Параметры заявки, связанной с набором данных" without Qt: the
// request information of a data set's main instance, edited on a copy and
// written back only by a successful "Сохранить". Dates are texts in
// "dd.MM.yyyy"; an empty date stays empty.
//
//   TRequestInfoPresenter dialog(instance);
//   dialog.Fields().RequestNumber = "12";
//   if (dialog.Save()) ...   // 1; Cancel() gives 2 and changes nothing
#include <string>

namespace zavek {

class TMDItemInstance;

class TRequestInfoPresenter {
 public:
  static constexpr const char* kCaption = "Параметры заявки, связанной с набором данных";
  enum TField { rfCaption, rfNumber, rfDate, rfPoint, rfPlanDate, rfFactDate, rfPathInfo, rfComment, rfCount };
  // The labels, byte-exact (the request date's label has a Latin a).
  static const char* Label(TField Field);
  // The comment presets of the memo's menu.
  static constexpr const char* kPresets[3] = {"В паспорт проверки, только в эл. виде",
                                              "В паспорт проверки, в т.ч. экземпляр на бумажном носителе", "Иное "};

  struct TFields {
    std::string Caption, RequestNumber, RequestDate, RequestNumPoint, PlanEndDate, FactEndDate, FilePathInfo, Comment;
  };

  explicit TRequestInfoPresenter(TMDItemInstance& Instance);

  TFields& Fields() { return FFields; }
  // The comment with a preset in place of the selection (at the caret when
  // nothing is selected); positions in characters.
  static std::string InsertPreset(const std::string& Text, int SelStart, int SelLength, int Preset);

  // Checks the required fields (trimmed); the first empty one is told with
  // "Укажите %s!" and becomes the field to focus, and nothing is written.
  // Otherwise the fields go to the model as typed: 1.
  int Save();
  // "Отмена": 2, the model as it was.
  int Cancel() const { return 2; }
  TField FocusField() const { return FFocus; }

 private:
  TMDItemInstance& FInstance;
  TFields FFields;
  TField FFocus = rfCaption;
};

}  // namespace zavek
