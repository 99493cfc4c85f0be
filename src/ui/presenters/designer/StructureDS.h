#pragma once
// "Описание структуры данных": the fields and the text format of an external
// data set taken from a sample file. The dialog works on a copy of the set;
// the set changes only when the user confirms the import.
//
// The field list is built from the sample's structure (ProbeSampleStructure):
// on opening, after another file is chosen and after "Обновить". A sample
// that shows no structure never replaces the fields: the user is told why
// and the list stays as it was.
//
//   TStructureDSPresenter d(dataSet, path, &files);
//   if (d.Open()) { ...; d.PressOk(); }   // "Импортировать полученные параметры набора данных?"
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headers/SampleProbe.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class IFileChooser;
class TMDDataSetKO;
class TMDField;
class TStructureDSPresenter;

// The rows of "Список полей:": "№", "Идентификатор", "Тип данных",
// "Комментарий".
class TStructureDSFieldRows final : public TFlatViewRows {
 public:
  static constexpr int kColumnNumber = 0, kColumnId = 1, kColumnType = 2, kColumnComment = 3;
  explicit TStructureDSFieldRows(TStructureDSPresenter& Dialog) : FDialog(Dialog) {}
  int ColumnCount() const override { return 4; }
  TViewColumn Column(int Column) const override;
  std::vector<TViewBand> Bands() const override { return {{"Список полей:", 0, 3}}; }
  int FlatCount() const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  void Refilled() const {
    NotifyBeginReset();
    NotifyEndReset();
  }

 private:
  TStructureDSPresenter& FDialog;
};

// The grid "Формат TXT файла" as the user types it (UTF-8; delimiters as the
// characters themselves).
struct TStructureDSFormat {
  int PageCode = 0;  // 0 "windows-1251", 1 "DOS-866", 2 "UTF-16LE"
  std::string DelimRecords;
  int HeaderRows = 0;  // 0 to 100
  bool RegExParser = false;  // "по описанию структуры"
  std::string DelimFields;
  std::string FormatDef;
};

class TStructureDSPresenter {
 public:
  static constexpr const char* kCaption = "Описание структуры данных";
  static constexpr const char* kOpenTitle = "Открыть файл..";
  static constexpr const char* kOpenFilter =
      "Все файлы (*.*)|*.*|TXT файлы (*.txt)|*.TXT|DBF файлы (*.dbf)|*.dbf|XML файлы (*.xml)|*.xml";
  static constexpr const char* kImportQuestion = "Импортировать полученные параметры набора данных?";
  static constexpr const char* kCodePages[] = {"windows-1251", "DOS-866", "UTF-16LE"};
  static constexpr const char* kDelimiterItems[] = {"\\r\\n", "\\t", ";", "\\", "\\r", "\\n"};
  static constexpr const char* kIdentifierPattern = "[A-Z,a-z,_][A-Z,a-z,0-9,_]+";

  TStructureDSPresenter(TMDDataSetKO& DataSet, std::string Path, IFileChooser* Files);
  ~TStructureDSPresenter();

  // Asks for a file when there is no path; false (nothing shown) when none
  // is chosen or the file does not exist. Otherwise the list is built.
  bool Open();
  const std::string& CurrFile() const { return FCurrFile; }
  // The button of the path: another file, the list built from it.
  bool ChooseFile();

  TStructureDSFieldRows& FieldRows() { return FRows; }
  TMDDataSetKO& Copy() { return *FCopy; }
  TMDField* FieldAt(int Row) const;
  // An identifier of the pattern, letters upper-cased; false refuses it.
  bool SetFieldId(int Row, const std::string& Id);
  void SetFieldComment(int Row, const std::string& Comment);
  // "Удалить": the fields of the rows.
  void DeleteFields(std::vector<int> Rows);

  TStructureDSFormat& Format() { return FFormat; }
  // Any edit of the grid enables "Обновить".
  void FormatEdited() { FUpdateEnabled = true; }
  bool UpdateEnabled() const { return FUpdateEnabled; }
  // "Обновить": the format into the copy's file settings (delimiters
  // escaped), then the list built again.
  void PressUpdate();

  // The lines the preview shows: the head of the sample (UTF-8).
  const std::vector<std::string>& Preview() const { return FPreview; }
  const TSampleProbe& LastProbe() const { return FProbe; }

  // "Ok" or the close box: the import question; 1 (and the set takes the
  // copy) on "Да", 2 on "Нет", none (the dialog stays) on "Отмена".
  std::optional<int> PressOk();
  // "Отмена": no question, no change.
  int PressCancel() { return 3; }

 private:
  void BuildFields();
  void FormatFromSettings();
  TSampleProbeSettings ProbeSettings() const;

  TMDDataSetKO& FDataSet;
  std::unique_ptr<TMDDataSetKO> FCopy;
  std::string FCurrFile;
  IFileChooser* FFiles;
  TStructureDSFormat FFormat;
  bool FUpdateEnabled = false;
  TSampleProbe FProbe;
  std::vector<std::string> FPreview;
  TStructureDSFieldRows FRows{*this};
};

}  // namespace zavek
