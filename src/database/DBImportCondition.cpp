// The questions before a session that writes into the inspection's
// database: files whose inspection or registration number cannot be taken
// from their names, numbers that differ between files, and tables that the
// run would re-create with the loss of their rows.
//
// A run without a person to ask (batch, silent) never re-creates tables
// unnoticed: unless it was started with "-DBRECREATE" it is refused before
// the session, naming the tables. An automation client decides through the
// tables' AppendData and Recreate, as it always has.
#include <algorithm>
#include <set>

#include "database/DBBlockDataWriter.h"
#include "datafiles/MDEFileInfos.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"

namespace zavek {

namespace {

// A list that keeps its entries in the order first added, each once.
class TDistinctList {
 public:
  // The set decides whether an entry is new and the vector keeps its place: adding "12", "13",
  // "12" leaves "12", "13".
  void Add(const std::string& entry) {
    if (FSeen.insert(entry).second) FItems.push_back(entry);
  }
  const std::vector<std::string>& Items() const { return FItems; }
  size_t Size() const { return FItems.size(); }

 private:
  std::set<std::string> FSeen;
  std::vector<std::string> FItems;
};

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, those of the form
// 10xxxxxx. "Да" takes four bytes, D0 94 D0 B0, and counts as 2.
size_t Utf8Length(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

// Joins the entries with commas for a message and stops early when the text grows long. An empty
// list gives an empty text.
std::string DBImportListText(const std::vector<std::string>& Entries) {
  constexpr size_t kShownLength = 1400;
  std::string text;
  for (size_t i = 0; i < Entries.size(); ++i) {
    text += Entries[i];
    const bool last = i + 1 == Entries.size();
    if (!last) text += ", ";
    // The length is tested after a whole entry is added, so no entry is cut and the text may run
    // past the limit. Of three entries of 700 characters, the second brings the text to 1404 with
    // separators, and the third gives way to the closing words. With just two such entries the
    // second is the last, so both stand without those words.
    if (!last && Utf8Length(text) >= kShownLength) {
      text += " и некоторые другие";
      break;
    }
  }
  return text;
}

// Gathers the findings over the run's files first and then decides, so each question covers the
// whole session. False with an empty ErrMsg means that the user declined; false with a text means
// a refusal or a failure.
bool TDBUpload::CheckDBImportCondition(TMetadataTAMBRIX& Facade, TDbConnectionState& Connection,
                                       const TRunFolders& Folders, std::string& ErrMsg) {
  ErrMsg.clear();
  try {
    // The run's parameters are those the facade was loaded for.
    const TAppParams& params = Facade.RunParams();
    TDBBlockDataWriter db(false, params.AppMode(), Connection, Folders, FConnections());
    TMDOMetadata* md = Facade.Metadata();
    // Without metadata, or when the operation modes do not call for the database, there is nothing
    // to ask and the session may start.
    if (!md || !db.CheckOperationModes(*md)) return true;
    db.Init(*md, true);
    const bool embedded = params.Embedding;
    std::vector<std::string> noCheckingNum, noRegNum;
    std::set<std::string> archivesSeen;
    TDistinctList checkingNums, regNums, recreated;
    const auto* ops = dynamic_cast<const TMDEOperations*>(md->OperationsExec());
    // The pointer cast gives null for an operations object of another type; the loop then does not
    // run and the lists stay empty.
    for (int o = 0; ops && o < ops->Count(); ++o) {
      TMDEOperation& op = *ops->Items(o);
      // The operation's first data set alone decides whether and into which table it loads, the
      // same choice TableOfOperation makes for the run itself.
      const TMDEDataSet* first = op.DataSets().Count() > 0 ? op.DataSets().Items(0) : nullptr;
      if (!first || !first->DataSet || !IsDBOutDirect(first->OutDirect())) continue;
      TMDBTable* table = db.MetaDBInfo().TableByDSId(Cp1251ToUtf8(first->DataSet->Id));
      if (!table) continue;
      for (int k = 0; k < op.DataSetsKO().Count(); ++k) {
        TMDEDataSetKO& ko = *op.DataSetsKO().Items(k);
        const TMDODatasetKO* model = ko.DataSetKO();
        if (!model || !model->FileSetting || model->FileSetting->LogicControl != flcControlOn) continue;
        for (int f = 0; f < ko.Files.Count(); ++f) {
          const TMDEFileAttributes* file = ko.Files[f] ? ko.Files[f]->Attrs() : nullptr;
          if (!file) continue;
          // Both numbers enter the table's names, so they must be set for this file before the
          // existence checks and DBTableName below. The table object is shared by the files, and
          // each one overwrites the numbers of the one before.
          table->SetCheckingNum(file->CheckingNum);
          table->SetKORegNum(file->KORegNum);
          // An archive is named once however many of its files lack the number: three such files
          // with one ArchGUID give a single line with the archive's name. A file outside an
          // archive is named itself.
          if (file->CheckingNum.empty()) {
            if (file->ArchGUID.empty())
              noCheckingNum.push_back(file->FullName());
            else if (archivesSeen.insert(file->ArchGUID).second)
              noCheckingNum.push_back(file->ArchFullName);
          } else {
            checkingNums.Add(file->CheckingNum);
          }
          if (file->KORegNum.empty())
            noRegNum.push_back(file->FullName());
          else
            regNums.Add(file->KORegNum);
          // Tables that exist now are listed, since a missing one has no rows to lose. Files with
          // equal numbers lead to the same table names, which the distinct list keeps once.
          if ((embedded && !table->AppendData()) || (!embedded && table->Recreate()))
            for (const char* postfix : TMDBTable::DBTablePostfixArr)
              if (db.CheckDBTableExists(*table, postfix)) recreated.Add(table->DBTableName(postfix));
        }
      }
    }

    // Past this point come dialogs, so a run that may not show them, or has no connection, is
    // settled here without a question.
    if (!params.AlwaysShowSignMsgs() || !Connection.Connected()) {
      if (!embedded && recreated.Size() > 0 && !params.DBRecreate) {
        ErrMsg = StrFormat("Сеанс контроля без участия пользователя пересоздал бы следующие таблицы целевой БД с "
                           "потерей существовавших ранее в них данных:\r\n%s.\r\nСеанс контроля не запущен. Чтобы "
                           "разрешить пересоздание таблиц, запустите программу с ключом -DBRECREATE.",
                           DBImportListText(recreated.Items()).c_str());
        return false;
      }
      return true;
    }
    // The questions quote the numbers held in the metadata, which stand in for those missing from
    // the file names.
    const TMDBDataBase& settings = *db.MetaDBInfo().MDBDatabase();
    if (!noCheckingNum.empty() &&
        !AskConfirmation(StrFormat("В рамках сеанса контроля будут обрабатываться файлы:\r\n%s,\r\nдля которых не "
                                   "удается автоматически определить Номер проверки.\r\nИспользовать для них Номер "
                                   "проверки из метаданных со значением \"%s\"?",
                                   DBImportListText(noCheckingNum).c_str(),
                                   settings.GetMacroVal("CheckingNum").c_str())))
      return false;
    if (!noRegNum.empty() &&
        !AskConfirmation(StrFormat("В рамках сеанса контроля будут обрабатываться файлы:\r\n%s\r\nдля которых не "
                                   "удается автоматически определить регистрационный Номер ПЛ.\r\nИспользовать для "
                                   "них регистрационный Номер ПЛ из метаданных со значением \"%s\"?",
                                   DBImportListText(noRegNum).c_str(), settings.GetMacroVal("KORegNum").c_str())))
      return false;
    // Files without a number are not in this list, so "12", "12" and an empty one raise no
    // question here, while "12" and "13" do.
    if (checkingNums.Size() > 1 &&
        !AskConfirmation(StrFormat("Номер проверки, извлекаемый в рамках сеанса из имен обрабатываемых архивов, "
                                   "имеет следующие неоднозначные значения:\r\n%s.\r\nПродолжить сеанс контроля, не "
                                   "смотря на это?",
                                   DBImportListText(checkingNums.Items()).c_str())))
      return false;
    if (regNums.Size() > 1 &&
        !AskConfirmation(StrFormat("Регистрационный Номер ПЛ, извлекаемый в рамках сеанса из имен контроллируемых "
                                   "файлов, имеет следующие неоднозначные значения:\r\n%s.\r\nПродолжить сеанс "
                                   "контроля, не смотря на это?",
                                   DBImportListText(regNums.Items()).c_str())))
      return false;
    if (recreated.Size() > 0 &&
        !AskConfirmation(StrFormat("Для загрузки данных в целевую БД на SQL-сервере будут пересозданы следующие "
                                   "таблицы с потерей существовавших ранее в них данных:\r\n%s.\r\nПродолжить сеанс "
                                   "контроля на указанных условиях?",
                                   DBImportListText(recreated.Items()).c_str())))
      return false;
    return true;
  } catch (const std::exception& e) {
    // A failed check refuses the session with the exception's text instead of letting it start
    // unchecked.
    ErrMsg = e.what();
    return false;
  }
}

}  // namespace zavek
