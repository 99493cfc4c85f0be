// Building the structure-version history from its layouts, the parsing of
// program version texts and the self-check of a history array.
#include "metadata/cfg/MDIHist.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/SelfCheck.h"
#include "metadata/cfg/HistFailure.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"

namespace zavek {
namespace {

// An empty text gives no parts at all. Otherwise n separators give n + 1 parts, empty ones
// included: "1..2" gives "1", "" and "2", and "1." gives "1" and "". The parts are views into
// text, so the characters must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(sep, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}


// ---- List operations on one version's sections and attributes

const TMDIAttrInfo& CatalogueEntry(const TMDIAttributes& attributes, const char* key) {
  // A null key and a key absent from the catalogue end in the same message. The result refers to
  // the catalogue's own entry, and NewAttr stores its address, so the catalogue has to outlive the
  // history.
  if (!key) throw Exception("Не определен атрибут.");
  const TMDIAttrInfo* info = attributes.GetAttrInfoByKind(key);
  if (!info) throw Exception("Не определен атрибут.");
  return *info;
}

// Returns the index of the first section of the kind, or -1. Entries with no SectInf are passed
// over, so the search also works on a list that has not been checked yet.
int SectIndex(const std::vector<TMDISectVer>& list, TMDISectionKind kind) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].SectInf && list[i].SectInf->Kind == kind) return static_cast<int>(i);
  return -1;
}

// The reference points into the vector and holds only until sections are added to the list or
// removed from it.
TMDISectVer& SectFind(std::vector<TMDISectVer>& list, TMDISectionKind kind) {
  const int i = SectIndex(list, kind);
  if (i < 0) throw Exception("Секция указанного вида не найдена.");
  return list[static_cast<size_t>(i)];
}

// Sets only the section's kind information, an address in the global table MDISectionsInfo.
// Parent, flags and attributes are still missing, so the callers pass the result on to
// FillSection.
TMDISectVer& SectAdd(std::vector<TMDISectVer>& list, TMDISectionKind kind) {
  return Wrapped("Сбой добавления новой секции.", [&]() -> TMDISectVer& {
    list.emplace_back().SectInf = &MDISectionsInfo[kind];
    return list.back();
  });
}

// The new entry goes in front of the first section of kind before, and the later ones move up.
// References taken into the list earlier must not be used afterwards.
TMDISectVer& SectInsertBefore(std::vector<TMDISectVer>& list, TMDISectionKind kind, TMDISectionKind before) {
  return Wrapped("Сбой вставки секции в список секций.", [&]() -> TMDISectVer& {
    const int i = SectIndex(list, before);
    if (i < 0) throw Exception("Секция указанного вида не найдена.");
    auto it = list.emplace(list.begin() + i);
    it->SectInf = &MDISectionsInfo[kind];
    return *it;
  });
}

void SectDelete(std::vector<TMDISectVer>& list, TMDISectionKind kind) {
  Wrapped("Сбой удаления секции из списка секций.", [&] {
    // Deleting a section that is not there is an error. A change written against the wrong
    // predecessor therefore stops the build instead of passing unnoticed.
    const int i = SectIndex(list, kind);
    if (i < 0) throw Exception("Секция указанного типа не найдена.");
    list.erase(list.begin() + i);
  });
}

// Keys are compared by their text and not by address, so equal keys match wherever they are
// stored. The result is the first match or -1.
int AttrIndex(const TMDIAttrVerArr& list, std::string_view key) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].AttrInfo && list[i].AttrInfo->Kind == key) return static_cast<int>(i);
  return -1;
}

// The caller supplies the failure text, which lets one search serve both header and row lists. A
// null key counts as not found; it must not reach AttrIndex, because a string_view cannot be made
// from a null pointer.
TMDIAttrVer& AttrFind(TMDIAttrVerArr& list, const char* key, const char* operation) {
  return Wrapped(operation, [&]() -> TMDIAttrVer& {
    const int i = key ? AttrIndex(list, key) : -1;
    if (i < 0) throw Exception("Атрибут указанного типа не найден.");
    return list[static_cast<size_t>(i)];
  });
}

// Copies only the groups whose bits are set in fields. An edit thus leaves the rest as inherited
// from the previous version. The default value and the mask are converted from UTF-8 to code page
// 1251 on the way. Both procedures share one bit, so an edit that sets it replaces the check and
// the apply procedure together.
void SetValues(TMDIAttrVer& a, const TMDIAttrValues& v, int fields) {
  if (fields & aefCanValue) a.CanValue = v.CanValue;
  if (fields & aefDefValue) a.DefValue = Utf8ToCp1251(v.DefValue);
  if (fields & aefMaxLength) a.MaxLength = v.MaxLength;
  if (fields & aefCheckMask) a.CheckMask = Utf8ToCp1251(v.CheckMask);
  if (fields & aefProcs) {
    a.CheckFunc = v.Check;
    a.ApplyProc = v.Apply;
  }
}
// A new attribute has nothing to inherit, so it takes all the groups. A group added to SetValues
// has to be added here as well.
constexpr int kAllFields = aefCanValue | aefDefValue | aefMaxLength | aefCheckMask | aefProcs;

TMDIAttrVer NewAttr(const TMDIAttributes& attributes, const TMDIAttrLayout& layout) {
  TMDIAttrVer a;
  a.AttrInfo = &CatalogueEntry(attributes, layout.Key);
  SetValues(a, layout.V, kAllFields);
  return a;
}

void AttrAdd(TMDIAttrVerArr& list, const TMDIAttributes& attributes, const TMDIAttrLayout& layout,
             const char* operation) {
  Wrapped(operation, [&] { list.push_back(NewAttr(attributes, layout)); });
}

void RowAttrInsertBefore(TMDIAttrVerArr& list, const TMDIAttributes& attributes, const TMDIAttrLayout& layout,
                         std::string_view before) {
  // An unknown neighbour is an error and not a request to append. ApplyChange decides between
  // appending and inserting before it calls this.
  Wrapped("Сбой вставки атрибута в список атрибутов строки секции.", [&] {
    const int i = AttrIndex(list, before);
    if (i < 0) throw Exception("Атрибут указанного типа не найден.");
    list.insert(list.begin() + i, NewAttr(attributes, layout));
  });
}

void RowAttrDelete(TMDIAttrVerArr& list, const char* key) {
  Wrapped("Сбой удаления атрибута из списка атрибутов строки секции.", [&] {
    const int i = key ? AttrIndex(list, key) : -1;
    if (i < 0) throw Exception("Атрибут указанного типа не найден.");
    list.erase(list.begin() + i);
  });
}

void FillSection(TMDISectVer& s, const TMDISectLayout& layout, const TMDIAttributes& attributes) {
  // Completes a section that SectAdd or SectInsertBefore has just made. Attributes are appended in
  // the order of the layout, so a second call on the same section would double them, and
  // CheckAttributes refuses duplicates.
  s.SectPar = &MDISectionsInfo[layout.Parent];
  s.OnlyOne = layout.OnlyOne;
  s.Obligat = layout.Obligat;
  s.MustRow = layout.MustRow;
  s.RowAttr.ApplyProc = layout.RowProc;
  for (const TMDIAttrLayout& a : layout.Hdr)
    AttrAdd(s.HdrAttr.AttrArr, attributes, a, "Сбой добавления нового атрибута в заголовок секции.");
  for (const TMDIAttrLayout& a : layout.Row)
    AttrAdd(s.RowAttr.AttrArr, attributes, a, "Сбой добавления нового атрибута в строку секции.");
}

// ---- Version lists

// The messages of one kind of ";"-separated list of items and ranges.
struct TRangeListTexts {
  const char* Failure;   // with the version's GUID
  const char* NoItems;
  const char* EmptyItem;
  const char* TooManyParts;
};

// Splits the list into items and each item at "-" into one part or a range
// of two, handing the parts of each item to prepare.
template <class F>
void PrepareRangeList(const TMDIStructVer& ver, const std::string& list, const TRangeListTexts& texts, F&& prepare) {
  // The formatted text is a temporary. It lives until the whole call of Wrapped has finished, so
  // its c_str() stays valid while the lambda runs.
  Wrapped(StrFormat(texts.Failure, ver.StructGUID.c_str()).c_str(), [&] {
    // A list "1.0-2.0;3.0" gives two items, the first with two parts and the second with one. An
    // empty list fails as having no items, and a stray ";" gives an item without parts, which
    // fails as empty. For "1.0-" the second part is an empty text, which is left to prepare to
    // judge.
    const auto items = SplitAt(list, ';');
    if (items.empty()) throw Exception(texts.NoItems);
    for (std::string_view item : items) {
      const auto parts = SplitAt(item, '-');
      if (parts.empty()) throw Exception(texts.EmptyItem);
      if (parts.size() > 2) throw Exception(texts.TooManyParts);
      prepare(parts);
    }
  });
}

void PrepareVersionMCD(TMDIStructVer& ver) {
  static constexpr TRangeListTexts kTexts = {
      "Структура \"%s\". Сбой подготовки информаци о версии метаданных.",
      "Не определена версия ЗаВеК, для которой актуальна версия метаданных.", "Элемент списка с версиями пуст.",
      "Некорректная информация с версиями, диапазон содержит более 2-х элементов."};
  // A version made from its predecessor arrives with the predecessor's parsed ranges. Without
  // clearing they would remain in front of the new ones.
  ver.VersionMCDArr.clear();
  PrepareRangeList(ver, ver.VersionMCD, kTexts, [&](const std::vector<std::string_view>& parts) {
    TMDIStructPrpVersionMCDInfo& e = ver.VersionMCDArr.emplace_back();
    TMDIHist::MDIStructVerMCDPrepare(parts[0], &e.VersionMCDBgn);
    // A single version fills only the start and leaves the kind and the end as the new entry had
    // them. Only two parts make it a period.
    if (parts.size() < 2) return;
    e.VersionMCDKnd = vmkPeriod;
    TMDIHist::MDIStructVerMCDPrepare(parts[1], &e.VersionMCDEnd);
    // Equal ends are allowed. "2.0-1.5" is refused, since the comparison of 2 with 1 decides in
    // the first place.
    if (TMDIHist::MDIStructVerMCDCompare(&e.VersionMCDBgn, &e.VersionMCDEnd) > 0)
      throw Exception(
          StrFormat("Номер версии начала периода \"%s\" больше номера версии окончания периода \"%s\" актуальности.",
                    e.VersionMCDBgn.VerStr.c_str(), e.VersionMCDEnd.VerStr.c_str()));
  });
}

// A date "dd.mm.yyyy"; 0 for a text that is none.
TDateTime DateOf(std::string_view text) {
  TDateTime d = 0;
  return TryTextToDateDMY(text, d, '.') ? d : 0;
}

void PrepareVersionDat(TMDIStructVer& ver) {
  static constexpr TRangeListTexts kTexts = {
      "Структура \"%s\". Сбой подготовки информаци о датах структуры.", "Не определена дата актуальности.",
      "Элемент списка с датами актуальности пуст.",
      "Некорректная информация с периодом актуальности, диапазон содержит более 2-х элементов."};
  // The dates follow the same pattern as the program versions: old entries are dropped, then each
  // item becomes one date or a period.
  ver.VersionDatArr.clear();
  PrepareRangeList(ver, ver.VersionDat, kTexts, [&](const std::vector<std::string_view>& parts) {
    TMDIStructPrpVersionDatInfo& e = ver.VersionDatArr.emplace_back();
    e.VersionDatBgn = DateOf(parts[0]);
    // DateOf reports an unreadable text as 0, so this test has to come before the value is used as
    // a date or compared with the end.
    if (e.VersionDatBgn == 0) throw Exception("Обнаружена некорректная дата начала периода актуальности.");
    if (parts.size() < 2) return;
    e.VersionDatKnd = vdkPeriod;
    e.VersionDatEnd = DateOf(parts[1]);
    if (e.VersionDatEnd == 0) throw Exception("Обнаружена некорректная дата окончания периода актуальности.");
    // A period may begin and end on the same day; only a reversed one is refused.
    if (e.VersionDatBgn > e.VersionDatEnd)
      throw Exception("Дата начала периода больше даты окончания периода актуальности.");
  });
}

void SetIdentity(TMDIStructVer& ver, const TMDIVersionLayout& layout) {
  // The GUID comes first because the failure texts of both parsers quote it. Each version or date
  // text must likewise be assigned before its parser, which reads it from ver. On a copied version
  // these lines replace the predecessor's identity, while the creating procedure is left for
  // HistMake to decide.
  ver.StructGUID = layout.StructGUID;
  ver.VersionMCD = layout.VersionMCD;
  PrepareVersionMCD(ver);
  ver.VersionDat = layout.VersionDat;
  PrepareVersionDat(ver);
  ver.VersionNot = Utf8ToCp1251(layout.VersionNot);
  ver.FlagReverse = layout.FlagReverse;
}

// Turns a copy of the predecessor into the version.
void ApplyChange(TMDIStructVer& ver, const TMDIChange& c, const TMDIAttributes& attributes) {
  // The changes work directly on the copied sections. Each one sees the result of those before it,
  // so a section has to be added before a later change can edit it.
  auto& sections = ver.SectionArr;
  switch (c.Op) {
    case mdiChSectDelete:
      SectDelete(sections, c.Sect);
      break;
    case mdiChSectAddAfter: {
      if (!c.NewSect) throw Exception("Не определена информация о секции.");
      const int after = SectIndex(sections, c.Sect);
      if (after < 0) throw Exception("Секция указанного вида не найдена.");
      // Adding after a section means inserting before its right neighbour, or appending if there
      // is none. With three sections, adding after index 1 inserts before the one at index 2,
      // while adding after index 2 appends, as 2 + 1 equals the size.
      TMDISectVer& s = static_cast<size_t>(after) + 1 == sections.size()
                           ? SectAdd(sections, c.NewSect->Kind)
                           : SectInsertBefore(sections, c.NewSect->Kind,
                                              sections[static_cast<size_t>(after) + 1].SectInf->Kind);
      // The reference from the insertion is used at once. Nothing may add to the section list
      // between the two steps, or it could dangle.
      FillSection(s, *c.NewSect, attributes);
      break;
    }
    case mdiChSectObligat:
      SectFind(sections, c.Sect).Obligat = c.Flag;
      break;
    case mdiChRowProc:
      SectFind(sections, c.Sect).RowAttr.ApplyProc = c.Proc;
      break;
    case mdiChRowAttrDelete:
      RowAttrDelete(SectFind(sections, c.Sect).RowAttr.AttrArr, c.Key);
      break;
    case mdiChRowAttrAddAfter: {
      TMDIAttrVerArr& list = SectFind(sections, c.Sect).RowAttr.AttrArr;
      // The position works as for sections: append after the last attribute, otherwise insert
      // before the right neighbour. A missing key or an attribute that is not in the row is an
      // error.
      const int after = c.Key ? AttrIndex(list, c.Key) : -1;
      if (after < 0) throw Exception("Атрибут указанного типа не найден.");
      if (static_cast<size_t>(after) + 1 == list.size())
        AttrAdd(list, attributes, c.Attr, "Сбой добавления нового атрибута в строку секции.");
      else
        RowAttrInsertBefore(list, attributes, c.Attr, list[static_cast<size_t>(after) + 1].AttrInfo->Kind);
      break;
    }
    case mdiChHdrAttrEdit:
      // The attribute is found by c.Key, while the new values come from c.Attr. Only the groups
      // named in c.Fields are taken over; the others keep the predecessor's values.
      SetValues(AttrFind(SectFind(sections, c.Sect).HdrAttr.AttrArr, c.Key,
                         "Сбой поиска атрибута в списке заголовка секции."),
                c.Attr.V, c.Fields);
      break;
    case mdiChRowAttrEdit:
      SetValues(AttrFind(SectFind(sections, c.Sect).RowAttr.AttrArr, c.Key,
                         "Сбой поиска атрибута в списке строки секции."),
                c.Attr.V, c.Fields);
      break;
  }
}

const TMDIStructVer& StructVerByGUID(const TMDIStructVerArr& arr, const std::string& guid) {
  return Wrapped("Сбой получения версии метаданных из списка по GUID.", [&]() -> const TMDIStructVer& {
    // An empty GUID gets its own message before the search. The result refers to an element of
    // arr, so a caller that goes on to extend arr needs a copy.
    if (guid.empty()) throw Exception("Не определен GUID.");
    for (const TMDIStructVer& v : arr)
      if (v.StructGUID == guid) return v;
    throw Exception(StrFormat("Версия метаданных \"%s\" не найдена.", guid.c_str()));
  });
}

// ---- Self-check

void CheckCircularity(const TMDIStructVer& ver, size_t j) {
  // Walks from section j through its parents until it reaches mdiSect_NONE. If A names B as its
  // parent and B names A, the set holds A, then A and B, and the next parent, A, is already there,
  // so the walk fails. Each step either ends the walk or adds a new kind, so it cannot run
  // forever.
  Wrapped("Сбой контроля циркулярности секций.", [&] {
    if (j >= ver.SectionArr.size())
      throw Exception(StrFormat(
          "Индекс контролируемой секции \"%d\" выходит за пределы размерности списка секций.", static_cast<int>(j)));
    const TMDISectVer& start = ver.SectionArr[j];
    // The start is in the set from the beginning, so a section that names itself as parent is
    // caught at the first step.
    TMDISectionKindSet visited{start.SectInf->Kind};
    const TMDISectVer* s = &start;
    for (;;) {
      const TMDISectionKind parent = s->SectPar->Kind;
      if (parent == mdiSect_NONE) return;
      if (visited.Contains(parent))
        throw Exception(
            StrFormat("Обнаружена циркулярная зависимость для секции \"%s\".", start.SectInf->Name));
      visited.Include(parent);
      // A parent must itself belong to this version. Deleting a section while its children remain
      // is therefore found here.
      const int i = SectIndex(ver.SectionArr, parent);
      if (i < 0)
        throw Exception(StrFormat("Секция \"%s\", указанная в качестве родителя отсуствует в списке допустимых для "
                                  "текущей версии структуры.",
                                  MDISectionsInfo[parent].Name));
      s = &ver.SectionArr[static_cast<size_t>(i)];
      // HistCheck has tested the parent pointer of the start only. The sections met on the way may
      // stand later in the list and be untested, so they are tested before the next step reads
      // them.
      if (!s->SectPar) throw Exception("Не определена информация о родительской секции.");
    }
  });
}

void CheckAttributes(const TMDIStructVer& ver, TMDIMaskSet& masks) {
  Wrapped("Сбой контроля атрибутов версии структуры.", [&] {
    for (const TMDISectVer& s : ver.SectionArr) {
      // Relies on HistCheck having found SectInf set in each section before this is called.
      const char* section = s.SectInf->Name;
      for (const TMDIAttrVerArr* list : {&s.HdrAttr.AttrArr, &s.RowAttr.AttrArr}) {
        const bool header = list == &s.HdrAttr.AttrArr;
        // The set is new for each list. An attribute may therefore stand in both the header and
        // the row of one section, but not twice in either.
        std::set<std::string_view> seen;
        for (const TMDIAttrVer& a : *list) {
          if (!a.AttrInfo || a.AttrInfo->Kind == attrKey_NO_ATTRIBUTE)
            throw Exception(StrFormat("Обнаружен пустой атрибут. В секции \"%s\".", section));
          if (!seen.insert(a.AttrInfo->Kind).second)
            throw Exception(StrFormat(header ? "Обнаружен дубликат атрибута заголовка секции \"%s\" в секции \"%s\"."
                                             : "Обнаружен дубликат атрибута строки \"%s\" в секции \"%s\".",
                                      a.AttrInfo->Name.c_str(), section));
          if (a.CheckMask.empty()) continue;
          try {
            // The result of the match does not matter. The call is there to bring out an exception
            // from an unusable mask, which is replaced by a message naming section and attribute.
            // The mask also stays in the set, where TMDIHist::Mask later looks it up.
            masks.Add(a.CheckMask).Matches("TEST_STRING");
          } catch (...) {
            throw Exception(StrFormat("Секция \"%s\". Для атрибута \"%s\" указана некорректная маска \"%s\".", section,
                                      a.AttrInfo->Name.c_str(), Cp1251ToUtf8(a.CheckMask).c_str()));
          }
        }
      }
    }
  });
}

}  // namespace

// ---- Version texts

void TMDIHist::MDIStructVerMCDPrepare(std::string_view VerStr, TMDIStructPrpVersionMCD* PStructVer) {
  // Reads one to four numbers separated by dots into the version's fields. Those the text does not
  // give keep what the structure already held: "2.1" sets VarMaj to 2 and VarMin to 1 and leaves
  // VarRel and VarBld alone.
  Wrapped("Сбой разбора строкового представления версии.", [&] {
    const std::string_view text = TrimControl(VerStr);
    if (text.empty()) throw Exception("Не определено строковое представление версии.");
    if (!PStructVer) throw Exception("Не определена структура для сохранения версии.");
    const auto parts = SplitAt(text, '.');
    if (parts.empty()) throw Exception("Обнаружена пустая версия.");
    if (parts.size() > 4) throw Exception("Версия должна содержать не более 4-х цифр через точку.");
    int32_t* fields[4] = {&PStructVer->VarMaj, &PStructVer->VarMin, &PStructVer->VarRel, &PStructVer->VarBld};
    for (size_t i = 0; i < parts.size(); ++i)
      if (!TryStrToIntA(parts[i], *fields[i])) *fields[i] = -1;
    if (PStructVer->VarMaj == -1) throw Exception("Некорректный номер мажорной версии.");
    if (PStructVer->VarMin == -1) throw Exception("Некорректный номер минорной версии.");
    if (PStructVer->VarRel == -1) throw Exception("Некорректный номер релиза версии.");
    if (PStructVer->VarBld == -1) throw Exception("Некорректный номер билда версии.");
    // The text is stored last, so it changes only when all the parts have been accepted. It is the
    // trimmed form, and it is a copy because VerStr is only a view.
    PStructVer->VerStr = std::string(text);
  });
}

// Returns 1, 0 or -1. The first differing number decides, from major to build, and numbers are
// compared as numbers: 1.10 is later than 1.9, as 10 is greater than 9.
int TMDIHist::MDIStructVerMCDCompare(const TMDIStructPrpVersionMCD* Ver1, const TMDIStructPrpVersionMCD* Ver2) {
  return Wrapped("Сбой сравнения версий.", [&] {
    if (!Ver1 || !Ver2) throw Exception("Не определена одна из версий.");
    const int32_t a[4] = {Ver1->VarMaj, Ver1->VarMin, Ver1->VarRel, Ver1->VarBld};
    const int32_t b[4] = {Ver2->VarMaj, Ver2->VarMin, Ver2->VarRel, Ver2->VarBld};
    for (int i = 0; i < 4; ++i)
      if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
  });
}

// ---- Building

void TMDIHist::HistMake(TMDIStructVerArr& arr, std::span<const TMDIVersionLayout> layouts,
                        const TMDIAttributes& attributes) {
  Wrapped("Сбой подготовки истории метаданных в TMDIHist.HistMake().", [&] {
    // Any earlier contents are dropped, so the result depends on the layouts alone.
    arr.clear();
    // Every version is built in place, so the array never moves a version
    // while it is being copied.
    arr.reserve(layouts.size());
    // The first layout lists its sections in full. Each later one holds only its changes against
    // the version just before it, so the order of the layouts is part of their meaning.
    for (size_t n = 0; n < layouts.size(); ++n) {
      const TMDIVersionLayout& layout = layouts[n];
      if (n == 0) {
        TMDIStructVer& ver = Wrapped("Сбой добавления версии структуры метаданных.",
                                     [&]() -> TMDIStructVer& { return arr.emplace_back(); });
        SetIdentity(ver, layout);
        ver.MDCreateProc = layout.MDCreateProc;
        for (const TMDISectLayout& s : layout.Sections) FillSection(SectAdd(ver.SectionArr, s.Kind), s, attributes);
        continue;
      }
      const std::string previous = arr.back().StructGUID;
      // The predecessor is copied in full before the array gets a new element, and the copy is
      // then moved in. Changes made to the new version therefore never reach the older one.
      TMDIStructVer copy = Wrapped("Сбой копирования версии метаданных.",
                                   [&] { return StructVerByGUID(arr, previous); });
      TMDIStructVer& ver = Wrapped("Сбой добавления версии структуры метаданных.",
                                   [&]() -> TMDIStructVer& { return arr.emplace_back(std::move(copy)); });
      SetIdentity(ver, layout);
      // The first versions keep the builders of the first format.
      if (layout.MDCreateProc == cpvProcDef) ver.MDCreateProc = cpvProcDef;
      // Applied in the order of the layout and after SetIdentity, so the version already carries
      // its own GUID.
      for (const TMDIChange& c : layout.Changes) ApplyChange(ver, c, attributes);
    }
  });
}

// ---- Self-check

void TMDIHist::HistCheck(const TMDIStructVerArr& arr, TMDIMaskSet& masks) {
  // Stops at the first violation by throwing. The order of the tests matters, since the later ones
  // use pointers that the earlier ones have found to be set.
  Wrapped("Сбой контроля истории метаданных в TMDIHist.HistCheck().", [&] {
    for (size_t i = 0; i < arr.size(); ++i) {
      const TMDIStructVer& ver = arr[i];
      if (TrimControl(ver.StructGUID).empty())
        throw Exception(StrFormat("Не указан идентификатор версии метаданных № %d.", static_cast<int>(i)));
      // Comparing with the earlier versions only is enough, as each pair is met once. GUIDs must
      // be unique because StructVerByGUID returns the first match.
      for (size_t k = 0; k < i; ++k)
        if (arr[k].StructGUID == ver.StructGUID) throw Exception("Обнаружен дубликат идентификатора версии метаданных.");
      if (TrimControl(ver.VersionMCD).empty())
        throw Exception("Не указана версия ЗаВеК, для которой даная версия струкутры актуальна.");
      if (ver.SectionArr.empty()) throw Exception("Список секций пуст.");
      for (size_t j = 0; j < ver.SectionArr.size(); ++j) {
        const TMDISectVer& s = ver.SectionArr[j];
        if (!s.SectInf) throw Exception("Не определена информация о секции.");
        if (!s.SectPar) throw Exception("Не определена информация о родительской секции.");
        CheckCircularity(ver, j);
      }
      // Duplicates are looked for in a second loop, when SectInf is known to be set in all the
      // sections. They matter because SectIndex finds only the first section of a kind.
      TMDISectionKindSet kinds;
      for (const TMDISectVer& s : ver.SectionArr) {
        if (kinds.Contains(s.SectInf->Kind))
          throw Exception(StrFormat("Обнаружен дубликат секции \"%s\".", s.SectInf->Name));
        kinds.Include(s.SectInf->Kind);
      }
      CheckAttributes(ver, masks);
    }
  });
}

// For callers that want only the check: the masks collected on the way are discarded.
void TMDIHist::HistCheck(const TMDIStructVerArr& arr) {
  TMDIMaskSet masks;
  HistCheck(arr, masks);
}

// Builds first and checks afterwards, filling FMasks during the check. If either step throws, no
// object comes into being, so an existing history has passed the check.
TMDIHist::TMDIHist(std::span<const TMDIVersionLayout> layouts, const TMDIAttributes& attributes) {
  HistMake(FStructVerArr, layouts, attributes);
  HistCheck(FStructVerArr, FMasks);
}

// An attribute without a mask gives nullptr. Otherwise the mask is looked up by its text among
// those the check has added; it belongs to this object and must not outlive it.
const TMDIMask* TMDIHist::Mask(const TMDIAttrVer& attr) const {
  return attr.CheckMask.empty() ? nullptr : FMasks.Find(attr.CheckMask);
}

// ---- The process-wide history

namespace {
// The mutex guards the creation of gHist, which owns the history. gHistReady holds the same
// address for readers, who need no lock once it is set.
std::mutex gHistLock;
std::unique_ptr<TMDIHist> gHist;
std::atomic<const TMDIHist*> gHistReady{nullptr};
}  // namespace

// The lambda fills the local hist and the caller becomes its owner. A failure is logged first and
// then passed on to RunSelfCheck, which has been given the caption for an error message.
std::unique_ptr<TMDIHist> MakeMDIHistAtStartup(std::span<const TMDIVersionLayout> layouts,
                                               const TMDIAttributes& attributes) {
  std::unique_ptr<TMDIHist> hist;
  RunSelfCheck(TaskMessageCaption(tmkError), [&] {
    try {
      hist = std::make_unique<TMDIHist>(layouts, attributes);
    } catch (const std::exception& e) {
      // The log keeps the reason even where the message cannot be shown.
      LogText(e.what(), true);
      // Throwing without an operand passes on the same exception with its own type, not a copy cut
      // down to std::exception.
      throw;
    }
  });
  return hist;
}

void InitMDIHist() {
  // The lock is held during the whole build, so a second thread waits and then finds gHist set.
  // Code that runs inside the build must not call MDIHist() on the same thread, because the mutex
  // is not recursive.
  std::lock_guard lock(gHistLock);
  if (gHist) return;
  gHist = MakeMDIHistAtStartup(MDIVersionLayouts(), MDIAttributes());
  // The address is published only after the history is complete. The release here pairs with the
  // acquire in MDIHist(), so a reader that sees the pointer also sees the finished contents.
  gHistReady.store(gHist.get(), std::memory_order_release);
}

const TMDIHist& MDIHist() {
  // The usual path is a single atomic read. Only a call that comes before the history is ready
  // goes on to InitMDIHist(), and an exception from the build then reaches that caller.
  if (const TMDIHist* ready = gHistReady.load(std::memory_order_acquire)) return *ready;
  InitMDIHist();
  return *gHistReady.load(std::memory_order_acquire);
}

}  // namespace zavek
