// The checks of the service elements of an XML header: the declaration, the
// transport (or document) element, the header element with its service
// parameters, and the elements that carry the bank and the reported period.
#include <algorithm>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "headers/HeaderTexts.h"
#include "headers/XMLHeaderReader.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Path.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

// Leading blanks, a sign, then decimal digits that fit 32 bits, or up to
// eight hexadecimal digits after "$", "x" or "0x" taken as a 32-bit pattern;
// nothing may follow the digits.
bool ReadHeaderInt(std::string_view Text, int32_t& Value) {
  int64_t v = 0;
  if (!TryReadIntegerWord(Text, 32, THexRange::PatternDigits, v)) return false;
  // The cast turns a 32-bit pattern into a signed number, so "$FFFFFFFF" gives -1. Value is
  // written only on success; on failure the caller's number stays as it was.
  Value = static_cast<int32_t>(v);
  return true;
}

namespace {

// A date "dd.mm.yyyy".
bool IsHeaderDate(const std::string& Text) {
  // The parsed date is thrown away: only its validity counts, and the callers keep the text
  // itself.
  TDateTime d = 0;
  return TryTextToDateDMY(Text, d, '.');
}

// A time under "hh:nn:ss.zzz": hours and minutes, optionally seconds and
// milliseconds.
bool IsHeaderTime(const std::string& Text) {
  int parts[4] = {0, 0, 0, 0};
  int count = 0;
  size_t i = 0;
  const char seps[] = {':', ':', '.'};
  // Each turn reads one number and the separator after it. "12:30" gives parts 12 and 30 and
  // leaves with count 2; "12:30:05.250" fills all four parts.
  while (count < 4) {
    size_t digits = 0;
    int v = 0;
    // At most four digits go into a part, which keeps v far from overflow. A fifth digit is then
    // met where a separator should stand and fails the text.
    while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9' && digits < 4) {
      v = v * 10 + (Text[i++] - '0');
      ++digits;
    }
    // An empty part is refused, which covers an empty text, a leading separator and a trailing
    // one, as in "12:30:".
    if (digits == 0) return false;
    parts[count++] = v;
    if (i == Text.size()) break;
    // The count test comes first: after the milliseconds there is no separator left, and seps[3]
    // would lie outside the array.
    if (count > 3 || Text[i] != seps[count - 1]) return false;
    ++i;
  }
  // Hours alone, as in "12", are not a time.
  if (i != Text.size() || count < 2) return false;
  TDateTime t = 0;
  // The loop checks only the shape; whether the numbers make a time is left to TryEncodeTime. The
  // parts a short text lacks are still 0.
  return TryEncodeTime(parts[0], parts[1], parts[2], parts[3], t);
}

// The code page the declaration's "encoding" names. "UTF-16" names no byte
// order: a document so declared begins with the byte-order mark, which
// decides between the two UTF-16 pages the file is read in.
enumPageCode DocumentPageCode(std::string_view Encoding, enumPageCode FilePage) {
  if ((FilePage == pcUTF16LE || FilePage == pcUTF16BE) && AsciiSameText(Encoding, "UTF-16")) return FilePage;
  return StrToPageCode(Encoding);
}

}  // namespace

// A wrong name gives false, and the callers then leave the attributes unread. Too many attributes
// are reported in the same two places but still give true, so the parameters that are present get
// checked. Too few are not noticed here: the callers name each missing one. Names are compared
// without regard to case.
bool TMDXMLHeaderReader::ControlElementName(const TXMLNode& Node, const char* Expected, size_t MaxAttrs) {
  if (!Cp1251SameText(GetNodeName(Node), Expected)) {
    AddST(errXML_SERVICETAG_CONTENT_ROW_ERROR, empNesootvS, true, Expected, "", true, "%s", Node.LineNum);
    fListElementContentError.emplace_back(Expected);
    return false;
  }
  if (Node.Attributes.size() > MaxAttrs) {
    AddST(errXML_SERVICETAG_CONTENT_ROW_ERROR, empNesootvS, true, Expected, "", true, "%s", Node.LineNum);
    fListElementContentError.emplace_back(Expected);
  }
  return true;
}

// The second kind allows one more attribute, "edition", which may be absent without an error. Of
// "version" only the presence is checked.
void TMDXMLHeaderReader::ControlNodeXML(const TXMLNode& Node, bool SecondKind) {
  if (!ControlElementName(Node, "?XML", SecondKind ? 3 : 2)) return;
  std::string v;
  if (!FindAttrValue("version", Node, v)) fListParamError.emplace_back("version");
  if (SecondKind && FindAttrValue("edition", Node, v)) {
    int32_t edition = 0;
    // An edition that is not a number counts as 1. When the attribute is absent, FXMLEdition keeps
    // the value it had.
    FXMLEdition = ReadHeaderInt(v, edition) ? edition : 1;
  }
  if (!FindAttrValue("encoding", Node, v)) {
    fListParamError.emplace_back("encoding");
    return;
  }
  // Without an FDSKOI the document is expected to be declared as Windows-1251.
  const enumPageCode expected = FDSKOI ? FDSKOI->DeclaredPageCode() : pcWIN1251;
  if (DocumentPageCode(v, FPageCode) == expected) return;
  // Attribute values are held in code page 1251, so they are converted to UTF-8 for the message,
  // while fListValueError takes the value as it was read.
  const std::string text = StrFormat(ReservedVariant(errXML_SERVICETAG_PARAMST_ENCODING, 0).c_str(),
                                     std::string(enumPageCodeInfos[expected].Code).c_str(), Cp1251ToUtf8(v).c_str());
  fListValueError.push_back("encoding = " + v);
  AddST(errXML_SERVICETAG_PARAMST_ENCODING, empNesootv, true, text, "", true, "?XML(%s)", Node.LineNum);
}

void TMDXMLHeaderReader::ControlNodeTransport(const TXMLNode& Node) {
  if (!ControlElementName(Node, "TRANSPORT", 1)) return;
  std::string v;
  if (!FindAttrValue("verspo", Node, v)) fListParamError.emplace_back("verspo");
}

// The "id" must equal the first word of the file's own name, and a name that matches kClnt both
// allows a third attribute and makes "C_OPT" required.
void TMDXMLHeaderReader::ControlNodeDcm(const TXMLNode& Node) {
  static const TRegex kClnt("Clnt_+", rxCaseless);
  // The name is brought to code page 1251 because it is compared byte for byte with an attribute
  // value in that page.
  const std::string base = Utf8ToCp1251(ExtractFileName(FFileName));
  const bool clnt = kClnt.Matches(base);
  const char* name = "?dcm";
  // Both "?dcm" and "dcm" are accepted. The spelling settled here also goes into the error texts,
  // and an element with some other name is reported as lacking "dcm".
  if (!Cp1251SameText(GetNodeName(Node), name)) name = "dcm";
  if (!ControlElementName(Node, name, clnt ? 3 : 2)) return;
  std::string v;
  if (!FindAttrValue("id", Node, v)) {
    fListParamError.emplace_back("id");
  } else {
    // The word runs from the first character that is not an underscore to the next underscore: for
    // "__ABC_12.xml" first is 2, the next underscore is at 5, and the word is "ABC". With no later
    // underscore it runs to the end, extension included. A name of underscores alone gives an
    // empty word.
    const size_t first = base.find_first_not_of('_');
    const std::string word =
        first == std::string::npos ? std::string() : base.substr(first, base.find('_', first) - first);
    if (v != word) {
      const std::string text = StrFormat(ReservedVariant(errXML_SERVICETAG_PARAMST_ESD_ID, 0).c_str(),
                                         Cp1251ToUtf8(word).c_str(), Cp1251ToUtf8(v).c_str());
      fListValueError.push_back("id = " + v);
      AddST(errXML_SERVICETAG_PARAMST_ESD_ID, empNesootv, true, text, "", true, std::string(name) + "(%s)",
            Node.LineNum);
    }
  }
  if (clnt && !FindAttrValue("C_OPT", Node, v)) fListParamError.emplace_back("C_OPT");
  if (!FindAttrValue("verpo", Node, v)) fListParamError.emplace_back("verpo");
}

void TMDXMLHeaderReader::ControlDateTime(const TXMLNode& Node, const char* Kind, const std::string& Value,
                                         bool IsTime) {
  const bool ok = IsTime ? IsHeaderTime(Value) : IsHeaderDate(Value);
  if (ok) {
    if (TMDEFileInfo* fi = HeaderFile()) (IsTime ? fi->FileInfoHDR().FTime : fi->FileInfoHDR().FDate) = Value;
    return;
  }
  fListValueError.push_back(
      StrFormat("%s(%lld) %s=%s", Kind, static_cast<long long>(Node.LineNum), IsTime ? "time" : "date", Value.c_str()));
}

// Splits at the first slash: "1234/5" gives "1234" and "5", and "12/3/4" gives "12" and "3/4".
// Without a slash the whole value is the first part and the second is stored empty.
void TMDXMLHeaderReader::ControlBankNumber(const std::string& Value) {
  const size_t slash = Value.find('/');
  const std::string reg = Value.substr(0, slash);
  const std::string fil = slash == std::string::npos ? std::string() : Value.substr(slash + 1);
  if (TMDEFileInfo* fi = HeaderFile()) {
    fi->FileInfoHDR().FBankRegN = reg;
    fi->FileInfoHDR().FBankFilN = fil;
  }
  // The session takes values from the document only while this flag is set; otherwise its own
  // stay.
  if (FSessionInfo && FSessionInfo->FNeedFillSessionInfoByXML) {
    FSessionInfo->FKORegN = reg;
    FSessionInfo->FFilNumb = fil;
  }
}

void TMDXMLHeaderReader::ControlDepartment(const std::string& Value) {
  if (TMDEFileInfo* fi = HeaderFile()) fi->FileInfoHDR().FVsp = Value;
  if (FSessionInfo && FSessionInfo->FNeedFillSessionInfoByXML) FSessionInfo->FPodrName = Value;
}

void TMDXMLHeaderReader::ControlFileAttr(const TXMLNode& Node, const std::string& Value, const char* Position) {
  // The declared name is stored before the comparison, so it is kept even when it differs from the
  // real one.
  if (TMDEFileInfo* fi = HeaderFile()) fi->FileInfoHDR().FFile = Value;
  const std::string actual = Utf8ToCp1251(ExtractFileName(FFileName));
  // The comparison is exact, so a difference in letter case alone is reported too.
  if (Value == actual) return;
  const std::string text = StrFormat(ReservedVariant(errXML_SERVICETAG_PARAMST_FILE, 0).c_str(),
                                     Cp1251ToUtf8(actual).c_str(), Cp1251ToUtf8(Value).c_str());
  AddST(errXML_SERVICETAG_PARAMST_FILE, empNesootv, true, text, "", true, Position, Node.LineNum);
}

void TMDXMLHeaderReader::ControlNodeTheader(const TXMLNode& Node) {
  try {
    if (!ControlElementName(Node, "THEADER", 6)) return;
    std::string v;
    if (FindAttrValue("len", Node, v)) {
      int32_t len = 0;
      // -9999 marks a length that could not be read, so "12a" is reported as a format error. A
      // readable "120" against a TextSize of 118 is reported as a length mismatch, with both
      // numbers.
      if (!ReadHeaderInt(v, len)) len = -9999;
      if (len == -9999)
        AddST(errXML_SERVICETAG_PARAMVS_FORMAT_LEN, empNesootv, true, "", "", true, "THEADER(%s)", Node.LineNum);
      else if (len != Node.TextSize)
        AddST(errXML_SERVICETAG_PARAMVS_LEN_THEADER, empNesootv, true, std::to_string(Node.TextSize),
              Cp1251ToUtf8(v), true, "THEADER(%s)", Node.LineNum);
    } else {
      fListParamError.emplace_back("len");
    }
    // Counts the header element whether its "len" was right, wrong or absent; only a wrong element
    // name, which returned above, is left out.
    if (TMDEFileInfo* fi = HeaderFile()) ++fi->FCounterSTParamLenAll;
    if (FindAttrValue("date", Node, v))
      ControlDateTime(Node, "THEADER", v, false);
    else
      fListParamError.emplace_back("date");
    if (FindAttrValue("time", Node, v))
      ControlDateTime(Node, "THEADER", v, true);
    else
      fListParamError.emplace_back("time");
    if (FindAttrValue("nmbbank", Node, v))
      ControlBankNumber(v);
    else
      fListParamError.emplace_back("nmbbank");
    if (FindAttrValue("vsp", Node, v))
      ControlDepartment(v);
    else
      fListParamError.emplace_back("vsp");
    if (FindAttrValue("file", Node, v))
      ControlFileAttr(Node, v, "THEADER(%s)");
    else
      fListParamError.emplace_back("file");
  } catch (const EZavekException&) {
    // An EZavekException goes on unchanged; other exceptions get the name of this procedure added
    // by RaiseWrapped.
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в процедуре ControlNodeTheader().");
  }
}

// Works as ControlNodeTheader does, with "bkbh" in the place of "nmbbank" and "isu" in that of
// "vsp", but has no length to verify. "BIC", "SWIFT" and "spa" need only be present.
void TMDXMLHeaderReader::ControlNodeRSHEADER(const TXMLNode& Node) {
  try {
    if (!ControlElementName(Node, "RSHEADER", 9)) return;
    std::string v;
    if (FindAttrValue("date", Node, v))
      ControlDateTime(Node, "RSHEADER", v, false);
    else
      fListParamError.emplace_back("date");
    if (FindAttrValue("time", Node, v))
      ControlDateTime(Node, "RSHEADER", v, true);
    else
      fListParamError.emplace_back("time");
    if (FindAttrValue("bkbh", Node, v))
      ControlBankNumber(v);
    else
      fListParamError.emplace_back("bkbh");
    for (const char* required : {"BIC", "SWIFT"})
      if (!FindAttrValue(required, Node, v)) fListParamError.emplace_back(required);
    if (FindAttrValue("isu", Node, v))
      ControlDepartment(v);
    else
      fListParamError.emplace_back("isu");
    if (!FindAttrValue("spa", Node, v)) fListParamError.emplace_back("spa");
    if (FindAttrValue("file", Node, v))
      ControlFileAttr(Node, v, "RSHEADER(%s)");
    else
      fListParamError.emplace_back("file");
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в ControlNodeRSHEADER().");
  }
}

void TMDXMLHeaderReader::ControlServiceElements(const char* Bank, const char* FirstDate, const char* SecondDate) {
  // Returns the element's text, or an empty string after listing the error. A missing and an empty
  // element both count as content errors; a date of the wrong form is a value error.
  auto read = [&](const char* Name, bool IsDate) {
    std::string value;
    if (const TXMLNode* n = FindNode(Name, false)) {
      value = GetNodeText(*n);
      if (value.empty()) {
        fListElementContentError.emplace_back(Name);
      } else if (IsDate && !IsHeaderDate(value)) {
        fListElementValueError.emplace_back(Name);
        // Cleared so that a malformed date does not reach the file information.
        value.clear();
      }
    } else {
      fListElementContentError.emplace_back(Name);
    }
    return value;
  };
  std::string v = read(Bank, false);
  // The field is overwritten even with an empty value, so nothing from before stays there. Without
  // a HeaderFile the element is still checked, just not stored.
  if (TMDEFileInfo* fi = HeaderFile()) fi->FileInfoHDR().FBank = v;
  v = read(FirstDate, true);
  if (TMDEFileInfo* fi = HeaderFile()) fi->FileInfoHDR().FPLDate = v;
  v = read(SecondDate, true);
  if (TMDEFileInfo* fi = HeaderFile()) fi->FileInfoHDR().FPBDate = v;
}

void TMDXMLHeaderReader::ControlHeaderTagCommon(bool SecondKind) {
  // The lists are emptied before the operation type is tested, so a document that is not checked
  // leaves no errors of an earlier one behind.
  fListParamError.clear();
  fListValueError.clear();
  fListElementContentError.clear();
  fListElementValueError.clear();
  if (!FOPI || FOPI->fTypeOperationDataMax() != todESDasESD) return;
  try {
    // The cast comes before the subtraction, so an empty tree gives -1 and not a huge unsigned
    // number. Each of the first three nodes is read only when at least two more follow it: with
    // four nodes n is 3, the first two are checked and the header element is listed as an error.
    const auto n = static_cast<int64_t>(FResultTree.Nodes.size()) - 1;
    const auto& nodes = FResultTree.Nodes;
    if (n > 1)
      ControlNodeXML(nodes[0], SecondKind);
    else
      fListElementContentError.emplace_back("?XML");
    if (n > 2) {
      if (SecondKind)
        ControlNodeDcm(nodes[1]);
      else
        ControlNodeTransport(nodes[1]);
    } else {
      fListElementContentError.emplace_back(SecondKind ? "dcm" : "TRANSPORT");
    }
    if (n > 3) {
      if (SecondKind)
        ControlNodeRSHEADER(nodes[2]);
      else
        ControlNodeTheader(nodes[2]);
    } else {
      fListElementContentError.emplace_back(SecondKind ? "RSHEADER" : "THEADER");
    }
    // These elements are looked up by name, not by position, so they are checked even when the
    // tree was too short for the nodes above.
    if (SecondKind)
      ControlServiceElements("B", "PB", "PE");
    else
      ControlServiceElements("Bank", "PLDate", "PBDate");
  } catch (const EZavekException&) {
    throw;
  } catch (...) {
    RaiseWrapped(SecondKind ? "Ошибка в TMDXMLHeaderReader.ControlHeaderTag2()."
                            : "Ошибка в TMDXMLHeaderReader.ControlHeaderTag().");
  }
}

void TMDXMLHeaderReader::ControlHeaderTag() { ControlHeaderTagCommon(false); }
void TMDXMLHeaderReader::ControlHeaderTag2() { ControlHeaderTagCommon(true); }

}  // namespace zavek
