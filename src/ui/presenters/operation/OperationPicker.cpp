/*
 * Fills the caption, the columns and the rows of a choice list once, in the constructor, from an
 * operation or from one of its data sets. Each row holds the cells to show and, apart from them,
 * the text it yields. Select copies that text into FText, where the caller reads it through
 * Text().
 */
#include "ui/presenters/operation/OperationPicker.h"

#include "project/DSLink.h"
#include "project/DataSetKO.h"

namespace zavek {

TOperationPicker::TOperationPicker(const TMDDSLink& Op, const TMDDataSetKO* DataSet, TPickerMode Mode, std::string Text)
    : FCaption("Список ВНД в операции"), FText(std::move(Text)) {
  FColumns = {"№", "Идентификатор ВНД", "Описание ВНД"};
  if (DataSet) {
    FCaption = "Индексы ВНД " + DataSet->MDCaption();
    FColumns = {"№", "Идентификатор индекса", "Описание индекса"};
  }
  switch (Mode) {
    case TPickerMode::pmDataSetsOrIndexes:
      if (DataSet) {
        for (int i = 0; i < DataSet->CollectIndexes().Count(); ++i)
          if (const TMDItemIndex* x = DataSet->CollectIndexes().GetItemIndex(i))
            FRows.push_back({{std::to_string(i + 1), x->MDName(), x->MDCaption()}, x->MDName()});
      } else {
        // The number is the place in the operation's whole list, from 0, so sets of another type
        // leave gaps: external sets at places 1 and 3 show "1" and "3".
        for (int i = 0; i < Op.CountDS(); ++i)
          if (const auto* KO = dynamic_cast<const TMDDataSetKO*>(Op.GetDS(i)))
            FRows.push_back({{std::to_string(i), KO->MDName(), KO->MDCaption()}, KO->MDName()});
      }
      break;
    case TPickerMode::pmFields:
      FColumns = {"№", "Идентификатор поля", "Описание поля"};
      if (DataSet) {
        FCaption = "Список полей " + DataSet->MDName() + " - " + DataSet->MDCaption();
        for (int i = 0; i < DataSet->CountField(); ++i)
          if (const TMDField* f = DataSet->GetField(i))
            FRows.push_back({{std::to_string(i + 1), f->MDName(), f->MDCaption()}, f->MDName()});
      }
      break;
    case TPickerMode::pmFieldLinks:
      FCaption = "Поля в операции";
      FColumns = {"№ связи в операции", "Идентификатор поля ЗНД", "Наименование поля ЗНД", "Идентификатор ВНД",
                  "Описание ВНД"};
      FRows.push_back({{"0", "", "", "", ""}, "0"});
      for (int k = 0; k < Op.CountFieldLink(); ++k) {
        const TMDFieldLink* L = Op.GetFieldLink(k);
        const TMDField* Left = L ? L->LeftSide().Field() : nullptr;
        // A link without a left field gets no row, yet k still counts it. If the second of three
        // links lacks one, the results are "0", "1" and "3", so each nonzero number less one is
        // still an index for GetFieldLink.
        if (!Left) continue;
        const TMDField* Right = L->RightSide().Field();
        FRows.push_back({{std::to_string(k + 1), Left->MDName(), Left->MDCaption(), Right ? Right->MDName() : "",
                          Right ? Right->MDCaption() : ""},
                         std::to_string(k + 1)});
      }
      break;
  }
}

// A row out of range empties the text passed in, and the answer is still 1.
int TOperationPicker::Select(int Row) {
  FText = Row >= 0 && Row < static_cast<int>(FRows.size()) ? FRows[static_cast<size_t>(Row)].Result : std::string();
  return 1;
}

}  // namespace zavek
