/*
 * Turns the bytes of an XML job into a THiddenRunJob and carries the job out through
 * IHiddenRunHost, reporting each outcome as an exit status. The steps build on each other: a
 * cleared session, the CFG, the protocol switches, the job's own switches, the linking of the data
 * files, and last the hashes and the control run. The job's switches are passed on through the
 * host's TAppParams, and a step that fails ends the run with ecBatchFailed.
 */
#include "ui/presenters/run/HiddenRunJob.h"

#include <cstring>

#include "app/ExitCodes.h"
#include "platform/AsciiCase.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "platform/Xml.h"
#include "services/AppINI.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

// The text of an element: its text and CDATA children joined.
std::string HiddenRunText(TXmlNode Element) {
  std::string out;
  if (!Element) return out;  // an absent element reads as empty text
  for (TXmlNode n = Element.FirstChild(); n; n = n.Next())
    if ((n.Kind() == TXmlNode::xkText || n.Kind() == TXmlNode::xkCData) && n.Content()) out += n.Content();
  return out;
}

// The first match in document order wins and the name is compared with case. No match gives an
// empty node, which HiddenRunText reads as "", so callers can nest the two without a check.
TXmlNode HiddenRunChild(TXmlNode Parent, const char* Name) {
  for (TXmlNode n = Parent.FirstChild(); n; n = n.Next())
    if (n.Kind() == TXmlNode::xkElement && std::strcmp(n.Name(), Name) == 0) return n;
  return {};
}

}  // namespace

THiddenRunJob ReadHiddenRunJob(const std::string& Bytes) {
  TXmlDocument doc;
  if (!doc.Load(Bytes.data(), Bytes.size())) throw EHiddenRunJob(doc.ErrorMessage());
  const TXmlNode root = doc.Root();
  THiddenRunJob job;
  if (!root) return job;
  // The flag keeps an absent element apart from an empty one: <HashCtrl/> gives HasHashCtrl true
  // with the text "", so HashOn() is false although the switch was named.
  auto read = [&](const char* name, bool& has, std::string& text, bool upper) {
    const TXmlNode n = HiddenRunChild(root, name);
    has = static_cast<bool>(n);
    if (has) text = upper ? AsciiUpperCopy(HiddenRunText(n)) : HiddenRunText(n);
  };
  read("ConfigFile", job.HasConfigFile, job.ConfigFile, false);
  read("HashCtrl", job.HasHashCtrl, job.HashCtrl, true);
  read("HashCtrl_Err_Show", job.HasHashCtrlErrShow, job.HashCtrlErrShow, true);
  read("BATCH_RES_SHOW", job.HasBatchResShow, job.BatchResShow, true);
  const TXmlNode data = HiddenRunChild(root, "DATA");
  job.HasData = static_cast<bool>(data);
  if (data)
    for (TXmlNode item = data.FirstChild(); item; item = item.Next()) {
      // White space between the tags shows up as text nodes and is passed over. The name of an
      // item's element does not matter, and an item without a Path is still added, with an empty
      // one.
      if (item.Kind() != TXmlNode::xkElement) continue;
      job.Data.push_back({HiddenRunText(HiddenRunChild(item, "Path")),
                          AsciiUpperCopy(HiddenRunText(HiddenRunChild(item, "DataSet"))),
                          HiddenRunText(HiddenRunChild(item, "HashEntry"))});
    }
  return job;
}

int RunHiddenJob(const std::string& JobFile, IHiddenRunHost& Host) {
  THiddenRunJob job;
  // Only reading and parsing are guarded here; an exception from the run's steps goes on to the
  // caller. On a failure the host has not been touched, so its session stays as it was.
  try {
    job = ReadHiddenRunJob(ReadWholeFile(JobFile));
  } catch (const std::exception& e) {
    // A job that cannot be read runs nothing.
    LogText(StrFormat("Ошибка чтения файла задания \"%s\":\r\n%s", JobFile.c_str(), e.what()));
    return ecBatchFailed;
  }
  return RunHiddenJob(job, Host);
}

int RunHiddenJob(const THiddenRunJob& Job, IHiddenRunHost& Host) {
  TAppParams& params = Host.Params();
  const bool console = params.Console();
  auto both = [&](const std::string& text) {
    LogText(text);
    if (console) Host.Console(text);
  };
  // The destructor clears the session on every return below, the early failures included, so no
  // exit needs its own call.
  struct TFreshSession {
    IHiddenRunHost& Host;
    ~TFreshSession() { Host.NewSession(); }
  } fresh{Host};
  Host.NewSession();

  std::string cfg;
  if (Job.HasConfigFile) {
    if (!Host.FileExists(Job.ConfigFile)) {
      // A CFG named but missing would check the data against other
      // metadata: the run stops here.
      LogText("Не найден файл конфигуратор!");
      return ecBatchFailed;
    }
    cfg = Job.ConfigFile;
    LogText(StrFormat("Загрузка указанного файла cfg %s", cfg.c_str()));
  } else {
    cfg = Host.DefaultCfg();
    LogText("Не указан конфигуратор метаданных. Загружен кофигуратор по умолчанию Default.cfg");
  }
  params.ConfigLoaded = true;
  std::string error;
  if (!Host.LoadCfg(cfg, error)) {
    const TMDAppINIError* e = AppINIRoot().Errors().GetErrByCode(MER_00012);
    LogText((e ? e->GetInfo() : std::string("Ошибка чтения метаданных из CFG файла.")) + "\r\n" + error);
    return ecBatchFailed;
  }
  // The parameters say "off" and the host takes "on", hence the negations: ProtocolWarnOff true
  // gives WarnOn false. This follows LoadCfg because the switches go to the loaded project.
  Host.ApplyBatchSettings({!params.ProtocolWarnOff, !params.ProtocolNesOff});
  if (console) Host.Console("Метаданные успешно загружены");

  if (Job.HasHashCtrl) {
    both(StrFormat("Расчёт хэш-суммы \"%s\"", Job.HashCtrl.c_str()));
    params.HashControl = Job.HashOn();
  }
  if (Job.HasHashCtrlErrShow) {
    both(StrFormat("Отображение ошибок расчёта хэш-суммы \"%s\"", Job.HashCtrlErrShow.c_str()));
    if (Job.HashCtrlErrShow == "ON") params.HashCtrl_Err_Show = true;
  }
  if (Job.HasBatchResShow) {
    LogText("Отображение логического контроля включено");
    if (Job.BatchResShow == "ON") params.LogicControlShowFormTrue = true;
  } else {
    // Without the element the flag is cleared, so a value set before the job does not carry over.
    params.LogicControlShowFormTrue = false;
  }
  if (!Job.HasData) {
    LogText("Не найдена ветка с именем DATA, работа программы прекращена!");
    return ecBatchFailed;
  }
  LogText("Даные найдены, формируем DATASET");
  // The loop goes on after a missing file, so one run logs all of them. A file that no data set
  // takes is only logged and does not fail the run.
  bool missing = false;
  for (size_t i = 0; i < Job.Data.size(); ++i) {
    const THiddenRunItem& item = Job.Data[i];
    if (!Host.FileExists(item.Path)) {
      LogText(StrFormat("Не нaйден файл \"%s\".", item.Path.c_str()));
      missing = true;
    }
    if (!Host.AddAndLink(int(i), item))
      LogText(StrFormat("Не найден датасет \"%s\". Файл \"%s\" будет исключен из логического контроля.",
                        item.DataSet.c_str(), item.Path.c_str()));
  }
  // A listed file that is not there fails the run once the rest is linked.
  if (missing) return ecBatchFailed;
  // The job's own text decides, not params.HashControl: without "ON" the run ends as a success
  // after linking, with neither hashes nor control.
  if (!Job.HashOn()) return ecSuccess;
  LogText("Считаем хэш-суммы");
  Host.ComputeHashes();
  LogText("Хэш-суммы посчитаны");
  LogText("Начинаем логический контроль данных");
  const bool done = Host.RunControl();
  LogText("Логический контроль данных завершен");
  return done ? ecSuccess : ecBatchFailed;
}

}  // namespace zavek
