/*
 * Builds the process-wide attribute catalogue from a table of rows and answers lookups by key.
 * Rows become entries, missing notes are derived from titles, and a case-blind hash index maps
 * each key to its entry's position. The catalogue is checked before it is published through an
 * atomic pointer, so readers never see one that is half built or failed its check. Building and
 * freeing share one mutex; a lookup takes it only while nothing is published.
 */
#include "metadata/catalog/AttributeCatalog.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "metadata/catalog/SectionCatalog.h"
#include "metadata/catalog/SelfCheck.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// A note for an entry whose row gives none: the section's own note for the
// entry titled with a section keyword, else the title without its item
// number, as a sentence.
std::string DerivedNote(std::string_view title) {
  const TMDISectionKind kind = SectionKindByName(title);
  if (kind != mdiSect_NONE) return MDISectionsInfo[kind].Note;
  size_t i = 0;
  while (i < title.size() && title[i] >= '0' && title[i] <= '9') ++i;
  if (i > 0 && i < title.size() && title[i] == '.') {
    size_t j = i + 1;
    while (j < title.size() && title[j] >= '0' && title[j] <= '9') ++j;
    // Digits are needed on both sides of the dot: "1.10 Флаг" becomes "Флаг", while "35.
    // Порядковый номер" keeps its number.
    if (j > i + 1 && j < title.size() && title[j] == ' ') title.remove_prefix(j + 1);
  }
  std::string note(title);
  // A title that already ends in a full stop gets no second one, and an empty title gives an empty
  // note.
  if (!note.empty() && note.back() != '.') note += '.';
  return note;
}

std::mutex gCatalogueLock;
std::unique_ptr<TMDIAttributes> gCatalogue;
// Set once the catalogue is built and checked: lookups after start-up take no lock.
std::atomic<const TMDIAttributes*> gReady{nullptr};

}  // namespace

constinit const TSyClassInfo TMDIAttrInfo::ClassInfo = SyClassInfo<TMDIAttrInfo, TMDObj>("TMDIAttrInfo");
constinit const TSyClassInfo TMDIAttributes::ClassInfo = SyClassInfo<TMDIAttributes, TMDObj>("TMDIAttributes");

void TMDIAttrInfo::Reset() {
  TMDObj::Reset();
  Kind.clear();
  Name.clear();
  Note.clear();
  CnvT = mdiAttrVC_ConvertMDL;
  Chck = MDIAttrChOffNone;
}

// Must fold case just as TFoldEqual does: keys that compare equal have to hash equal, or a lookup
// in another case would miss its entry.
size_t TMDIAttributes::TFoldHash::operator()(std::string_view s) const noexcept {
  size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return h;
}

bool TMDIAttributes::TFoldEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return AsciiSameText(a, b);
}

TMDIAttrInfo* TMDIAttributes::AddAttrInfo() { return &AddNew<TMDIAttrInfo>(); }

void TMDIAttributes::RebuildIndex() {
  FAttrIndex.clear();
  FAttrIndex.reserve(static_cast<size_t>(Count()));
  // emplace keeps the first of two equal keys, so a duplicate stays unreachable by key;
  // CheckAttributesInfo is what reports it.
  for (int i = 0; i < Count(); ++i)
    if (const TMDIAttrInfo* info = Item(i)) FAttrIndex.emplace(info->Kind, i);
}

const TMDIAttrInfo* TMDIAttributes::GetAttrInfoByKind(std::string_view kind) const {
  auto it = FAttrIndex.find(kind);
  if (it == FAttrIndex.end()) return nullptr;
  return Item(it->second);
}

std::unique_ptr<TMDIAttributes> MakeMDIAttributes(std::span<const TMDIAttrRow> rows) {
  auto attributes = std::make_unique<TMDIAttributes>();
  attributes->SetCapacity(static_cast<int>(rows.size()));
  for (const TMDIAttrRow& row : rows) {
    TMDIAttrInfo* info = attributes->AddAttrInfo();
    info->Kind = row.Kind ? row.Kind : "";
    info->Name = row.Name ? row.Name : "";
    // Only a null Note is derived; an empty string in the row stays an empty note.
    info->Note = row.Note ? std::string(row.Note) : DerivedNote(info->Name);
    info->CnvT = row.CnvT;
    info->Chck = row.Chck;
  }
  attributes->RebuildIndex();
  return attributes;
}

void CheckAttributesInfo(const TMDIAttributes& attributes) {
  std::unordered_set<std::string> seen;
  for (int i = 0; i < attributes.Count(); ++i) {
    const TMDIAttrInfo* info = attributes.Item(i);
    if (!info) throw Exception("В справочнике атрибутов обнаружен объект недопустимого типа.");
    if (info->Kind.empty())
      throw Exception("В справочнике атрибутов обнаружен атрибут с пустым признаком Вида атрибута.");
    if (info->Name.empty())
      throw Exception(
          StrFormat("В справочнике атрибутов обнаружен атрибут с пустым наименованием \"%s\".", info->Kind.c_str()));
    // Upper-cased so that keys differing only in case count as duplicates, as they do in the
    // index.
    if (!seen.insert(AsciiUpperCopy(info->Kind)).second)
      throw Exception(StrFormat("В справочнике атрибутов обнаружен дубликат вида атрибута \"%s\".", info->Kind.c_str()));
  }
}

void BuildMDIAttributes() {
  std::lock_guard lock(gCatalogueLock);
  // A caller that waited for the lock while another built the catalogue leaves here.
  if (gCatalogue) return;
  std::unique_ptr<TMDIAttributes> built;
  RunSelfCheck("Attributes Init", [&] { built = MakeMDIAttributes(MDIAttributeTable); });
  RunSelfCheck("Attributes Info check", [&] { CheckAttributesInfo(*built); });
  // Reached only when both steps passed: an exception from either leaves gCatalogue empty, and the
  // next call starts afresh.
  gCatalogue = std::move(built);
  gReady.store(gCatalogue.get(), std::memory_order_release);
}

const TMDIAttributes& MDIAttributes() {
  if (const TMDIAttributes* ready = gReady.load(std::memory_order_acquire)) return *ready;
  BuildMDIAttributes();
  return *gReady.load(std::memory_order_acquire);
}

void FreeMDIAttributes() {
  try {
    std::lock_guard lock(gCatalogueLock);
    // Withdrawn before the entries are destroyed, so a later lookup does not pick up a pointer to
    // freed memory; it builds the catalogue again.
    gReady.store(nullptr, std::memory_order_release);
    gCatalogue.reset();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе FreeMDIAttributes().");
  }
}

}  // namespace zavek
