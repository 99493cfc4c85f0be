/*
 * Runs the output settings on a working copy of the data sets' directions and shows it as a
 * three-level tree: data set, one heading, options. Open fixes the mode, tests the database and
 * then fills the copy, each step using the result of the one before. Clicks and undo change the
 * copy alone; Ok, or a restore the user confirms, writes it to the metadata and from there to the
 * project. In ОЛМ two switches per data set stand beside the direction, and Ok turns them back
 * into one direction. The view methods work out rows from the key itself, with no stored nodes.
 */
#include "ui/presenters/run/OutDirect.h"

#include "platform/DialogPresenter.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Row keys: data-set row r is (r + 1) << 4, its "Направление вывода" child
// adds 1, its options add 2 + the option's place.
constexpr TRowKey OutDirectKey(int Row, int Part) { return (static_cast<TRowKey>(Row) + 1) << 4 | Part; }
// Row 2 with part 3 is packed as 3 << 4 | 3 = 51; 51 >> 4 is 3, less 1 gives row 2 again. The + 1
// in the key keeps row 0 at 16 and up, so a key below 16 decodes to row -1 and fails the range
// checks.
int OutDirectRowOf(TRowKey Key) { return static_cast<int>(Key >> 4) - 1; }
// Four bits hold parts 0 to 15; the longest option list has five entries, so the highest part in
// use is 6.
int OutDirectPartOf(TRowKey Key) { return static_cast<int>(Key & 15); }

constexpr TRgb kOutDirectGrey = 0x808080;

}  // namespace

const char* OutDirectCode(enumOutDirect Direction) {
  switch (Direction) {
    case odrFile: return "FILE";
    case odrDB: return "DB";
    case odrAll: return "ALL";
    case odrTable: return "TABLE";
    case odrFileDB: return "FILEDB";
    case odrDBAll: return "DBALL";
    case odrDBStandAlone: return "DBSTANDALONE";
    default: return "";
  }
}

// The ids are listed one per line under the question. No dialog opens when the list is empty, and
// -1 keeps that case apart from a cancelled question.
int ConfirmFileOutDirectForOLM(const std::vector<TOutDirectDataSet>& DataSets) {
  std::string list;
  for (const TOutDirectDataSet& d : DataSets)
    if (d.Direction == odrFile) list += "\r\n" + d.Id;
  if (list.empty()) return -1;
  const std::string text = StrFormat(
      "В загруженном конфигурационном файле в наборах данных: %s\r\nзначение параметра направление вывода "
      "установлено \"FILE\". Если это сделано намеренно, то для выполнения логического контроля с этим значением "
      "нажмите \"Ок\", в этом случае логический контроль будет выполнен немедленно и выходные файлы по этим "
      "наборам не будут соответствовать формату файлов для загрузки в БД режима ОЛМ. Для остальных наборов данных "
      "направление вывода будет принято также из конфигурационного файла.\r\n Для получения выходных файлов "
      "соответствующих формату загрузки в БД режима ОЛМ - нажмите \"Отмена\" и выберите в настройках направления "
      "вывода значение \"Файл\".",
      list.c_str());
  const int answer =
      ShowTaskMessage("Предупреждение", text, tmkWarning, tbOk | tbCancel,
                      "В загруженном конфигурационном файле обнаружено значение направления вывода не "
                      "соответствующее режиму ОЛМ.");
  // Every answer other than OK counts as 2, so the run starts on an explicit OK alone.
  return answer == mrOk ? 1 : 2;
}

TOutDirectPresenter::TOutDirectPresenter(IOutDirectModel& Model) : FModel(Model) {}

// The mode must be read first, because WithoutDatabase depends on it, and the status must come
// before InitWorking, which reads FConnected to set the database switches.
void TOutDirectPresenter::Open() {
  FModel.Log("Начало работы окна настроек вывода данных");
  FMode = FModel.Mode();
  UpdateStatus();
  InitWorking();
  FUndo.clear();
}

// The description is checked from cheap to costly: named, present, writable, and then the
// connection itself. The file checks run on each call, the connection test once: FIsCheck holds it
// back until Reconnect clears the flag. Without that, every click would open a test connection,
// since Click and Undo both end in UpdateStatus.
void TOutDirectPresenter::CheckDB() {
  const std::string description = FModel.DBDescription();
  if (description.empty()) {
    FState = dbNone;
  } else if (!FModel.DescriptionExists()) {
    FState = dbMissing;
    FConnected = false;
  } else if (!FModel.DescriptionWritable()) {
    FState = dbBusy;
  } else if (!FIsCheck) {
    bool ok = false;
    try {
      ok = FModel.TryConnect();
    } catch (...) {
      // Whatever failed on the way, the user sees one state: not connected.
      ok = false;
    }
    FState = ok ? dbConnected : dbFailed;
    FConnected = ok;
    // The result goes to the model as well, a failure included, because InitWorking and
    // RestoreFromCfg ask the model for the connection while the options follow FConnected.
    FModel.SetConnected(ok);
    FIsCheck = true;
  }
}

void TOutDirectPresenter::UpdateStatus() {
  CheckDB();
  const std::string file = ExtractFileName(FModel.DBDescription());
  switch (FState) {
    case dbNone: FStatus = "CFG-файл не предназначен для работы с БД"; break;
    case dbMissing: FStatus = StrFormat("Файл %s с настройками БД отсутствует", file.c_str()); break;
    case dbFailed: FStatus = StrFormat("Не удалось подключиться к БД используя %s", file.c_str()); break;
    case dbConnected: {
      std::string name = FModel.DBName();
      // Only the ASCII letters are raised; other bytes, such as those of a multibyte character,
      // pass through unchanged.
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      FStatus = StrFormat("БД \"%s\" подключена", name.c_str());
      break;
    }
    case dbBusy: FStatus = StrFormat("Файл %s с настройками БД занят", file.c_str()); break;
  }
}

// The other directions, and the other modes, come back unchanged. Example: in ОЛМ without a
// connection DBALL becomes FILEDB, while FILE stays FILE and is left to the question in
// RestoreFromCfg.
enumOutDirect TOutDirectPresenter::WithoutDatabase(const std::string& Id, enumOutDirect Direction, bool Connected) {
  // In ОЛМ a data set cannot write to a database nobody is connected to: it
  // writes its file for the database instead.
  if (FMode != apmZAVEKOLM || Connected ||
      (Direction != odrDB && Direction != odrDBAll && Direction != odrDBStandAlone))
    return Direction;
  FModel.Log(StrFormat("Для набора данных \"%s\" было автоматически изменено направление вывода с \"%s\" на \"%s\"",
                       Id.c_str(), OutDirectCode(Direction), "FILEDB"));
  return odrFileDB;
}

void TOutDirectPresenter::InitWorking() {
  NotifyBeginReset();
  FDataSets = FModel.DataSets();
  FWorking.resize(FDataSets.size(), odrFile);
  FShown.clear();
  const bool connected = FModel.Connected();
  for (size_t i = 0; i < FDataSets.size(); ++i) {
    const TOutDirectDataSet& d = FDataSets[i];
    // A virtual data set keeps its entry in the per-set vectors but gets no row, so those vectors
    // stay indexed by metadata position. With data sets A, a virtual one and B, FShown is {0, 2},
    // and row 1 leads to position 2.
    if (d.Virtual) continue;
    FShown.push_back(static_cast<int>(i));
    FWorking[i] = WithoutDatabase(d.Id, d.Direction, connected);
  }
  FBase = FWorking;
  FFile.assign(FDataSets.size(), false);
  FDb.assign(FDataSets.size(), false);
  FTouched.assign(FDataSets.size(), false);
  // The ОЛМ switches are derived from the direction: FILEDB ticks the file, DB the database, DBALL
  // both. FILE and TABLE tick neither, which is why Ok must leave untouched data sets alone.
  for (size_t i = 0; i < FDataSets.size(); ++i) {
    FFile[i] = FWorking[i] == odrFileDB || FWorking[i] == odrDBAll;
    FDb[i] = FConnected && (FWorking[i] == odrDB || FWorking[i] == odrDBAll);
  }
  NotifyEndReset();
}

// The position in this list is the option's identity: the row keys, OptionEnabled and
// OptionChecked all count by it, so a change of order has to be made in OptionEnabled too.
std::vector<TOutDirectPresenter::TOption> TOutDirectPresenter::OptionsOf() const {
  if (FMode == apmZAVEKTORV)
    return {{"FILE", odrFile}, {"TABLE", odrTable}, {"FILEDB", odrFileDB}, {"DB", odrDB}, {"DBALL", odrDBAll}};
  if (FMode == apmZAVEKOLM) return {{"Файл", odrFileDB}, {"СУБД", odrDBAll}};
  return {};
}

// In ТОРВ the first three options (FILE, TABLE, FILEDB) work without a database and the last two
// need one; in ОЛМ only the second needs one.
bool TOutDirectPresenter::OptionEnabled(int Option) const {
  if (FMode == apmZAVEKTORV) return Option < 3 || FConnected;
  if (FMode == apmZAVEKOLM) return Option == 0 || FConnected;
  return false;
}

// ТОРВ compares with the one working direction, so at most one option is checked. In ОЛМ the two
// switches are independent and both may be on.
bool TOutDirectPresenter::OptionChecked(int Row, int Option) const {
  const size_t i = static_cast<size_t>(Shown(Row));
  if (FMode == apmZAVEKTORV) return FWorking[i] == OptionsOf()[static_cast<size_t>(Option)].Direction;
  return Option == 0 ? FFile[i] : FDb[i];
}

std::vector<TRowKey> TOutDirectPresenter::Options(int DataSetRow) const {
  std::vector<TRowKey> out;
  for (size_t k = 0; k < OptionsOf().size(); ++k) out.push_back(OutDirectKey(DataSetRow, 2 + static_cast<int>(k)));
  return out;
}

// Looks at the option part alone; Click checks for itself that the row and the option exist.
bool TOutDirectPresenter::Enabled(TRowKey Option) const {
  const int part = OutDirectPartOf(Option);
  return part >= 2 && OptionEnabled(part - 2);
}

void TOutDirectPresenter::Click(TRowKey Option) {
  const int row = OutDirectRowOf(Option);
  const int part = OutDirectPartOf(Option);
  if (row < 0 || row >= static_cast<int>(FShown.size()) || part < 2) return;
  const int option = part - 2;
  if (option >= static_cast<int>(OptionsOf().size()) || !OptionEnabled(option)) return;
  const size_t i = static_cast<size_t>(Shown(row));
  // The step must be stored before the switches change, as Undo puts back exactly these values.
  FUndo.push_back({static_cast<int>(i), FFile[i], FDb[i]});
  FTouched[i] = true;
  if (FMode == apmZAVEKTORV)
    FWorking[i] = OptionsOf()[static_cast<size_t>(option)].Direction;
  else if (option == 0)
    FFile[i] = !FFile[i];
  else
    FDb[i] = !FDb[i];
  for (TRowKey k : Options(row)) NotifyChanged(k, 0, 1);
  // Also replaces a refusal that an earlier Ok left in the status line.
  UpdateStatus();
}

void TOutDirectPresenter::Undo() {
  if (FUndo.empty()) return;
  const TUndoStep step = FUndo.back();
  FUndo.pop_back();
  const size_t i = static_cast<size_t>(step.DataSet);
  // A step back gives the data set the direction it had at opening (or
  // after the last restore) and its switches as they were before the click.
  FWorking[i] = FBase[i];
  FFile[i] = step.File;
  FDb[i] = step.Db;
  // The data set stays touched only while an older step for it remains. After two clicks on one
  // data set the first undo leaves it touched; the second clears the mark, and Ok then keeps its
  // direction.
  FTouched[i] = false;
  for (const TUndoStep& s : FUndo)
    if (s.DataSet == step.DataSet) FTouched[i] = true;
  for (size_t r = 0; r < FShown.size(); ++r)
    if (FShown[r] == step.DataSet)
      for (TRowKey k : Options(static_cast<int>(r))) NotifyChanged(k, 0, 1);
  UpdateStatus();
}

// Directions are matched by position; data sets beyond the end of the CFG's list keep their
// working direction. Without a readable CFG the staged copy is the working choice itself, which
// still becomes the new base with an empty undo list.
bool TOutDirectPresenter::RestoreFromCfg() {
  const std::optional<std::vector<enumOutDirect>> cfg = FModel.CfgDirections();
  // The CFG's directions are staged: "Отмена" leaves the metadata as it was.
  std::vector<enumOutDirect> staged = FWorking;
  if (cfg) {
    const bool connected = FModel.Connected();
    for (size_t i = 0; i < staged.size() && i < cfg->size(); ++i)
      staged[i] = FDataSets[i].Virtual ? (*cfg)[i] : WithoutDatabase(FDataSets[i].Id, (*cfg)[i], connected);
  }
  // A copy of the model's data sets carries the staged directions, so the question can name them
  // while the metadata is still unchanged.
  std::vector<TOutDirectDataSet> asCfg = FModel.DataSets();
  for (size_t i = 0; i < asCfg.size() && i < staged.size(); ++i) asCfg[i].Direction = staged[i];
  NotifyBeginReset();
  FWorking = staged;
  FBase = staged;
  for (size_t i = 0; i < FWorking.size(); ++i) {
    FFile[i] = FWorking[i] == odrFileDB || FWorking[i] == odrDBAll;
    FDb[i] = FConnected && (FWorking[i] == odrDB || FWorking[i] == odrDBAll);
    // A restored direction is the user's choice: OK writes it as it is.
    FTouched[i] = false;
  }
  FUndo.clear();
  NotifyEndReset();
  UpdateStatus();
  if (FMode == apmZAVEKOLM && ConfirmFileOutDirectForOLM(asCfg) == 1) {
    // The user keeps the CFG's FILE directions and starts at once. The run
    // writes its CFG copy from the project's data sets: they take the
    // directions too, or the run would use those from before the restore.
    for (size_t i = 0; i < FDataSets.size(); ++i)
      if (!FDataSets[i].Virtual) FModel.SetDirection(static_cast<int>(i), FWorking[i]);
    // Must follow the loop above, since it reads the directions back from the metadata.
    WriteProjectDirections();
    FStartRequested = true;
    return true;
  }
  return false;
}

bool TOutDirectPresenter::CanReconnect() { return !FModel.DBDescription().empty(); }

// Clearing FIsCheck makes UpdateStatus test the connection again, provided the description file is
// there and writable.
void TOutDirectPresenter::Reconnect() {
  FIsCheck = false;
  UpdateStatus();
  if (FState == dbNone)
    ShowTaskMessage("", FStatus, tmkError, tbOk, "Ошибка!");
  else if (FState == dbConnected)
    ShowTaskMessage("", FStatus, tmkInformation, tbOk, "Подключение успешно!");
  else
    ShowTaskMessage("", FStatus, tmkError, tbOk, "Ошибка подключения!");
  // The working choice stays; the database options follow the connection:
  // a data set the user has not touched shows its working direction again,
  // one the user has ticked keeps the ticks the connection still allows.
  for (size_t i = 0; i < FDb.size(); ++i) {
    // A touched data set that loses its database tick here does not regain it when a later
    // connection succeeds; an untouched one does, because its tick is derived anew from FWorking.
    if (FTouched[i])
      FDb[i] = FDb[i] && FConnected;
    else
      FDb[i] = FConnected && (FWorking[i] == odrDB || FWorking[i] == odrDBAll);
  }
  // The switches have already changed; the empty pair tells the view to read all rows again.
  NotifyBeginReset();
  NotifyEndReset();
}

// Works in two passes: the first settles every direction and may refuse, the second writes. A
// refusal therefore leaves the metadata and the project as they were. Outside ОЛМ the working
// directions are written unchanged.
bool TOutDirectPresenter::Ok() {
  std::vector<enumOutDirect> result = FWorking;
  if (FMode == apmZAVEKOLM) {
    for (int r = 0; r < static_cast<int>(FShown.size()); ++r) {
      const size_t i = static_cast<size_t>(Shown(r));
      // A data set nobody touched keeps its direction.
      if (!FTouched[i]) continue;
      if (FFile[i] && FDb[i])
        result[i] = odrDBAll;
      else if (FFile[i])
        result[i] = odrFileDB;
      else if (FDb[i])
        result[i] = odrDB;
      else {
        FStatus = StrFormat("Для набора данных \"%s\" не выбрано направление вывода: отметьте \"Файл\" или \"СУБД\"",
                            FDataSets[i].Id.c_str());
        return false;
      }
    }
  }
  FModel.Log("Завершение работы настроек вывода данных");
  for (int r = 0; r < static_cast<int>(FShown.size()); ++r) {
    const int i = Shown(r);
    FModel.SetDirection(i, result[static_cast<size_t>(i)]);
  }
  WriteProjectDirections();
  return true;
}

// Pairs the two lists by position and stops at the shorter one. Only differences are logged,
// though each paired entry is set.
void TOutDirectPresenter::WriteProjectDirections() {
  const std::vector<TOutDirectDataSet> written = FModel.DataSets();
  const auto project = FModel.ProjectDataSets();
  for (size_t i = 0; i < project.size() && i < written.size(); ++i) {
    if (project[i].second != written[i].Direction)
      FModel.Log(StrFormat("В наборе данных \"%s\" направление вывода \"%s\" изменено на \"%s\"",
                           project[i].first.c_str(), OutDirectCode(project[i].second),
                           OutDirectCode(written[i].Direction)));
    FModel.SetProjectDirection(static_cast<int>(i), written[i].Direction);
  }
}

// ---- IViewRows

TViewColumn TOutDirectPresenter::Column(int Column) const {
  TViewColumn c;
  c.Width = Column == 0 ? 0 : 40;
  return c;
}

// A data set has one child, the heading, and the heading has five options in ТОРВ, two in ОЛМ and
// none otherwise. Options are leaves.
int TOutDirectPresenter::RowCount(TRowKey Parent) const {
  if (Parent == kRootRow) return static_cast<int>(FShown.size());
  const int part = OutDirectPartOf(Parent);
  if (part == 0) return 1;
  if (part == 1) return static_cast<int>(OptionsOf().size());
  return 0;
}

// From the root, index 2 gives 48; its child is 49, and index 1 below that gives 51. ParentOf
// walks the same way back: 51, 49, 48, root.
TRowKey TOutDirectPresenter::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return OutDirectKey(Index, 0);
  const int row = OutDirectRowOf(Parent);
  return OutDirectPartOf(Parent) == 0 ? OutDirectKey(row, 1) : OutDirectKey(row, 2 + Index);
}

TRowKey TOutDirectPresenter::ParentOf(TRowKey Row) const {
  const int part = OutDirectPartOf(Row);
  if (part == 0) return kRootRow;
  return OutDirectKey(OutDirectRowOf(Row), part == 1 ? 0 : 1);
}

int TOutDirectPresenter::IndexOf(TRowKey Row) const {
  const int part = OutDirectPartOf(Row);
  if (part == 0) return OutDirectRowOf(Row);
  return part == 1 ? 0 : part - 2;
}

// The number shown counts visible rows from 1, so virtual data sets leave no gaps.
std::string TOutDirectPresenter::Text(TRowKey Row, int Column) const {
  if (Column != 0) return {};
  const int row = OutDirectRowOf(Row);
  const int part = OutDirectPartOf(Row);
  if (row < 0 || row >= static_cast<int>(FShown.size())) return {};
  if (part == 0) {
    const TOutDirectDataSet& d = FDataSets[static_cast<size_t>(Shown(row))];
    const std::string n = std::to_string(row + 1) + ".";
    return StrFormat("%s Набор данных: %s - %s.", n.c_str(), d.Id.c_str(), d.Name.c_str());
  }
  if (part == 1) return "Направление вывода";
  const auto options = OptionsOf();
  return part - 2 < static_cast<int>(options.size()) ? options[static_cast<size_t>(part - 2)].Code : "";
}

TCellCheck TOutDirectPresenter::Check(TRowKey Row, int Column) const {
  const int part = OutDirectPartOf(Row);
  if (Column != 1 || part < 2) return ccNone;
  return OptionChecked(OutDirectRowOf(Row), part - 2) ? ccChecked : ccUnchecked;
}

std::optional<TRgb> TOutDirectPresenter::Foreground(TRowKey Row, int) const {
  const int part = OutDirectPartOf(Row);
  if (part >= 2 && !OptionEnabled(part - 2)) return kOutDirectGrey;
  return std::nullopt;
}

// The requested value is not used, since Click decides: in ОЛМ it flips the switch, in ТОРВ it
// selects the option, so unticking the chosen one leaves it chosen.
bool TOutDirectPresenter::SetCheck(TRowKey Row, int Column, bool) {
  if (Column != 1 || !Enabled(Row)) return false;
  Click(Row);
  return true;
}

}  // namespace zavek
