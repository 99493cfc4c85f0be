// The builders of external data sets, file settings and operations.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/HistFailure.h"
#include "metadata/cfg/HistProcedures.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDIStructVerInfo.h"
#include "metadata/model/FieldValueExpressions.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "Common/kernel/DateSpan.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {
namespace {

// Every child of Sect of the kind, in file order.
template <class F>
void ForChildSections(TMDReader& reader, PMDRSect Sect, TMDISectionKind kind, F&& f) {
  // Children of other kinds are passed over without an error, so a caller that needs several kinds
  // either calls this once per kind or loops over the children itself.
  for (auto it = reader.GetMDReaderSectChldByParIterator(Sect); it->MoveNext();)
    if (it->Current()->SectKnd == kind) f(it->Current());
}

// The first child of Sect of the kind, or nullptr.
PMDRSect FirstChild(TMDReader& reader, PMDRSect Sect, TMDISectionKind kind) {
  for (auto it = reader.GetMDReaderSectChldByParIterator(Sect); it->MoveNext();)
    if (it->Current()->SectKnd == kind) return it->Current();
  return nullptr;
}

// Hands the rows of Sect to f one at a time, in the iterator's order. A section without rows
// leaves f uncalled, so the list being filled simply stays empty.
template <class F>
void ForRows(TMDReader& reader, PMDRSect Sect, F&& f) {
  for (auto it = reader.GetMDReaderSectRowsIterator(Sect); it->MoveNext();) f(it->Current());
}

// A decimal number with "." and an optional exponent, within a double's range.
bool IsFloatText(const std::string& piece) {
  // i walks the text and digits counts the mantissa digits on both sides of the point together.
  // That is why "5." and ".5" both pass while a lone "." does not.
  size_t i = 0, digits = 0;
  while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') ++i, ++digits;
  if (i < piece.size() && piece[i] == '.') {
    ++i;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') ++i, ++digits;
  }
  // At least one mantissa digit is needed. This refuses ".", an empty piece and names such as
  // "e5", where the walk stops at the first character.
  if (digits == 0) return false;
  // An exponent counts only if at least one digit follows the letter and its optional sign, so
  // "1e5" passes and "1e" or "1e+" does not.
  if (i < piece.size() && (piece[i] == 'e' || piece[i] == 'E')) {
    ++i;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
    size_t exp = 0;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  // Anything left over makes the piece a name and not a number: for "12A" the walk stops at 2
  // while the size is 3.
  if (i != piece.size()) return false;
  // strtod sets errno on a range error but never clears it, so a stale ERANGE from an earlier call
  // would otherwise refuse a good number.
  errno = 0;
  const double v = std::strtod(piece.c_str(), nullptr);
  // ERANGE is reported for overflow and may be reported for underflow too. Overflow returns a huge
  // value of either sign, so the comparison with 1.0 refuses "1e400" and still accepts "1e-400",
  // whose result is close to zero.
  return !(errno == ERANGE && (v > 1.0 || v < -1.0));
}

}  // namespace

// Cuts the text into items at dots and at blanks or control characters. The first item gives the
// rows to skip, the second the header position. "3.2" gives 3 and 2; "3" gives 3 and 3, because
// the position then follows the row count. Both outputs are assigned on each normal return,
// whatever they held before.
void MDCHeaderRows(std::string_view text, int32_t& SkeepHeaderRows, int32_t& HeaderPos) {
  std::vector<std::string> items;
  std::string cur;
  bool open = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Inside quotes dots and blanks are plain characters, so "1.2" in quotes is one item. The
    // closing quote does not end the item; a separator or the end of the text does. An unclosed
    // quote runs to the end of the text.
    if (quoted) {
      if (c == '"') quoted = false;
      else cur += static_cast<char>(c);
    } else if (c == '"') {
      quoted = open = true;
    } else if (c == '.') {
      // A dot closes the current item even when it is empty. The empty ones in the middle are
      // dropped further down, so "3..2" reads the same as "3.2".
      items.push_back(cur);
      cur.clear();
      open = false;
      // The loop ends after a final dot, so the empty item behind it has to be added here. "3."
      // thus yields two items, "3" and an empty one.
      if (i + 1 == text.size()) items.emplace_back();
    } else if (c <= 0x20) {
      // Blanks close an item only if one was begun, so a run of blanks or leading blanks add
      // nothing. In "3 .2" the blank closes "3" and the dot adds an empty item that is later
      // dropped, leaving 3 and 2.
      if (open) items.push_back(cur);
      cur.clear();
      open = false;
    } else {
      cur += static_cast<char>(c);
      open = true;
    }
  }
  // The last item has no separator behind it and would be lost without this step.
  if (open) items.push_back(cur);
  // Adjacent separators give no empty item; only a final "." does.
  std::vector<std::string> kept;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].empty() || (i + 1 == items.size() && !text.empty() && text.back() == '.')) kept.push_back(items[i]);
  // With no item left the whole text goes to MDCIntDef, with 0 as the second argument. This value
  // must be set before the next line, which uses it as the default for the header position.
  SkeepHeaderRows = MDCIntDef(kept.empty() ? text : std::string_view(kept[0]), 0);
  // Only exactly two items give a separate header position. "3.2.1" leaves three items, so the
  // position equals the row count, 3.
  HeaderPos = kept.size() == 2 ? MDCIntDef(kept[1], SkeepHeaderRows) : SkeepHeaderRows;
}

// Returns the first piece between separators that reads as a number, or an empty string if there
// is none. "FLD1+10" gives "10", while "FLD1" alone gives nothing since its digits belong to a
// name. The dot is no separator, so "2.5" stays whole. Signs are separators, so "-7" gives "7" and
// "1e-5" is cut into "1e" and "5" and gives "5". Quote marks are not separators either, so a
// number directly enclosed in them is not reported.
std::string MDCNumericLiteral(std::string_view expression) {
  static constexpr std::string_view kSeparators = " +()=/*<>-,\\{}[]!@`?|^#&";
  std::string piece;
  // The loop runs one step past the end, so the last piece is tested like those followed by a
  // separator. The bounds test comes first in the condition and keeps that extra step from reading
  // a character.
  for (size_t i = 0; i <= expression.size(); ++i) {
    if (i < expression.size() && kSeparators.find(expression[i]) == std::string_view::npos) {
      piece += expression[i];
      continue;
    }
    if (!piece.empty() && IsFloatText(piece)) return piece;
    piece.clear();
  }
  return {};
}

// ---- External data sets

void TMDCreater::CreateSect_ODSKOMD(TMDODatasetsKO& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSKOMD, [&] {
    // The declared count stands in the first row, which may be absent. The child sections are
    // built either way.
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      // This is the count declared in the configuration. The data sets themselves come from the
      // child sections below, and the two numbers are not compared here.
      Target.SetCountInCFG(MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSKOMD_01)));
      Target.AddMDComments(r->CommArr, ecdAttr);
    }
    ForChildSections(FMDR, Sect, mdiSect_ODSKOMD_DSKO, [&](PMDRSect c) { CreateSect_ODSKOMD_DSKO(*Target.Add(), c); });
  });
}

void TMDCreater::CreateSect_ODSKOMD_DSKO(TMDODatasetKO& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSKOMD_DSKO, [&] {
    // The data set's own attributes are read before its children, because the builder of the
    // fields passes this data set to DefineFieldKind. Filling them later would show that call an
    // unfinished data set.
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      Target.Id = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_01);
      Target.TypeDatasetKO = StrToTypeDataset(FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_02));
      Target.Name = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_03);
      Target.AddMDComments(r->CommArr, ecdAttr);
    }
    // One pass serves both kinds of children, so fields and indexes are built in the order in
    // which the file gives them. Children of other kinds are ignored.
    for (auto it = FMDR.GetMDReaderSectChldByParIterator(Sect); it->MoveNext();) {
      PMDRSect c = it->Current();
      if (c->SectKnd == mdiSect_ODSKOMD_DSKO_FLD) CreateSect_ODSKOMD_DSKO_FLD(Target.Fields(), c, Target);
      else if (c->SectKnd == mdiSect_ODSKOMD_DSKO_IDXS) CreateSect_ODSKOMD_DSKO_IDXS(Target.Indexes(), c);
    }
  });
}

void TMDCreater::CreateSect_ODSKOMD_DSKO_FLD(TMDODatasetKOFields& Target, PMDRSect Sect, TMDODatasetKO& Dataset) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSKOMD_DSKO_FLD, [&] {
    // The declared count is an attribute of the section itself here, not of its first row, because
    // each row of this section describes a field.
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_ODSKOMD_DSKO_FLD_01)));
    ForRows(FMDR, Sect, [&](PMDRRow r) {
      TMDODatasetKOField& f = *Target.Add();
      f.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_02));
      f.Id = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_03);
      f.Name = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_04);
      f.TypeField = StrToTypeField(FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_05));
      // The width is kept twice: as the text that was read and as numbers. ParseWidthDecimals
      // packs width and decimals into one 64-bit value, which WidthOf and DecimalsOf take apart
      // again.
      f.Width = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_06);
      const int64_t wd = ParseWidthDecimals(f.Width);
      f.WidthRec = {WidthOf(wd), DecimalsOf(wd)};
      // Unlike the field's NPP, the dimension is read with an explicit default of -999, which
      // keeps a defaulted value distinguishable from a dimension of 0.
      f.Dimension = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_07), -999);
      f.Maska = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_08);
      f.MaskP1ExtFmt = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_09);
      f.ValIsNull = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_10);
      f.ValIsEmpty = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_11);
      f.NoValueNeeded = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_12);
      f.Expression = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_FLD_14);
      // The kind is worked out from the data set and the field as filled so far, so this call has
      // to stay below the assignments above. An attribute read after it would not be seen.
      f.FieldKind = DefineFieldKind(FMTD, Dataset, f);
      f.AddMDComments(r->CommArr, ecdAttr);
      // Key 13 is left out of the assignments above and goes through ApplyAttr, which receives the
      // field as its target. It runs last, when the other attributes and the kind are already in
      // place.
      ApplyAttr(Sect->SectKnd, r, attrKey_ODSKOMD_DSKO_FLD_13, &f);
    });
  });
}

void TMDCreater::CreateSect_ODSKOMD_DSKO_IDXS(TMDOIndexes& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSKOMD_DSKO_IDXS, [&] {
    PMDRRow r = FMDR.GetRowFirst(Sect);
    Target.SetCountInCFG(MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_IDXS_01)));
    Target.AddMDComments(r->CommArr, ecdAttr);
    // Each child section of this kind appends one index to the list and then fills it, so the
    // order of the indexes is that of the file.
    ForChildSections(FMDR, Sect, mdiSect_ODSKOMD_DSKO_IDXS_IDX,
                [&](PMDRSect c) { CreateSect_ODSKOMD_DSKO_IDXS_IDX(*Target.Add(), c); });
  });
}

// Shared by indexes and operations, whose variables, constants and rules have the same list types
// but different section kinds. The caller names the three kinds, and Owner is passed on to tell
// the list builders whose lists they fill. Other children are skipped, so the caller handles those
// itself, such as the key expressions of an index.
void TMDCreater::BuildListSections(PMDRSect Sect, TCfgListOwner Owner, TMDISectionKind VarKind,
                                   TMDISectionKind ConKind, TMDISectionKind RulKind, TMDOVars& Vars,
                                   TMDOConsts& Consts, TMDORules& Rules) {
  for (auto it = FMDR.GetMDReaderSectChldByParIterator(Sect); it->MoveNext();) {
    PMDRSect c = it->Current();
    if (c->SectKnd == VarKind) CreateSect_Vars(Owner, Vars, c);
    else if (c->SectKnd == ConKind) CreateSect_Consts(Owner, Consts, c);
    else if (c->SectKnd == RulKind) CreateSect_Rules(Owner, Rules, c);
  }
}

void TMDCreater::CreateSect_ODSKOMD_DSKO_IDXS_IDX(TMDOIndex& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSKOMD_DSKO_IDXS_IDX, [&] {
    PMDRRow r = FMDR.GetRowFirst(Sect);
    Target.Id = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_IDXS_IDX_01);
    Target.Name = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_IDXS_IDX_02);
    Target.AddMDComments(r->CommArr, ecdAttr);
    BuildListSections(Sect, cloIndexKO, mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR, mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON,
                      mdiSect_ODSKOMD_DSKO_IDXS_IDX_RUL, Target.Vars(), Target.Consts(), Target.Rules());
    // The key expressions get a pass of their own after the lists. The variables, constants and
    // rules of the index are therefore built first, in whatever order the file gives the child
    // sections.
    ForChildSections(FMDR, Sect, mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS,
                [&](PMDRSect c) { CreateSect_ODSKOMD_DSKO_IDXS_IDX_KEYS(Target.KeyExpressions(), c); });
  });
}

void TMDCreater::CreateSect_ODSKOMD_DSKO_IDXS_IDX_KEYS(TMDOIndexKeyExpressions& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS, [&] {
    Target.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_01)));
    ForRows(FMDR, Sect, [&](PMDRRow r) {
      TMDOIndexKeyExpression& k = *Target.Add();
      k.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_02));
      k.Expression = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_03);
      // A key expression must not contain a bare number; it has to be declared as a constant of
      // the index. "CODE+10" is refused because of "10", while "F10" passes as a name. The
      // exception ends the reading of the keys, with the refused one already added to the list.
      // The expression is kept in code page 1251 and converted to UTF-8 for the message only.
      if (!MDCNumericLiteral(k.Expression).empty())
        throw Exception(WrapMessage(
            StrFormat("Обнаружено использование числовых значений в выражении \"%s\". Необходимо заменить числовое "
                      "значение на константу в разделе \"%s\" .",
                      Cp1251ToUtf8(k.Expression).c_str(), MDISectionsInfo[mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON].Name),
            ""));
      k.RuleID = FMDR.GetRowAttr(r, attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_04);
      k.AddMDComments(r->CommArr, ecdAttr);
    });
  });
}

// ---- File settings

void TMDCreater::CreateSect_DFMD(TMDOFileSettings& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_DFMD, [&] {
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      Target.SetCountInCFG(MDCIntDef(FMDR.GetRowAttr(r, attrKey_DFMD_01)));
      Target.AddMDComments(r->CommArr, ecdAttr);
    }
    // The child builder gets the whole list and not a new item, because a single child section can
    // describe several files, one per row.
    ForChildSections(FMDR, Sect, mdiSect_DFMD_FS, [&](PMDRSect c) { CreateSect_DFMD_FS(Target, c); });
  });
}

void TMDCreater::CreateSect_DFMD_FS(TMDOFileSettings& Target, PMDRSect Sect) {
  MDCSection(mdiSect_DFMD_FS, [&] {
    // Remembers the setting made from the latest row. After the loop it is the last one of the
    // section, and the supplementary lists are attached to it alone.
    TMDOFileSetting* last = nullptr;
    ForRows(FMDR, Sect, [&](PMDRRow r) {
      TMDOFileSetting& s = *Target.Add();
      last = &s;
      // The section's comments are repeated on each setting built from it, since the section has
      // no object of its own to hold them.
      s.AddMDComments(Sect->CommArr, ecdSect);
      s.DatasetKOId = FMDR.GetRowAttr(r, attrKey_DFMD_FS_01);
      s.FileMask = FMDR.GetRowAttr(r, attrKey_DFMD_FS_02);
      s.FileNameTmpl = StrToFileNameTempl(FMDR.GetRowAttr(r, attrKey_DFMD_FS_03));
      s.SetPageCode(StrToPageCode(FMDR.GetRowAttr(r, attrKey_DFMD_FS_04)));
      s.DelimFields = FMDR.GetRowAttr(r, attrKey_DFMD_FS_05);
      s.DelimRecords = FMDR.GetRowAttr(r, attrKey_DFMD_FS_06);
      // One attribute fills two members. A text such as "2" sets both to 2, and "2.1" sets 2 rows
      // to skip and header position 1.
      MDCHeaderRows(FMDR.GetRowAttr(r, attrKey_DFMD_FS_07), s.SkeepHeaderRows, s.HeaderPos);
      // Keys 08 to 11, and 18 further down, go through ApplyAttr with the setting as the target.
      // These calls find the members assigned above them filled and those below still unset, so
      // moving them changes what they can see.
      ApplyAttr(Sect->SectKnd, r, attrKey_DFMD_FS_08, &s);
      ApplyAttr(Sect->SectKnd, r, attrKey_DFMD_FS_09, &s);
      ApplyAttr(Sect->SectKnd, r, attrKey_DFMD_FS_10, &s);
      ApplyAttr(Sect->SectKnd, r, attrKey_DFMD_FS_11, &s);
      s.FormatDefOn = StrToFormatDefOn(FMDR.GetRowAttr(r, attrKey_DFMD_FS_12));
      s.FormatDef = FMDR.GetRowAttr(r, attrKey_DFMD_FS_13);
      s.PhysControl = StrToFilePhysicControl(FMDR.GetRowAttr(r, attrKey_DFMD_FS_14));
      s.LogicControl = StrToFileLogicControl(FMDR.GetRowAttr(r, attrKey_DFMD_FS_15));
      s.SetTableTagName(FMDR.GetRowAttr(r, attrKey_DFMD_FS_16));
      s.RowTagName = FMDR.GetRowAttr(r, attrKey_DFMD_FS_17);
      ApplyAttr(Sect->SectKnd, r, attrKey_DFMD_FS_18, &s);
      s.AllowQuotedFields = StrToFlagQuotedFields(FMDR.GetRowAttr(r, attrKey_DFMD_FS_19));
      s.QuoteChars = FMDR.GetRowAttr(r, attrKey_DFMD_FS_20);
      s.MDBlockName = FMDR.GetRowAttr(r, attrKey_DFMD_FS_21);
      s.AddMDComments(r->CommArr, ecdAttr);
    });
    // A section without rows is accepted as long as it has no supplementary lists either. It then
    // adds no file setting and raises no error.
    if (last) {
      CreateSect_DFMD_FS_OBVO(*last, Sect);
    } else if (FirstChild(FMDR, Sect, mdiSect_DFMD_FS_OB) || FirstChild(FMDR, Sect, mdiSect_DFMD_FS_VO) ||
               FirstChild(FMDR, Sect, mdiSect_DFMD_FS_ADD_OLD)) {
      // Lists of supplementary files with no file setting to own them would
      // be lost silently.
      Wrapped("Сбой подготовки информации по дополнительным файлам.",
              [] { throw Exception("Не определено описание файла, к которому относятся дополнительные файлы."); });
    }
  });
}

void TMDCreater::CreateSect_DFMD_FS_OBVO(TMDOFileSetting& Target, PMDRSect Sect) {
  Wrapped("Сбой подготовки информации по дополнительным файлам.", [&] {
    for (auto it = FMDR.GetMDReaderSectChldByParIterator(Sect); it->MoveNext();) {
      PMDRSect c = it->Current();
      // The two kinds of list have the same layout and differ only in the target list and the
      // attribute keys. The flag chooses between them throughout, so a new attribute needs a key
      // on both sides.
      const bool ob = c->SectKnd == mdiSect_DFMD_FS_OB;
      if (!ob && c->SectKnd != mdiSect_DFMD_FS_VO) continue;
      // The casts give both branches the common base type, which the conditional needs in order to
      // yield one reference. They refer to the lists inside Target, so nothing is copied.
      TMDOFileSettingsDOP& list = ob ? static_cast<TMDOFileSettingsDOP&>(Target.FileSettingsOB())
                                     : static_cast<TMDOFileSettingsDOP&>(Target.FileSettingsVO());
      list.AddMDComments(c->CommArr, ecdSect);
      list.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(c, ob ? attrKey_DFMD_FS_OB_01 : attrKey_DFMD_FS_VO_01)));
      list.PhysControl = StrToFilePhysicControl(FMDR.GetSectAttr(c, ob ? attrKey_DFMD_FS_OB_02 : attrKey_DFMD_FS_VO_02));
      list.LogicControl = StrToFileLogicControl(FMDR.GetSectAttr(c, ob ? attrKey_DFMD_FS_OB_03 : attrKey_DFMD_FS_VO_03));
      ForRows(FMDR, c, [&](PMDRRow r) {
        TMDOFilesettingDOP& item = list.Add();
        item.NPP = MDCIntDef(FMDR.GetRowAttr(r, ob ? attrKey_DFMD_FS_OB_04 : attrKey_DFMD_FS_VO_04));
        item.FileMask = FMDR.GetRowAttr(r, ob ? attrKey_DFMD_FS_OB_05 : attrKey_DFMD_FS_VO_05);
        item.AddMDComments(r->CommArr, ecdAttr);
      });
    }
  });
}

// ---- Operations

void TMDCreater::CreateSect_OMD(TMDOOperations& Target, PMDRSect Sect) {
  Target.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_OMD, [&] {
    if (FMDR.GetSectRowsCount(Sect) > 0) {
      PMDRRow r = FMDR.GetRowFirst(Sect);
      Target.SetCountInCFG(MDCIntDef(FMDR.GetRowAttr(r, attrKey_OMD_01)));
      Target.AddMDComments(r->CommArr, ecdAttr);
    }
    // Each child section adds one operation, and its builder does the adding, so it receives the
    // list and not an item.
    ForChildSections(FMDR, Sect, mdiSect_OMD_ODS, [&](PMDRSect c) { CreateSect_OMD_ODS(Target, c); });
  });
}

void TMDCreater::CreateSect_OMD_ODS(TMDOOperations& Target, PMDRSect Sect) {
  MDCSection(mdiSect_OMD_ODS, [&] {
    TMDOOperation& op = *Target.Add();
    // The count declared on this section is that of its rows, which are field links. It therefore
    // goes to the operation's link list and not to the list of operations.
    op.FieldLinks().SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_OMD_ODS_01)));
    op.TypeOperation = StrToTypeOperation(FMDR.GetSectAttr(Sect, attrKey_OMD_ODS_02));
    op.AddMDComments(Sect->CommArr, ecdSect);
    ForRows(FMDR, Sect, [&](PMDRRow r) {
      TMDOFieldLink& l = *op.FieldLinks().Add();
      l.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_OMD_ODS_03));
      l.DatasetKOId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_04);
      l.DatasetKOIndexId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_05);
      l.DatasetKOFieldId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_06);
      l.DatasetId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_07);
      l.DatasetFieldId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_08);
      l.RuleID = FMDR.GetRowAttr(r, attrKey_OMD_ODS_09);
      l.AddMDComments(r->CommArr, ecdAttr);
    });
    for (auto it = FMDR.GetMDReaderSectChldByParIterator(Sect); it->MoveNext();) {
      PMDRSect c = it->Current();
      // Takes the first child of this kind that has a row. FirstChild would not do, as it would
      // stop at an empty one. The break leaves any later ones unread.
      if (c->SectKnd != mdiSect_OMD_ODS_DSINFO || FMDR.GetSectRowsCount(c) <= 0) continue;
      op.DatasetInfo().AddMDComments(c->CommArr, ecdSect);
      PMDRRow r = FMDR.GetRowFirst(c);
      op.SetInstanceId(FMDR.GetRowAttr(r, attrKey_OMD_ODS_DSINFO_01));
      op.DatasetInfo().AddMDComments(r->CommArr, ecdAttr);
      break;
    }
    BuildListSections(Sect, cloOperation, mdiSect_OMD_ODS_VAR, mdiSect_OMD_ODS_CON, mdiSect_OMD_ODS_RUL, op.Vars(),
                      op.Consts(), op.Rules());
    // Only the first section of each link kind is read. If there is none, FirstChild returns
    // nullptr and the operation's list is left as it was.
    if (PMDRSect c = FirstChild(FMDR, Sect, mdiSect_OMD_ODS_LINK)) CreateSect_OMD_ODS_LINK(op, c);
    if (PMDRSect c = FirstChild(FMDR, Sect, mdiSect_OMD_ODS_LINKBYIDX)) CreateSect_OMD_ODS_LINKBYIDX(op, c);
  });
}

void TMDCreater::CreateSect_OMD_ODS_LINK(TMDOOperation& Target, PMDRSect Sect) {
  // The links belong to the operation, so the section adds no object of its own and fills the list
  // it finds there.
  TMDOFieldKeyLinks& links = Target.FieldKeyLinks();
  links.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_OMD_ODS_LINK, [&] {
    links.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_OMD_ODS_LINK_01)));
    ForRows(FMDR, Sect, [&](PMDRRow r) {
      TMDOFieldKeyLink& l = *links.Add();
      l.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINK_02));
      l.DatasetKO1Id = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINK_03);
      l.DatasetKO1FieldId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINK_04);
      // The field number has key 07 although it belongs to the first data set. The key numbers do
      // not follow the order of the members here, so match them by key and not by position.
      l.DatasetKO1FieldNum = MDCIntDef(FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINK_07));
      l.DatasetKO2Id = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINK_05);
      l.DatasetKO2FieldId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINK_06);
      l.AddMDComments(r->CommArr, ecdAttr);
    });
  });
}

void TMDCreater::CreateSect_OMD_ODS_LINKBYIDX(TMDOOperation& Target, PMDRSect Sect) {
  // Works like the field links above, but pairs two indexes instead of two fields and adds whether
  // the link is obligatory.
  TMDOIndexLinks& links = Target.IndexLinks();
  links.AddMDComments(Sect->CommArr, ecdSect);
  MDCSection(mdiSect_OMD_ODS_LINKBYIDX, [&] {
    links.SetCountInCFG(MDCIntDef(FMDR.GetSectAttr(Sect, attrKey_OMD_ODS_LINKBYIDX_01)));
    ForRows(FMDR, Sect, [&](PMDRRow r) {
      TMDOIndexLink& l = *links.Add();
      l.NPP = MDCIntDef(FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINKBYIDX_02));
      l.DatasetKO1Id = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINKBYIDX_03);
      l.DatasetKO1IndexId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINKBYIDX_04);
      l.DatasetKO2Id = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINKBYIDX_05);
      l.DatasetKO2IndexId = FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINKBYIDX_06);
      l.Obligatory = StrToIndexLinkObligat(FMDR.GetRowAttr(r, attrKey_OMD_ODS_LINKBYIDX_07));
      l.AddMDComments(r->CommArr, ecdAttr);
    });
  });
}

}  // namespace zavek
