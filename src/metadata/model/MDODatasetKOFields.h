#pragma once
// The fields of an external data set: their description as the CFG states it,
// where each value comes from (a mapping into the delivered XML, a header
// item or an attribute of the delivered file), the prepared special values,
// and the per-record state the parser converts and checks in place: the raw
// and current value buffers, the synonym replacement and the mask checks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/strdll/FieldBuffer.h"
#include "metadata/model/MaskVariants.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/SharedTypes.h"
#include "vocabulary/ValueBuffer.h"
#include "platform/AsciiCase.h"

namespace zavek {

class TMDODatasetKO;
class TMDODatasetKOFields;
class TMDODatasetField;
class TMDEFileInfos;

// The special characters of a synonym text: "?" one character, "*" a run.
struct TSynonimPos {
  int32_t Pos = 0;  // 1-based character position
  char Spec = 0;
};

// One synonym pair: a value as it may occur in the data, and its replacement.
struct TMDODataSetKOFiledSynonim {
  std::string SrcStr;  // " " means the empty value (emptied by SynonimPrepare)
  int32_t SrcLen = 0;
  std::string DstStr;  // "" or " ": the value is removed
  int32_t DstLen = 0;
  bool FlagStarSrc = false;
  bool FlagStarDst = false;
  bool FlagStar = false;
  // The length of the source's literal head, before its first special
  // character: a value that does not begin with it cannot match.
  int32_t SrcHeadLen = 0;
  // Positions of the special characters, ascending; built once by
  // SynonimPrepare so that the per-record replacement never scans the texts.
  std::vector<TSynonimPos> PosSrc;
  std::vector<TSynonimPos> PosDst;
};
using TKOFieldSynonims = std::vector<TMDODataSetKOFiledSynonim>;

class TMDODatasetKOField : public TCommentedAtt {
 public:
  // Every value buffer holds a value of up to 8,001 bytes and its #0.
  static constexpr int32_t kValueBufferSize = kFieldBufferSize;

  explicit TMDODatasetKOField(TCommentedObject* owner);
  ~TMDODatasetKOField() override;

  // What the record walk reads and writes for every field of every record
  // (the parser's take of the texts, the reset after each row, the
  // converter's plain courses, the data-set field's take of the value)
  // lies together on two cache lines of its own, the first after the
  // base's members, and the facts it reads with them on the line after:
  // spread over the object they took five or six lines a field, and a
  // record's fields together more than the first-level cache keeps from
  // one record to the next.
  //
  // The current record; the buffers get kValueBufferSize bytes from Prep.
  // What the reset after every row writes lies together, in the order it
  // writes it, so that its stores merge into a few wide ones.
  alignas(64) TValueBuffer ValueStrSrc;
  TValueBuffer ValueString;
  int32_t ValueStrSrcLen = 0;
  int32_t ValueStringLen = 0;  // -1: no value (a synonym removed it)
  int32_t FormatConvPos = -1;
  uint8_t FieldIsNull = 1;
  uint8_t FieldIsEmpty = 0;
  uint8_t FieldIsIgnoreVal = 0;
  bool FieldIsNone = true;
  uint8_t FieldIsNepred = 0;
  TExtendedX87 ValueCurrency{0.0L};
  int32_t BeforeAddValueStringLen = 0;
  char DecimalSepAct = 0;
  bool isZeroINN = false;
  // The field converter's verdict on which of its steps can apply to this
  // field, made once per setup of a converter (ConvPlanStamp names it) and
  // linked output field (ConvPlanOut); a new preparation drops it.
  bool ConvPlanPlainNumber = false;
  bool ConvPlanPlainText = false;
  uint32_t ConvPlanStamp = 0;
  const TMDODatasetField* ConvPlanOut = nullptr;
  uint64_t ConvPlanTextLengths = 0;  // bit n: a plain text of n characters needs no check's call
  // The linked field of the data set (a binding).
  TMDODatasetField* PRecField = nullptr;
  // The facts the walk reads with them: the declared type and width, the
  // scale and the mask variants' count.
  enumTypeField TypeField = tfNONE;
  TWidthRec WidthRec;
  int32_t DimensionDiff = 0;
  int64_t Multiplier = 10000;  // fixed point, four decimals: 1.0000
  int32_t CountVariantMask = -1;

  // Description (8-bit texts).
  int32_t NPP = 0;
  std::string Id;
  std::string Origin;  // where the parser finds the value; from the mapping
  std::string Name;
  std::string Width;
  int32_t Dimension = -999;
  std::string Maska;
  std::string MaskP1ExtFmt;
  std::string ValIsNull;  // " " stands for the empty text
  std::string ValIsEmpty;  // " " stands for the empty text
  std::string NoValueNeeded;
  std::string MappingXML;  // the text inside "MappData(...)"
  std::string Expression;
  TMDOFieldKind FieldKind = fkUnknown;
  bool ValidMapping = true;
  TKOFieldSynonims SynonimArr;
  int32_t SynonimArrHB = -1;

  // Bindings.
  TMDODatasetKO* PRecDatasetKO = nullptr;
  bool PRecFieldAssigned = false;
  int32_t IdLen = 0;
  std::string FieldNote;
  std::string FieldNoteFmt;

  // Prepared special values: pointer and length pairs the parser compares
  // byte-wise.
  bool MaskP1ExtFmtSet = false;
  const char* MaskP1ExtFmtPtr = nullptr;
  std::string ValIsNullPrep;
  const char* ValIsNullPrepPtr = nullptr;
  int32_t ValIsNullPrepLen = 0;
  bool ValIsNullSet = false;
  std::string ValIsEmptyPrep;
  const char* ValIsEmptyPrepPtr = nullptr;
  int32_t ValIsEmptyPrepLen = 0;
  bool ValIsEmptySet = false;
  bool ValIsEmptyStrEmpty = false;
  const char* NoValueNeededPtr = nullptr;
  int32_t NoValueNeededLen = 0;
  bool NoValueNeededSet = false;

  // The rest of the current record's state.
  TValueBuffer ExternalCalcVal;
  int32_t ExternalCalcLen = 0;
  int32_t MaxSize = 0;
  AMaskVariant AMaskVariantMD;
  TArrayOfChar ValueSrcDstMix;
  TArrayOfChar OutValue;

  TMDODatasetKOFields* Parent() const;
  const std::string& SrcSynonym() const { return fSrcSynonym; }
  bool IsVirtual() const { return !Id.empty() && Id[0] == '$'; }
  // Evaluated per record by the rule language: "{...}" or a date difference.
  bool DifficultMapping() const;

  void Init();
  // The description only; the copy is unprepared.
  void Assign(const TCommentedObject& source) override;
  // Readies the field of the data set for a run.
  void Prep(TMDODatasetKO* dataSetKO);

  std::string GetNote(const TMDEFileInfos* files) const;
  std::string GetNoteTmp() const;
  // Whether two descriptions are the same; raises for a missing one.
  static bool IsEqual(const TMDODatasetKOField* f1, const TMDODatasetKOField* f2);
  // The value of a header or file-attribute field for the data set's
  // current file, into ExternalCalcVal; false when it cannot be had.
  bool CalcExprValue();
  bool VerifyByMaskStringFieldKODigit() const;
  bool VerifyByMaskStringFieldKOLength() const;
  void PrepareMaskVariants();

  void SynonimPrepare();
  // Replaces the current value by the destination of the first matching
  // synonym; works in the prepared buffers and allocates nothing.
  bool SynonimReplace(char qChar, bool extMaskUsed);
  void PushValueString();
  void PopValueString();

  std::string GetBadMappingText() const { return Id + ": " + MappingXML; }
  std::string GetFieldsName() const { return std::string(); }

  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetKOField); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  // The in-place editors of the nodes 1 to 12; the synonyms' right button
  // opens the synonym editor of the window program.
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  // Takes back an edited text; a special value committed as the editor
  // showed it keeps its stored bytes.
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

  // Replaces the synonyms by those of the attribute text.
  friend void ParseKOFieldSynonyms(std::string_view text, TMDODatasetKOField* field);

 private:
  bool SetExternalValue(const char* value, size_t len);
  // The synonyms an editor committed: an empty text means none.
  void SetSynonymsFromEditor(std::string_view text);
  bool SynonimMatches(const TMDODataSetKOFiledSynonim& s, const char* value, int32_t len);
  void Replace(int32_t index);

  TArrayOfChar fValueStringTemp;
  int32_t fValueStringLenTemp = 0;
  std::string fSrcSynonym;
};

class TMDODatasetKOFields : public TMDOList<TMDODatasetKOField> {
 public:
  explicit TMDODatasetKOFields(TCommentedObject* owner);

  // A new field numbered with the new count.
  TMDODatasetKOField* Add();
  void Clear();
  // Replaces the fields with copies that keep the source numbers.
  void Assign(const TCommentedObject& source) override;
  void Prep(TMDODatasetKO* dataSetKO);
  TMDODatasetKOField* FieldByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDODatasetKOField* FieldByNPP(int32_t npp, bool exceptionIfNull = false) const;
  // Computes every field's header or file value; the failures are listed in
  // BadMappedFields.
  void CalcExprFields();
  const std::vector<TMDODatasetKOField*>& BadMappedFields() const { return fBadMappedFields; }
  // "\"A\",\"B\"".
  std::string GetFieldsName() const;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetKOFields); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::vector<TMDODatasetKOField*> fBadMappedFields;
};

// The names of the delivered file's attributes a value function may name
// ("$FileKO.Name" ...), in their fixed order.
const std::vector<std::string>& FileAttributeNames();

// The synonym editor of the window program: it shows the field's synonyms
// under the cell rectangle and returns the edited text on OK, the unchanged
// text on Cancel. Until the window program installs it, the right button of
// the synonyms' editor fails with our message.
using TKOFieldSynonymsEditor =
    std::function<std::string(TMDODatasetKOField& field, const TEditControlDescr::TCellRect& cell)>;
TKOFieldSynonymsEditor SetKOFieldSynonymsEditor(TKOFieldSynonymsEditor editor);

// The synonym attribute: destination first, "D1//S1//D2//S2".
std::string KOFieldSynonymsToStr(const TKOFieldSynonims& synonyms);
void ParseKOFieldSynonyms(std::string_view text, TMDODatasetKOField* field);
// False with the finding in message (UTF-8) for a text the attribute refuses.
[[nodiscard]] bool CheckKOFieldSynonyms(std::string_view text, std::string& message);

}  // namespace zavek
