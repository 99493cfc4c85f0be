#pragma once
// The external data-set designer without Qt ("Внешний набор данных"): one
// external data set's properties in a grouped property grid (the set's own
// property protocol by code), its fields and its indexes. The ordinary
// editor works on the set in place and puts the copy taken on opening back
// when the user leaves without saving; the pickers of the operation designer
// (ShowDatasetKODesigner, SelectDatasetKOField) change nothing and create
// nothing.
//
// A set without a description in the metadata gets one while it is edited;
// the description goes again unless the user kept the set (result 1).
//
//   TDesignerDatasetKOPresenter d(set, metadata, TKODesignerMode::Edit);
//   d.CommitProperty(51, "Счета");        // the caption follows
//   if (auto r = d.PressSave()) return *r;  // 1: kept, 7: nothing to keep
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/designer/DesignerDatasetBase.h"  // TPropertyEditStart
#include "ui/presenters/designer/DesignerDatasetBaseTables.h"
#include "ui/presenters/designer/DesignerLists.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class IFileChooser;
class IKeyboardLayout;
class TMDDataSetKO;
class TMDField;
class TMDItemIndex;
class TMDObj;
class TMDODatasetKO;
class TMDOMetadata;
class TMDProject;

enum class TKODesignerMode : uint8_t { Edit, Show, SelectField };

// What the operation designer asks of ShowDatasetKODesigner.
struct TDatasetKODesignerSettings {
  int MainPage = 0;    // 0 "Свойства", 1 "Поля", 2 the indexes
  int IndexPage = -1;  // 0 properties ... 3 variables, 4 rules; negative: all
  int IndexNum = -1;
  int IndexVar = 0;    // variables: 0 by expression, 1 by mask, 2 by directory
  TMDObj* Selected = nullptr;
  bool DisablePopUp = false;
  int SetButtonsVisible = -1;  // 1 "Выбрать" shown, 0 "Сохранить" shown
  bool ReadOnly = false;
};

// The property grid: seven group rows over thirty property rows.
class TDesignerKOPropertyRows final : public IViewRows {
 public:
  explicit TDesignerKOPropertyRows(TMDDataSetKO& DataSet) : FDataSet(DataSet) {}
  int ColumnCount() const override { return 3; }
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  // The caption cell of a property row hints at its CFG section.
  std::string Hint(TRowKey Row, int Column) const override;
  bool Bold(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  std::function<void(int Code, const std::string& Text)> OnCommit;
  std::function<void(int Code)> OnClick;
  // The button of the XSD row: the row's text afterwards.
  std::function<std::string()> OnXsdButton;

  // The row of a property code, the code of a row (0: a group row).
  static TRowKey CodeRow(int Code);
  static int CodeOf(TRowKey Row);
  // The group caption above the code, and the row's caption (the catalogue
  // title without its number) and section path.
  static std::string GroupOf(int Code);
  static std::string Descr(int Code);
  static std::string Section(int Code);
  static bool IsCheckCode(int Code);
  // Every property code in grid order.
  static std::vector<int> Codes();
  std::string ValueText(int Code) const;
  void Refresh() const;

 private:
  TMDDataSetKO& FDataSet;
};

// The fields, one row per field, in the bands of the CFG row ("1", "2",
// "3", "4-6", "7" ... "13"). Text cells take a confirmed text (the text
// editor's result); an empty value of one control character is kept as its
// code and shown again as that character.
class TDesignerKOFieldRows final : public TFlatViewRows {
 public:
  enum : int {
    kNumber, kId, kName, kType, kMask, kExternalFormat, kUnknown, kEmpty, kNotCovered, kSynonyms, kExpression,
    kColumnCount
  };
  explicit TDesignerKOFieldRows(TMDDataSetKO& DataSet) : FDataSet(DataSet) {}
  int FlatCount() const override;
  int ColumnCount() const override { return kColumnCount; }
  TViewColumn Column(int Column) const override;
  std::vector<TViewBand> Bands() const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  std::function<bool()> CanEdit;
  std::function<void()> OnEdit;
  // Text cells are read-only with a button that opens the pop-up text
  // editor with the cell's text; the confirmed text (none: cancelled or
  // written later through SetText) is written as a typed one would be.
  std::function<std::optional<std::string>(int Row, int Column, const std::string& Current)> OnPopUp;
  void Refresh() const {
    NotifyBeginReset();
    NotifyEndReset();
  }

 private:
  TMDDataSetKO& FDataSet;
};

// The external designer's index page: the loaded designer's lists with
// code columns typed as numbers (0 is "Пусто", -1), every text through the
// pop-up editor, the rule codes shown only, new indexes "INDEX_001".
TDesignerIndexPageMaps DatasetKOIndexPageMaps();

class TDesignerDatasetKOPresenter {
 public:
  static constexpr const char* kCaption = "Внешний набор данных";
  static constexpr const char* kXsdTitle = "Имя XSD файла, используемого для контроля документов в формате XML";
  static constexpr const char* kXsdFilter = "XSD документ (*.xsd)";
  static constexpr int kCodeId = 50, kCodeName = 51, kCodeXsd = 28;
  // A full path this long or longer is refused by the XSD picker.
  static constexpr size_t kXsdPathLimit = 259;

  TDesignerDatasetKOPresenter(TMDDataSetKO& DataSet, TMDOMetadata* Metadata, TKODesignerMode Mode,
                              IFileChooser* Files = nullptr, std::string XsdFolder = {});
  ~TDesignerDatasetKOPresenter();
  TDesignerDatasetKOPresenter(const TDesignerDatasetKOPresenter&) = delete;
  TDesignerDatasetKOPresenter& operator=(const TDesignerDatasetKOPresenter&) = delete;

  // "Внешний набор данных" or "Внешний набор данных: <description>".
  std::string Caption() const;
  TKODesignerMode Mode() const { return FMode; }
  bool ReadOnly() const { return FReadOnly; }
  TMDDataSetKO& DataSet() const { return FDataSet; }
  // The description the set is linked to; nullptr for a picker of a set
  // without one.
  TMDODatasetKO* Description() const { return FDescription; }
  void ApplySettings(const TDatasetKODesignerSettings& Settings);
  const TDatasetKODesignerSettings& Settings() const { return FSettings; }
  // Whether a list of the index pages offers its pop-up menu: a picker of
  // key elements (DisablePopUp) takes the menu away from the list it picks
  // from, so that choosing an element adds, deletes or moves nothing.
  bool OffersListMenu(const TDesignerList& List);

  // ---- Keyboard: the identifier cells type in US English; the hook is
  // asked which layout types (not owned; nullptr: none is switched or
  // asked).
  void SetKeyboard(IKeyboardLayout* Keyboard) { FKeyboard = Keyboard; }
  // The chooser of the XSD row's button and the folder it starts in; a
  // presenter made with its own keeps them.
  void SetFiles(IFileChooser* Files, std::string XsdFolder) {
    if (FFiles) return;
    FFiles = Files;
    FXsdFolder = std::move(XsdFolder);
  }
  // English where nothing can tell.
  uint32_t KeyboardLanguage() const;
  // The focus reached a property row or a column of the field list: US
  // English on the identifier, the saved layout elsewhere.
  void PropertyFocused(int Code);
  void FieldColumnFocused(int Column);
  // A cell of the index page is edited: US English for the index's
  // identifier row, the rule column of the key expressions and the rules'
  // identifiers, Russian for every other cell of those three.
  void IndexCellFocused(bool Identifier);

  // ---- Tab: the import button, "Сохранить", "Отмена", then the property
  // rows one by one, from the last row back to the import button; a hidden
  // or disabled button is passed over.
  enum TKOTabStop : uint8_t { tsImport, tsSave, tsCancel, tsGrid };
  struct TKOTabPosition {
    TKOTabStop Stop = tsGrid;
    int Code = 0;  // the property row of tsGrid
    bool operator==(const TKOTabPosition&) const = default;
  };
  // A control session describes no data set from a sample file.
  bool ImportEnabled() const { return !FReadOnly && FMode == TKODesignerMode::Edit && FSessionLevel != stLvlKO; }
  bool SaveVisible() const { return FSettings.SetButtonsVisible != 1 && FMode != TKODesignerMode::SelectField; }
  TKOTabPosition NextTab(TKOTabPosition At) const;

  // ---- Properties
  TDesignerKOPropertyRows& Properties() { return FPropertyRows; }
  std::optional<std::string> BeginPropertyEdit(int Code, TPropertyEditStart How, const std::string& Typed = {},
                                               uint32_t KeyboardLanguage = 1033) const;
  // A text with anything but digits in a digits-only row is not taken.
  void CommitProperty(int Code, const std::string& Text);
  // The rows that hold a count (codes 17 and 171) take decimal digits only:
  // inside their editor every other key, Backspace included, is refused.
  static bool IsDigitsCode(int Code) { return Code == 17 || Code == 171; }
  static bool RefusesKey(int Code, const std::string& Typed, bool Backspace);
  // A click on a value cell, or Space on a check row, toggles a check.
  void ClickProperty(int Code);
  bool SpaceOnProperty(int Code);
  // The XSD picker of code 28: false when nothing was taken.
  bool PickXsdFiles();
  // "Создать описание НД по файлу": the structure dialog on the set; the
  // pages are shown again when it reports success.
  bool ImportFromFile(const std::function<bool(TMDDataSetKO&)>& ShowStructure);

  // ---- Fields and indexes
  TDesignerKOFieldRows& Fields() { return FFieldRows; }
  // The index page over the shared lists: the indexes, and the key
  // expressions, constants, variables and rules of the focused one.
  TDesignerIndexesPage& IndexPage() { return FIndexPage; }
  TDesignerList& Indexes() { return FIndexPage.Indexes(); }
  TMDField& AddField();
  // The type cell of a field: the frame reads the field; EndTypeEdit writes
  // what the frame accepted, and counts it as an edit when it changed the
  // field.
  TDataTypeFrame& TypeFrame() { return FTypeFrame; }
  void BeginTypeEdit(int Field);
  // The application's session level, which limits what the type frame may
  // change (the external designer of a control session by default).
  void SetSessionLevel(enumSessionType Level) { FSessionLevel = Level; }
  bool EndTypeEdit();
  // Asks once for the selected fields; true when they went.
  bool DeleteFields(std::vector<int> Positions);
  bool MoveField(int Position, int Delta);
  // A field dragged onto another goes before it; onto itself it stays.
  bool DropField(int From, int Target);
  // "INDEX_001", then the next free name; focused with its pages shown.
  TMDItemIndex& AddIndex();
  int FocusedIndex() const;
  // The sub-page lists follow the focused index.
  void SetFocusedIndex(int Index);
  // The variable list of a kind: 0 by expression, 1 by mask, 2 by directory.
  TDesignerList& Variables(int Kind);
  // The variables the list of a kind shows, in its order.
  std::vector<TMDObj*> IndexVariables(int Kind);
  // The focused row of the variable list the settings name (IndexVar).
  int FocusedVariable();
  void SetFocusedVariable(int Row);
  int FocusedField() const { return FFocusedField; }
  void SetFocusedField(int Row) { FFocusedField = Row; }

  // ---- Closing: the window's result, or none while it stays open.
  int FocusedProperty() const { return FFocusedProperty; }
  bool CheckDSParam();
  std::optional<int> PressSave();
  std::optional<int> PressCancel();
  std::optional<int> PressClose();
  // "Выбрать": the focused object of the shown list.
  std::optional<int> PressSelect();
  // A double click in the field list of a picker.
  std::optional<int> DoubleClickField(int Row);
  TMDObj* Selected() const { return FSelected; }

 private:
  std::optional<int> CloseWith(int Result);
  void SaveDSParam();
  void Restore();
  void Edited() { ++FEdits; }
  void RestoreLayout();

  TMDDataSetKO& FDataSet;
  TMDOMetadata* FMetadata;
  TKODesignerMode FMode;
  bool FReadOnly;
  IFileChooser* FFiles;
  std::string FXsdFolder;
  TMDODatasetKO* FDescription = nullptr;
  bool FAddedDescription = false;
  std::unique_ptr<TMDDataSetKO> FCopy;
  TDatasetKODesignerSettings FSettings;
  int FEdits = 0;
  int FFocusedProperty = 0;
  int FFocusedField = -1;
  TMDObj* FSelected = nullptr;
  bool FClosed = false;
  IKeyboardLayout* FKeyboard = nullptr;
  uint32_t FSavedLanguage = 0;
  TDesignerKOPropertyRows FPropertyRows;
  TDesignerKOFieldRows FFieldRows;
  TDesignerIndexesPage FIndexPage;
  TDataTypeFrame FTypeFrame;
  int FTypeField = -1;
  enumSessionType FSessionLevel = stLvlKO;
};

// The entries the metadata editor and the operation designer call, over a
// hook that runs the window for a presenter and gives its result.
using TDatasetKOWindowRunner = std::function<int(TDesignerDatasetKOPresenter&)>;
int EditDatasetKO(TMDDataSetKO& DataSet, bool ShowFieldsTab, TMDOMetadata* Metadata,
                  const TDatasetKOWindowRunner& Run);
// A new set "NEW" with its description, appended to the project on 1 only.
int CreateNewDatasetKO(TMDProject& Project, const TDatasetKOWindowRunner& Run);
int ShowDatasetKODesigner(TMDDataSetKO& DataSet, TDatasetKODesignerSettings& Settings, TMDOMetadata* Metadata,
                          const TDatasetKOWindowRunner& Run);
int SelectDatasetKOField(TMDDataSetKO& DataSet, TMDObj*& Chosen, TMDOMetadata* Metadata,
                         const TDatasetKOWindowRunner& Run);

}  // namespace zavek
