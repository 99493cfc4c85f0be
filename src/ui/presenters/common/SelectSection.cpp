/*
 * Offers eight fixed sections for ticking and turns the ticks into command codes, which
 * SelectDatasetSections passes on only after the dialog was accepted.
 */
#include "ui/presenters/common/SelectSection.h"

namespace zavek {

const std::array<TDatasetSection, 8>& DatasetSections() {
  // The captions as the administrators know them, misspellings included.
  static constexpr std::array<TDatasetSection, 8> kSections = {{
      {"Constants", 11},
      {"Vars", 2},
      {"Rules", 3},
      {"Fields", 4},
      {"Erros", 5},
      {"Instancrs", 6},
      {"Indexes", 7},
      {"Tables", 8},
  }};
  return kSections;
}

TSelectSectionPresenter::TSelectSectionPresenter() {
  for (size_t i = 0; i < DatasetSections().size(); ++i) FTicked[i] = DatasetSections()[i].Code == 4;
}

std::vector<uint8_t> TSelectSectionPresenter::Sections() const {
  std::vector<uint8_t> codes;
  // Unticked items keep their place as 0, so the initial state gives {0, 0, 0, 4, 0, 0, 0, 0}.
  for (size_t i = 0; i < DatasetSections().size(); ++i) codes.push_back(FTicked[i] ? DatasetSections()[i].Code : 0);
  return codes;
}

bool TFormSelectSection::SelectDatasetSections(std::vector<uint8_t>& sections) {
  TSelectSectionPresenter presenter;
  // Without a show function the answer is the same as a cancel, and the caller's vector stays
  // unchanged.
  if (!FShow || !FShow(presenter)) return false;
  sections = presenter.Sections();
  return true;
}

}  // namespace zavek
