/*
 * Holds the inventory of electronic documents as a tree: a root list with documents, files and
 * attributes, where each document has a file list of its own. Property tables tie the published
 * names to the members, and the class records built on them are registered once, by the first root
 * list made or by a direct call. Adding methods build an object, hand its ownership to the
 * container and return a reference to it. A document stores no period; it is worked out from the
 * dates of its files on each request.
 */
#include "integrity/EDocInventory.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "platform/Calendar.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

// A "dd.mm.yyyy" text as a date; false for any other text.
bool ReadDate(const std::string& Text, TDateTime& Value) {
  // The length and the two dots are tested first, then the trailing %c must find nothing:
  // "01.02.202x" reads 1, 2 and 202 and then the "x", which makes four values and is refused. A
  // date that does not exist, such as 31.02.2020, is left to TryEncodeDate to refuse.
  int day = 0, month = 0, year = 0;
  char tail = 0;
  if (Text.size() != 10 || Text[2] != '.' || Text[5] != '.') return false;
  if (std::sscanf(Text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &tail) != 3) return false;
  return TryEncodeDate(year, month, day, Value);
}

// Writes the form that ReadDate accepts, with leading zeros: 1 February 2020 becomes "01.02.2020".
std::string WriteDate(TDateTime Value) {
  int year = 0, month = 0, day = 0;
  DecodeDate(Value, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  return text;
}

}  // namespace

// The property tables of the classes, one per class that has properties. The quoted names are
// separate from the C++ members, so renaming a member leaves the published name as it is, while
// changing a quoted name changes what is published.
struct TEDocProps {
  static constexpr TSyPropInfo kFile[] = {
      SyProp<&TEDocFile::FileName>("FileName"),
      SyProp<&TEDocFile::PBDate>("PBDate"),
      SyProp<&TEDocFile::PLDate>("PLDate"),
      SyProp<&TEDocFile::SoftwareTitle>("SoftwareTitle"),
      SyProp<&TEDocFile::SoftwareVersion>("SoftwareVersion"),
      SyProp<&TEDocFile::Encoding>("Encoding"),
      SyProp<&TEDocFile::Description>("Description"),
      SyProp<&TEDocFile::Hash>("Hash"),
      SyProp<&TEDocFile::ArchHash>("ArchHash"),
      SyProp<&TEDocFile::SortPos>("SortPos"),
      SyProp<&TEDocFile::AbsNumber>("AbsNumber"),
  };
  // Period has no field behind it: reading computes it with GetPeriod, and a value being set goes
  // to IgnorePeriod.
  static constexpr TSyPropInfo kDoc[] = {
      SyProp<&TEDoc::IdDoc>("IdDoc"),
      SyProp<&TEDoc::Title>("Title"),
      SyProp<&TEDoc::GetPeriod, &TEDoc::IgnorePeriod>("Period"),
      SyProp<&TEDoc::fIndex>("fIndex"),
  };
  static constexpr TSyPropInfo kAttribute[] = {
      SyProp<&TEDocAttribute::AttributeId>("AttributeId"),
      SyProp<&TEDocAttribute::Description>("Description"),
      SyProp<&TEDocAttribute::AttributeType>("AttributeType"),
      SyProp<&TEDocAttribute::Capacity>("Capacity"),
      SyProp<&TEDocAttribute::Dimension>("Dimension"),
      SyProp<&TEDocAttribute::P_4_2_14>("P_4_2_14"),
      SyProp<&TEDocAttribute::P_4_2_13>("P_4_2_13"),
      SyProp<&TEDocAttribute::P_4_2_12>("P_4_2_12"),
      SyProp<&TEDocAttribute::P_4_2_11>("P_4_2_11"),
      SyProp<&TEDocAttribute::P_4_2_10>("P_4_2_10"),
      SyProp<&TEDocAttribute::P_4_2_14_isNotEmpty>("P_4_2_14_isNotEmpty"),
      SyProp<&TEDocAttribute::P_4_2_13_isNotEmpty>("P_4_2_13_isNotEmpty"),
      SyProp<&TEDocAttribute::P_4_2_12_isNotEmpty>("P_4_2_12_isNotEmpty"),
      SyProp<&TEDocAttribute::P_4_2_11_isNotEmpty>("P_4_2_11_isNotEmpty"),
      SyProp<&TEDocAttribute::P_4_2_10_isNotEmpty>("P_4_2_10_isNotEmpty"),
  };
  static constexpr TSyPropInfo kList[] = {
      SyProp<&TEDocList::ListDateDay>("ListDateDay"),
      SyProp<&TEDocList::ListDateMonth>("ListDateMonth"),
      SyProp<&TEDocList::ListDateYear>("ListDateYear"),
      SyProp<&TEDocList::KOFullName>("KOFullName"),
      SyProp<&TEDocList::InformationCarrierNumber>("InformationCarrierNumber"),
      SyProp<&TEDocList::InformationCarrierType>("InformationCarrierType"),
      SyProp<&TEDocList::AVSoftwareTitle>("AVSoftwareTitle"),
      SyProp<&TEDocList::AVSoftwareDay>("AVSoftwareDay"),
      SyProp<&TEDocList::AVSoftwareMonth>("AVSoftwareMonth"),
      SyProp<&TEDocList::AVSoftwareYear>("AVSoftwareYear"),
      SyProp<&TEDocList::KOLeaderPost>("KOLeaderPost"),
      SyProp<&TEDocList::KOLeaderName>("KOLeaderName"),
      SyProp<&TEDocList::KOAccountantPost>("KOAccountantPost"),
      SyProp<&TEDocList::KOAccountantName>("KOAccountantName"),
      SyProp<&TEDocList::KOWorkerPost>("KOWorkerPost"),
      SyProp<&TEDocList::KOWorkerName>("KOWorkerName"),
      SyProp<&TEDocList::WorkGroupLeaderPost>("WorkGroupLeaderPost"),
      SyProp<&TEDocList::WorkGroupLeaderName>("WorkGroupLeaderName"),
      SyProp<&TEDocList::CarrierMode>("CarrierMode"),
      SyProp<&TEDocList::P_4_1_4>("P_4_1_4"),
      SyProp<&TEDocList::FMTFILE>("FMTFILE"),
      SyProp<&TEDocList::FMTFILE_XML>("FMTFILE_XML"),
      SyProp<&TEDocList::FMTFILE_TXT>("FMTFILE_TXT"),
      SyProp<&TEDocList::P_1_2_2_2>("P_1_2_2_2"),
      SyProp<&TEDocList::P_1_2_3>("P_1_2_3"),
      SyProp<&TEDocList::P_1_2_4>("P_1_2_4"),
      SyProp<&TEDocList::P_1_2_5>("P_1_2_5"),
      SyProp<&TEDocList::P_1_2_7>("P_1_2_7"),
      SyProp<&TEDocList::P_1_2_8>("P_1_2_8"),
      SyProp<&TEDocList::P_1_2_9>("P_1_2_9"),
      SyProp<&TEDocList::P_1_2_10>("P_1_2_10"),
      SyProp<&TEDocList::P_1_2_10_isArray>("P_1_2_10_isArray"),
  };
};

// constinit makes these records ready before any dynamic initialisation, so static objects
// elsewhere can use them in whatever order they are constructed.
constinit const TSyClassInfo TEDocFile::ClassInfo = SyClassInfo<TEDocFile, TMDSource>("EDocFile", TEDocProps::kFile);
// The container classes have no table; what they carry is their children.
constinit const TSyClassInfo TEDocFiles::ClassInfo = SyClassInfo<TEDocFiles, TMDSource>("EDocFiles");
constinit const TSyClassInfo TEDoc::ClassInfo = SyClassInfo<TEDoc, TMDSource>("EDoc", TEDocProps::kDoc);
constinit const TSyClassInfo TEDocs::ClassInfo = SyClassInfo<TEDocs, TMDSource>("EDocs");
constinit const TSyClassInfo TEDocAttribute::ClassInfo =
    SyClassInfo<TEDocAttribute, TMDSource>("EDocAttribute", TEDocProps::kAttribute);
constinit const TSyClassInfo TEDocAttributes::ClassInfo = SyClassInfo<TEDocAttributes, TMDSource>("EDocAttributes");
constinit const TSyClassInfo TEDocList::ClassInfo = SyClassInfo<TEDocList, TMDSource>("EDocList", TEDocProps::kList);

// May be called repeatedly and from several threads; the list is registered a single time. A class
// added to the tree has to be added here as well, or it cannot be found by its name.
void RegisterEDocListClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (TSyClass c : {&TEDocList::ClassInfo, &TEDocs::ClassInfo, &TEDoc::ClassInfo, &TEDocFiles::ClassInfo,
                       &TEDocFile::ClassInfo, &TEDocAttributes::ClassInfo, &TEDocAttribute::ClassInfo})
      RegisterSyClass(c);
  });
}

// ---- Files ------------------------------------------------------------------

TEDocFile& TEDocFiles::AddFileEDocFile(const std::string& FileName, const std::string& Period,
                                       const std::string& SoftwareTitle, const std::string& SoftwareVersion,
                                       const std::string& Encoding, const std::string& Description,
                                       const std::string& Hash, const std::string& ArchHash, int InsPos) {
  auto file = std::make_unique<TEDocFile>();
  file->FileName = FileName;
  file->SoftwareTitle = SoftwareTitle;
  file->SoftwareVersion = SoftwareVersion;
  // A text of one or two characters is not taken as an encoding, and the field keeps its initial
  // value.
  if (Encoding.size() > 2) file->Encoding = Encoding;
  file->Description = Description;
  file->Hash = Hash;
  file->ArchHash = ArchHash;
  // Only recorded in the file; the object is handed to Add without a position.
  file->SortPos = InsPos;
  // Split at the first dash: "01.01.2020-31.03.2020" gives that beginning and that end. A text
  // without a dash, a single date or the "x" mark, goes whole into PLDate and leaves PBDate
  // untouched.
  if (const size_t dash = Period.find('-'); dash != std::string::npos) {
    file->PBDate = Period.substr(0, dash);
    file->PLDate = Period.substr(dash + 1);
  } else {
    file->PLDate = Period;
  }
  // Taken before the move, after which the pointer is empty. The reference is valid as long as the
  // list keeps the file.
  TEDocFile& ref = *file;
  Add(std::move(file));
  return ref;
}

// The cast is unchecked, so nothing but TEDocFile objects may be added to this list.
TEDocFile& TEDocFiles::File(int Index) const { return static_cast<TEDocFile&>(*GetItemByIndex(Index)); }

// ---- Documents --------------------------------------------------------------

TEDoc::TEDoc() { Add(std::make_unique<TEDocFiles>()); }

// Keeps IdDoc and the base class's id the same; assigning IdDoc directly would change only one of
// them.
void TEDoc::SetId(const std::string& Value) {
  IdDoc = Value;
  TMDSource::SetId(Value);
}

// The constructor adds the list, so this raises only when it has been taken out since. GetPeriod
// is milder and treats a missing list as one without files.
TEDocFiles& TEDoc::FileList() const {
  TEDocFiles* files = ChildOf<TEDocFiles>();
  if (!files) throw Exception("EDoc.EDocFiles не найден");
  return *files;
}

// Spans from the earliest PBDate to the latest PLDate. Files with 01.01.2020-31.03.2020 and with
// the single date 15.05.2020 give "[01.01.2020 - 15.05.2020]", as a single date moves only the
// end.
std::string TEDoc::GetPeriod() const {
  if (IdDoc.find("VDATASET") != std::string::npos) return {};
  TDateTime first = 0, last = 0;  // last starts at the zero date 30.12.1899
  // Starts far in the future, so that the first readable date replaces it; the end starts low for
  // the same reason.
  TryEncodeDate(9999, 1, 1, first);
  const TEDocFiles* files = ChildOf<TEDocFiles>();
  for (int i = 0; files && i < files->Count(); ++i) {
    const TEDocFile& f = files->File(i);
    // One file with this mark decides for the whole document, whatever the other files hold.
    if (f.PLDate == "x") return "(Период не определен)";
    TDateTime d = 0;
    // An empty or unreadable date is passed over and does not disturb the span found so far.
    if (ReadDate(f.PBDate, d)) first = std::min(first, d);
    if (ReadDate(f.PLDate, d)) last = std::max(last, d);
  }
  return "[" + WriteDate(first) + " - " + WriteDate(last) + "]";
}

TEDoc& TEDocs::Append(std::unique_ptr<TEDoc> Doc) {
  TEDoc& ref = *Doc;
  Add(std::move(Doc));
  return ref;
}

TEDoc& TEDocs::AddDocument(const std::string& Title, int Index) {
  auto doc = std::make_unique<TEDoc>();
  doc->Title = Title;
  // Count is read before the document is added: with three documents, -1 gives the new one index
  // 3.
  doc->fIndex = Index == -1 ? Count() : Index;
  TEDoc& ref = Append(std::move(doc));
  // Sorting follows every addition, so positions obtained earlier may now name other documents.
  // The returned reference names the object, not its place.
  Sort([](TSyPersistent* a, TSyPersistent* b) {
    const int ka = static_cast<TEDoc*>(a)->fIndex, kb = static_cast<TEDoc*>(b)->fIndex;
    // Compared instead of subtracted, which could overflow for indexes far apart.
    return ka < kb ? -1 : ka > kb ? 1 : 0;
  });
  return ref;
}

EDoc* TEDocs::GetItemById(const std::string& Id) {
  for (int i = 0; i < Count(); ++i)
    if (Document(i).IdDoc == Id) return &Document(i);
  return nullptr;
}

TEDoc& TEDocs::Document(int Index) const { return static_cast<TEDoc&>(*GetItemByIndex(Index)); }

// ---- Attributes -------------------------------------------------------------

TEDocAttribute& TEDocAttributes::AddAttribute(const std::string& AttributeId, const std::string& Description,
                                              const std::string& AttributeType, const std::string& Capacity,
                                              const std::string& Dimension) {
  auto a = std::make_unique<TEDocAttribute>();
  a->AttributeId = AttributeId;
  // The base class's id gets the same value as the field; Find looks at the field alone.
  a->SetId(AttributeId);
  a->Description = Description;
  a->AttributeType = AttributeType;
  a->Capacity = Capacity;
  a->Dimension = Dimension;
  TEDocAttribute& ref = *a;
  Add(std::move(a));
  return ref;
}

// Duplicates are not refused when attributes are added, and the first match wins. Returns null
// when there is none, so callers must test the result.
TEDocAttribute* TEDocAttributes::Find(const std::string& AttributeId) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* a = static_cast<TEDocAttribute*>(GetItemByIndex(i)); a->AttributeId == AttributeId) return a;
  return nullptr;
}

// ---- Root -------------------------------------------------------------------

TEDocList::TEDocList() {
  // Done before anything else, so the class names are known as soon as a root list exists.
  RegisterEDocListClasses();
  // These children must stay in the list: Documents and Attributes dereference the child they look
  // up without a null test.
  Add(std::make_unique<TEDocs>());
  // The root's own files, apart from the file list inside each document.
  Add(std::make_unique<TEDocFiles>());
  Add(std::make_unique<TEDocAttributes>());
}

TEDocs& TEDocList::Documents() const { return *ChildOf<TEDocs>(); }
TEDocAttributes& TEDocList::Attributes() const { return *ChildOf<TEDocAttributes>(); }

}  // namespace zavek
