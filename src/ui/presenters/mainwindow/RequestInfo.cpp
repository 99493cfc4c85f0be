/*
 * Keeps the eight texts of a request as a working copy of the instance's caption and request
 * information. The constructor loads the copy, the window edits it through Fields, and Save checks
 * three of the texts before it writes all eight. The instance is held by reference and must
 * outlive the presenter.
 */
#include "ui/presenters/mainwindow/RequestInfo.h"

#include "platform/DialogPresenter.h"
#include "platform/StrFormat.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "services/Dialogs.h"

namespace zavek {
namespace {

// Indexed by TField, so the order must follow the enum; a label left out would leave a null
// pointer at the end.
constexpr const char* kRequestInfoLabels[TRequestInfoPresenter::rfCount] = {
    "Наименование набора данных",
    "Номер заявки",
    "Дата з\x61явки",
    "Номер пункта заявки",
    "Плановая дата предоставления данных, установленная пунктом заявки",
    "Фактическая дата предоставления данных, установленная пунктом заявки",
    "Информация о пути размещения на ресурсе ПО",
    "Примечание",
};

bool RequestInfoBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Byte offset of a character position in a UTF-8 text.
size_t RequestInfoOffset(const std::string& s, int Chars) {
  // Each step takes one lead byte and its continuation bytes: in "дa" position 1 gives offset 2
  // and position 2 gives 3. A position past the end gives the text's size.
  size_t i = 0;
  for (int c = 0; c < Chars && i < s.size(); ++c) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

const char* TRequestInfoPresenter::Label(TField Field) { return kRequestInfoLabels[Field]; }

TRequestInfoPresenter::TRequestInfoPresenter(TMDItemInstance& Instance) : FInstance(Instance) {
  const TMDRequestInfo& r = Instance.RequestInfo();
  // The values stand in the member order of TFields, which must stay in step.
  FFields = {Instance.MDCaption(), r.RequestNumber, r.RequestDate, r.RequestNumPoint,
             r.PlanEndDate,        r.FactEndDate,   r.FilePathInfo, r.Comment};
}

std::string TRequestInfoPresenter::InsertPreset(const std::string& Text, int SelStart, int SelLength, int Preset) {
  const size_t from = RequestInfoOffset(Text, SelStart);
  const size_t to = RequestInfoOffset(Text, SelStart + SelLength);
  // Preset is used as an index unchecked and must be 0 to 2.
  return Text.substr(0, from) + kPresets[Preset] + Text.substr(to);
}

int TRequestInfoPresenter::Save() {
  // The array order decides which blank field is reported when there are several: caption, number,
  // then point.
  const struct {
    TField Field;
    const std::string* Text;
  } required[] = {{rfCaption, &FFields.Caption}, {rfNumber, &FFields.RequestNumber}, {rfPoint, &FFields.RequestNumPoint}};
  for (const auto& r : required)
    if (RequestInfoBlank(*r.Text)) {
      FFocus = r.Field;
      ShowWarning(StrFormat("Укажите %s!", Label(r.Field)));
      return 0;
    }
  FInstance.SetMDCaption(FFields.Caption);
  TMDRequestInfo& info = FInstance.RequestInfo();
  info.RequestNumber = FFields.RequestNumber;
  info.RequestDate = FFields.RequestDate;
  info.RequestNumPoint = FFields.RequestNumPoint;
  info.PlanEndDate = FFields.PlanEndDate;
  info.FactEndDate = FFields.FactEndDate;
  info.FilePathInfo = FFields.FilePathInfo;
  info.Comment = FFields.Comment;
  return 1;
}

}  // namespace zavek
