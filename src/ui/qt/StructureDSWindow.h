#pragma once
// "Описание структуры данных" over its presenter: the sample's path with its
// button, the field list ("Структура данных") and the text format grid with
// "Обновить" ("Формат TXT файла") on the left, the sample's head
// ("Содержимое файла", "Предварительный просмотр") on the right, "Ok" and
// "Отмена" below.
//
// Object names: "TwStructureDS", "eFilePath", "bFilePath", "cxTreeEditDS",
// "cxDSParamEditorPageCode", "cxDSParamDelimRecords",
// "cxDSParamTXTHeaderRowCount", "cxDSParamTypeParser" (two radio buttons),
// "cxDSParamDelimFields", "cxDSParamPersingMetaformat", "cxButtonAutoUpdate",
// "cxTreeListPreview", "bOk", "bCancel".
#include <memory>
#include <optional>

#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeView;

namespace zavek {

class TMDDataSetKO;
class TRowsModel;
class TStructureDSPresenter;

class TStructureDSWindow final : public QDialog {
 public:
  explicit TStructureDSWindow(TStructureDSPresenter& Presenter, QWidget* Parent = nullptr);
  ~TStructureDSWindow() override;
  void ShowValues();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  // The pages: the field tree, the TXT format and the file's preview.
  QTreeView* BuildFieldTree(QTabWidget* Pages);
  QWidget* BuildFormatPage(QTabWidget* Pages);
  QWidget* BuildPreviewPage(QTabWidget* Pages);
  void ReadFormat();
  void Finish(std::optional<int> Result);

  TStructureDSPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FFields;
  QLineEdit* FPath = nullptr;
  QTreeView* FTree = nullptr;
  QComboBox *FPageCode = nullptr, *FDelimRecords = nullptr, *FDelimFields = nullptr;
  QSpinBox* FHeaderRows = nullptr;
  QRadioButton *FByDelimiter = nullptr, *FByFormat = nullptr;
  QPlainTextEdit* FFormatDef = nullptr;
  QPushButton* FUpdate = nullptr;
  QListWidget* FPreview = nullptr;
  bool FClosing = false;
  bool FFilling = false;
};

// Opens the dialog on the data set; true when the user imported the result
// (the set then holds it).
bool ShowStructureDS(TMDDataSetKO& DataSet, const std::string& Path, QWidget* Owner = nullptr);

}  // namespace zavek
