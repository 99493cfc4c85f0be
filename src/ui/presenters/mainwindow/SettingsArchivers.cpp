/*
 * Holds the list of archivers in memory from the constructor, which reads it from an XML file,
 * until Close, which writes it back. One table ties a column number to its title, its width and a
 * string field of the item, so showing and editing a cell go through the same entry. Edits reach
 * the items at once and set FChanged, which decides in Close whether a list that could not be read
 * may be written over. Insertions and removals are enclosed in begin and end notifications, so an
 * attached view can follow the row count.
 */
#include "ui/presenters/mainwindow/SettingsArchivers.h"

#include <exception>

#include "integrity/ArchRun.h"
#include "platform/DialogPresenter.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

// Field is a pointer to member, so one row serves both for reading and for writing the cell of an
// item.
struct TArchiverColumn {
  const char* Title;
  int Width;
  std::string TItemArchSettings::*Field;
};

// The rows must stand in the order of TColumn, whose values index the table: acToArch is 2 and
// finds ArchRunCMDtoRAR. A column added to the enum without a row here would get a null Title and
// a null Field.
constexpr TArchiverColumn kArchiverColumns[TArchiversListPresenter::acCount] = {
    {"Описание", 194, &TItemArchSettings::Description},
    {"Путь", 201, &TItemArchSettings::FileNameArch},
    {"Параметры архивирования", 193, &TItemArchSettings::ArchRunCMDtoRAR},
    {"Параметры разархивирования", 193, &TItemArchSettings::ArchRunCMDfromRAR},
};

bool ArchiverColumnValid(int Column) { return Column >= 0 && Column < TArchiversListPresenter::acCount; }

}  // namespace

TArchiversListPresenter::TArchiversListPresenter(std::string FileName)
    : FFileName(std::move(FileName)), FList(std::make_unique<TArchSettings>()) {
  RegisterArchSettingsClasses();
  try {
    LoadObjectFromXml(FFileName, *FList, true);
  } catch (const std::exception& e) {
    // A damaged list is told, and kept on disk until the user makes a new one.
    FList = std::make_unique<TArchSettings>();
    // Stays set for the life of the presenter; from here on only a change by the user lets Close
    // write the file.
    FReadFailed = true;
    ShowError(e.what());
  }
}

TArchiversListPresenter::~TArchiversListPresenter() = default;

TViewColumn TArchiversListPresenter::Column(int Column) const {
  if (!ArchiverColumnValid(Column)) return {};
  return {kArchiverColumns[Column].Title, caLeft, kArchiverColumns[Column].Width};
}

int TArchiversListPresenter::FlatCount() const { return FList->Count(); }

TItemArchSettings* TArchiversListPresenter::Item(int Index) const {
  // An index outside the list, such as the -1 of a cancel, gives null, and the callers rely on
  // that instead of checking the range themselves.
  return Index >= 0 && Index < FList->Count() ? FList->GetItemArchSettings(Index) : nullptr;
}

std::string TArchiversListPresenter::Text(TRowKey Row, int Column) const {
  const TItemArchSettings* item = Item(IndexOfKey(Row));
  return item && ArchiverColumnValid(Column) ? item->*kArchiverColumns[Column].Field : std::string();
}

std::optional<TEditControlDescr> TArchiversListPresenter::Editor(TRowKey Row, int Column) const {
  if (!Item(IndexOfKey(Row)) || !ArchiverColumnValid(Column)) return std::nullopt;
  TEditControlDescr edit;
  edit.Kind = TEditControlDescr::ecEdit;
  edit.Visible = true;
  edit.Text = Text(Row, Column);
  return edit;
}

bool TArchiversListPresenter::SetText(TRowKey Row, int Column, const std::string& Text) {
  TItemArchSettings* item = Item(IndexOfKey(Row));
  if (!item || !ArchiverColumnValid(Column)) return false;
  item->*kArchiverColumns[Column].Field = Text;
  FChanged = true;
  NotifyChanged(Row, Column, Column);
  return true;
}

int TArchiversListPresenter::Add() {
  // Taken before the insertion, so it is the place of the new row: with three rows (0 to 2) the
  // new one is 3.
  const int index = FList->Count();
  NotifyBeginInsert(kRootRow, index, 1);
  FList->AddItemArchSettings();
  NotifyEndInsert();
  FChanged = true;
  return index;
}

bool TArchiversListPresenter::Delete(int Index) {
  TItemArchSettings* item = Item(Index);
  // The item is looked up first, so a bad index returns without asking the user.
  if (!item || !AskConfirmation("Удалить выделенный элемент справочника?")) return false;
  NotifyBeginRemove(kRootRow, Index, 1);
  item->DeleteSelf();
  NotifyEndRemove();
  FChanged = true;
  return true;
}

std::optional<TArchiversListPresenter::TChoice> TArchiversListPresenter::Close(int Index) {
  if (!FReadFailed || FChanged) {
    try {
      SaveObjectToXml(FFileName, *FList);
    } catch (const std::exception& e) {
      // Logged by the save; the choice still counts.
      ShowError(e.what(), false);
    }
  }
  const TItemArchSettings* item = Item(Index);
  if (!item) return std::nullopt;
  // The texts are copied out, so the choice stays usable after the list is destroyed.
  return TChoice{item->FileNameArch, item->ArchRunCMDtoRAR, item->ArchRunCMDfromRAR};
}

}  // namespace zavek
