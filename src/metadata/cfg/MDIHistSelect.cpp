// Selecting the structure version of a read CFG file, the check of its
// section hierarchy and value counts, and the lookups of the history.
#include <vector>

#include "metadata/cfg/HistFailure.h"
#include "metadata/cfg/MDIHist.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"

namespace zavek {
namespace {

// The open end of the newest version's range.
constexpr char kMaxVersion[] = "999999999.999999999.999999999.999999999";

bool StructVerInPeriod(const TMDIStructPrpVersionMCD& v, const TMDIStructPrpVersionMCDInfo& p) {
  return Wrapped("Сбой контроля принадлежности версии метаданных к периоду.", [&] {
    if (v.VerStr.empty()) throw Exception("Не определена исходная версия.");
    if (p.VersionMCDKnd != vmkPeriod) throw Exception("Указанный период версий не является периодом.");
    if (p.VersionMCDBgn.VerStr.empty()) throw Exception("Не определена версия начала периода.");
    if (p.VersionMCDEnd.VerStr.empty()) throw Exception("Не определена версия окончания периода.");
    return TMDIHist::MDIStructVerMCDCompare(&v, &p.VersionMCDBgn) >= 0 &&
           TMDIHist::MDIStructVerMCDCompare(&p.VersionMCDEnd, &v) >= 0;
  });
}

// One open section of the hierarchy check; Sect -1 is the file itself.
struct TMDRSectPar {
  int32_t MDRSect = MDRNoSection;
  TMDISectionKindSet ChildExist;
  TMDISectionKindSet ChildOblig;
  int32_t RowNum = 0;
};

}  // namespace

PMDIStructVer TMDIHist::StructVerLast() const { return FStructVerArr.empty() ? nullptr : &FStructVerArr.back(); }

PMDIStructVer TMDIHist::StructVerFindByVersion(std::string_view VerStr) const {
  return Wrapped("Сбой вычисления актуальной версии метаданных по номеру версии.", [&]() -> PMDIStructVer {
    if (TrimControl(VerStr).empty()) throw Exception("Не определен номер версии метаданных.");
    TMDIStructPrpVersionMCD number;
    MDIStructVerMCDPrepare(VerStr, &number);
    for (auto v = FStructVerArr.rbegin(); v != FStructVerArr.rend(); ++v)
      for (const TMDIStructPrpVersionMCDInfo& e : v->VersionMCDArr)
        if (MDIStructVerMCDCompare(&number, &e.VersionMCDBgn) == 0 ||
            (e.VersionMCDKnd == vmkPeriod && MDIStructVerMCDCompare(&number, &e.VersionMCDEnd) == 0))
          return &*v;
    // A version applies from its first program version up to the first one
    // of the next newer version.
    TMDIStructPrpVersionMCDInfo range;
    range.VersionMCDKnd = vmkPeriod;
    MDIStructVerMCDPrepare(kMaxVersion, &range.VersionMCDEnd);
    for (auto v = FStructVerArr.rbegin(); v != FStructVerArr.rend(); ++v) {
      for (size_t i = 0; i < v->VersionMCDArr.size(); ++i) {
        const TMDIStructPrpVersionMCDInfo& e = v->VersionMCDArr[i];
        if (i == 0) {
          range.VersionMCDBgn = e.VersionMCDBgn;
          if (e.VersionMCDKnd == vmkPeriod) range.VersionMCDEnd = e.VersionMCDEnd;
          if (StructVerInPeriod(number, range)) return &*v;
          range.VersionMCDEnd = range.VersionMCDBgn;
        } else if (e.VersionMCDKnd == vmkPeriod && StructVerInPeriod(number, e)) {
          return &*v;
        }
      }
    }
    return nullptr;
  });
}

TMDISectionKindSet TMDIHist::ObligChildKinds(PMDIStructVer ver, TMDISectionKind kind) {
  return Wrapped("Сбой формирования списка видов обязательных дочерних секций.", [&] {
    if (!ver) throw Exception("Не определена струткура с метаданными.");
    TMDISectionKindSet kinds;
    for (const TMDISectVer& s : ver->SectionArr)
      if (s.SectInf && s.SectPar && s.SectPar->Kind == kind && s.Obligat) kinds.Include(s.SectInf->Kind);
    return kinds;
  });
}

PMDISectVer TMDIHist::SectVerByKind(PMDIStructVer PStructVer, TMDISectionKind SectKnd) {
  return Wrapped("Сбой поиска секции указанного вида в списке.", [&]() -> PMDISectVer {
    if (!PStructVer) throw Exception("Не определена версия структуры.");
    for (const TMDISectVer& s : PStructVer->SectionArr)
      if (s.SectInf && s.SectInf->Kind == SectKnd) return &s;
    return nullptr;
  });
}

bool TMDIHist::CheckStructRel(const TMDRData& data, const TMDIStructVer& ver, TMDRSectArr* parents,
                              std::string& ErrMsg) const {
  const TMDRSectArr& sections = data.Sections();
  bool ok = true;
  auto finding = [&](const std::string& text) {
    if (!ErrMsg.empty()) ErrMsg += "\r\n";
    ErrMsg += text;
    ok = false;
  };
  auto kindOf = [&](int32_t sect) { return sect == MDRNoSection ? mdiSect_NONE : sections[sect].SectKnd; };
  // A kind outside the table (a damaged read file) has no keyword.
  auto nameOf = [&](int32_t sect) -> const char* {
    if (sect == MDRNoSection) return "";
    const auto kind = static_cast<size_t>(sections[sect].SectKnd);
    return kind < MDISectionsInfo.size() ? MDISectionsInfo[kind].Name : "";
  };
  auto lineOf = [&](int32_t sect) { return sect == MDRNoSection ? 0 : sections[sect].RowNum; };

  std::vector<TMDRSectPar> stack;
  stack.push_back({MDRNoSection, {}, ObligChildKinds(&ver, mdiSect_NONE), 0});
  int32_t prev = MDRNoSection;

  // A section followed by no child of its own lacks its obligatory children.
  auto checkPrev = [&] {
    if (prev == MDRNoSection) return;
    const TMDISectionKindSet oblig = ObligChildKinds(&ver, kindOf(prev));
    if (!oblig.Empty())
      finding(StrFormat("Строка файла: %d. Секция: \"%s\". Отсутствуют следующие обязательные дочерние секции: %s",
                        lineOf(prev), nameOf(prev), SectKindSetToStr(oblig).c_str()));
  };
  auto closeTop = [&] {
    const TMDRSectPar& level = stack.back();
    if (!level.ChildOblig.Empty())
      finding(StrFormat("Строка файла: %d. Родительская секция: \"%s\". Отсутствуют следующие обязательные секции: %s.",
                        level.RowNum, nameOf(level.MDRSect), SectKindSetToStr(level.ChildOblig).c_str()));
    stack.pop_back();
  };
  auto enterUnderTop = [&](int32_t s, const TMDISectVer& v) {
    TMDRSectPar& top = stack.back();
    if (parents) (*parents)[s].SectPar = top.MDRSect;
    const TMDISectionKind kind = sections[s].SectKnd;
    if (v.OnlyOne && top.ChildExist.Contains(kind))
      finding(StrFormat("Строка файла: %d. Секция: \"%s\". Обнаружено недопустимое повторение секции.",
                        sections[s].RowNum, nameOf(s)));
    top.ChildExist.Include(kind);
    top.ChildOblig.Exclude(kind);
    prev = s;
  };

  for (int32_t s = 0; s < static_cast<int32_t>(sections.size()); ++s) {
    const PMDISectVer v = SectVerByKind(&ver, sections[s].SectKnd);
    if (!v || !v->SectPar) {
      finding(StrFormat("Строка файла: %d. Секция: \"%s\". Обнаружена недопустимая секция.", sections[s].RowNum,
                        nameOf(s)));
      continue;
    }
    const TMDISectionKind parent = v->SectPar->Kind;
    if (parent == kindOf(stack.back().MDRSect)) {
      checkPrev();
      enterUnderTop(s, *v);
    } else if (parent == kindOf(prev)) {
      stack.push_back({prev, {}, ObligChildKinds(&ver, kindOf(prev)), lineOf(prev)});
      enterUnderTop(s, *v);
    } else {
      int j = static_cast<int>(stack.size()) - 1;
      while (j >= 0 && kindOf(stack[static_cast<size_t>(j)].MDRSect) != parent) --j;
      if (j < 0) {
        finding(StrFormat("Строка файла: %d. Секция: \"%s\". Обнаружена недопустимая секция.", sections[s].RowNum,
                          nameOf(s)));
        continue;
      }
      checkPrev();
      while (static_cast<int>(stack.size()) > j + 1) closeTop();
      enterUnderTop(s, *v);
    }
  }
  checkPrev();
  while (!stack.empty()) closeTop();
  return ok;
}

bool TMDIHist::StructVerFindCheckStructRel(TMDRData* MDRDat, PMDIStructVer StructInfo, bool SetParent,
                                           std::string& ErrMsg) const {
  ErrMsg.clear();
  return Wrapped("Сбой контроля иерархии секций.", [&] {
    if (!MDRDat) throw Exception("Не определена исходная структура.");
    if (!StructInfo) throw Exception("Не определена целевая структура.");
    return CheckStructRel(*MDRDat, *StructInfo, SetParent ? &MDRDat->Sections() : nullptr, ErrMsg);
  });
}

bool TMDIHist::StructVerCheckAttrCount(const TMDRData* MDRDat, PMDIStructVer ver, std::string& ErrMsg) const {
  ErrMsg.clear();
  return Wrapped("Сбой контроля соотвествия исходной и целевой структуры.", [&] {
    if (!MDRDat) throw Exception("Не определена исходная структура.");
    if (!ver) throw Exception("Не определена целевая структура.");
    std::string findings;
    if (!Wrapped("Сбой контроля иерархии секций.", [&] { return CheckStructRel(*MDRDat, *ver, nullptr, findings); })) {
      ErrMsg = StrFormat("В метаданных обнаружено нарушение состава или зависимостей секций для указанной версии "
                         "\"%s\" :\r\n%s",
                         ver->VersionMCD.c_str(), findings.c_str());
      return false;
    }
    findings.clear();
    auto finding = [&](const std::string& text) {
      if (!findings.empty()) findings += "\r\n";
      findings += text;
    };
    for (const TMDRSect& s : MDRDat->Sections()) {
      const PMDISectVer v = SectVerByKind(ver, s.SectKnd);
      if (!v) continue;  // the hierarchy check has accepted every kind
      const char* name = MDISectionsInfo[s.SectKnd].Name;
      if (s.AttArr.size() != v->HdrAttr.AttrArr.size())
        finding(StrFormat("Строка файла: %d. Секция: \"%s\". Не совпадает количество атрибутов в заголовке секции: в "
                          "файле \"%d\", в предопределенной версии \"%d\"",
                          s.RowNum, name, static_cast<int>(s.AttArr.size()),
                          static_cast<int>(v->HdrAttr.AttrArr.size())));
      for (const TMDRRow& r : s.RowArr)
        if (r.AttArr.size() != v->RowAttr.AttrArr.size())
          finding(StrFormat("Строка файла: %d. Секция: \"%s\". Не совпадает количество атрибутов строки: в файле "
                            "\"%d\", в предопределенной версии \"%d\"",
                            r.RowNum, name, static_cast<int>(r.AttArr.size()),
                            static_cast<int>(v->RowAttr.AttrArr.size())));
    }
    if (findings.empty()) return true;
    ErrMsg = StrFormat("В метаданных обнаружено расхождение в количестве атрибутов для версии метаданных \"%s\" :\r\n%s",
                       ver->VersionMCD.c_str(), findings.c_str());
    return false;
  });
}

PMDIStructVer TMDIHist::StructVerFind(const TMDRData* MDRDat, std::string& Warning) const {
  Warning.clear();
  return Wrapped("Сбой вычисления актуальной версии метаданных.", [&]() -> PMDIStructVer {
    if (!MDRDat) throw Exception("Не определена информация с метаданными.");
    const std::string stamp = Cp1251ToUtf8(TrimControl(MDRDat->VersMCD));
    PMDIStructVer byNumber = nullptr;
    std::string refusal;
    if (!stamp.empty()) {
      byNumber = StructVerFindByVersion(MDRDat->VersMCD);
      if (byNumber && StructVerCheckAttrCount(MDRDat, byNumber, refusal)) return byNumber;
    }
    PMDIStructVer scanned = nullptr;
    std::string ignored;
    for (auto v = FStructVerArr.rbegin(); v != FStructVerArr.rend() && !scanned; ++v)
      if (StructVerCheckAttrCount(MDRDat, &*v, ignored)) scanned = &*v;
    if (scanned)
      LogText(StrFormat("Для загружаемого файла метаданных версии \"%s\" выполнен подбор актуальной версии метаданных "
                        "(GUID: \"%s\"), действующей начиная с версии ЗаВеК \"%s\".",
                        Cp1251ToUtf8(MDRDat->VersMCD).c_str(), scanned->StructGUID.c_str(),
                        scanned->VersionMCD.c_str()));
    if (stamp.empty())
      Warning = "В загружаемых метаданных не указан номер версии.";
    else if (byNumber)
      Warning = StrFormat("Загружаемые метаданные версии \"%s\" не соответствуют предопределенной версии метаданных "
                          "(GUID: \"%s\").\r\n%s",
                          Cp1251ToUtf8(MDRDat->VersMCD).c_str(), byNumber->StructGUID.c_str(), refusal.c_str());
    else
      Warning = StrFormat(
          "Для загружаемых метаданных версии \"%s\" не найдена соответствующая предопределенная версия метаданных.",
          Cp1251ToUtf8(MDRDat->VersMCD).c_str());
    if (scanned)
      Warning += StrFormat("\r\nДля интерпретации метаданных выполнен подбор версии метаданных (GUID: \"%s\").",
                           scanned->StructGUID.c_str());
    return scanned;
  });
}

PMDIAttrVer TMDIHist::AttrVerFindInVer(std::string_view key, PMDIStructVer ver) {
  try {
    if (!ver) throw Exception("Не определена версия структуры.");
    for (const TMDISectVer& s : ver->SectionArr)
      for (const TMDIAttrVerArr* list : {&s.HdrAttr.AttrArr, &s.RowAttr.AttrArr})
        for (const TMDIAttrVer& a : *list)
          if (a.AttrInfo && a.AttrInfo->Kind == key) return &a;
    return nullptr;
  } catch (...) {
    const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(key);
    RaiseWrapped(StrFormat("Сбой поиска атрибута \"%s\" в версии метаданных \"%s\".", info ? info->Name.c_str() : "",
                           ver ? ver->StructGUID.c_str() : ""));
  }
}

int TMDIHist::StructVerIndex(PMDIStructVer ver) const {
  if (!ver || FStructVerArr.empty() || ver < &FStructVerArr.front() || ver > &FStructVerArr.back()) return -1;
  return static_cast<int>(ver - &FStructVerArr.front());
}

PMDIAttrVer TMDIHist::AttrVerFindInHist(std::string_view AtrInfo, PMDIStructVer SVerStart) const {
  try {
    const int s = StructVerIndex(SVerStart);
    const int n = static_cast<int>(FStructVerArr.size());
    for (int i = s + 1; i < n; ++i)
      if (PMDIAttrVer a = AttrVerFindInVer(AtrInfo, &FStructVerArr[static_cast<size_t>(i)])) return a;
    for (int i = 0; i < s; ++i)
      if (PMDIAttrVer a = AttrVerFindInVer(AtrInfo, &FStructVerArr[static_cast<size_t>(i)])) return a;
    return nullptr;
  } catch (...) {
    const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(AtrInfo);
    RaiseWrapped(StrFormat("Сбой поиска атрибута строки \"%s\" в истории версий метаданных.",
                           info ? info->Name.c_str() : ""));
  }
}

}  // namespace zavek
