#pragma once
// The choice of the sections a new data set starts with ("Создание датасета
// ЗНД"): a check list of eight sections, "Fields" ticked, each standing for
// the command that adds that section to the data set.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "metadata/model/MDODataset.h"

namespace zavek {

struct TDatasetSection {
  const char* Caption;
  uint8_t Code;  // the data set's command that adds the section
};
// The items in the order the list shows them, with their codes.
const std::array<TDatasetSection, 8>& DatasetSections();

class TSelectSectionPresenter {
 public:
  static constexpr const char* kCaption = "Создание датасета ЗНД";
  static constexpr const char* kLabel = "Добавить в датасет следующие секции:";
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";

  TSelectSectionPresenter();
  bool Ticked(int Item) const { return FTicked[static_cast<size_t>(Item)]; }
  void SetTicked(int Item, bool Ticked) { FTicked[static_cast<size_t>(Item)] = Ticked; }
  // One byte per item in order: its code when ticked, else 0.
  std::vector<uint8_t> Sections() const;

 private:
  std::array<bool, 8> FTicked{};
};

// The dialog as the data-set model asks it: the window program shows the
// presenter modally and tells whether it was closed with "OK".
class TFormSelectSection final : public IDatasetSectionsDialog {
 public:
  using TShowModal = std::function<bool(TSelectSectionPresenter&)>;
  explicit TFormSelectSection(TShowModal Show) : FShow(std::move(Show)) {}
  bool SelectDatasetSections(std::vector<uint8_t>& sections) override;

 private:
  TShowModal FShow;
};

}  // namespace zavek
