/*
 * Walks a built metadata model from its root and turns it into indented text in a fixed order, so
 * two dumps can be compared as plain strings. DumpMetadataModel owns one TDump and hands it by
 * reference to the free functions, whose nesting follows the model: a dataset writes its own
 * values, then its fields, variables, rules, instances, tables and indexes. TDump holds the shared
 * state: the finished text, the current depth and a line of values still being collected. Nested
 * objects have to be opened through TDump::Obj, which keeps values, comments and indentation with
 * their owner.
 */
#include "metadata/cfg/ModelDump.h"

#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {
namespace {

// Values gather in FFields and move to Out when the line grows long or another line has to start,
// so Out is complete only after the last Flush. The heading of an object at depth n is indented by
// 2n spaces and its values by 2n+4. A VAR inside VARS, DATASET and OLMDATASETMETADATA stands at
// depth 3: its heading gets 6 spaces, its values 10.
class TDump {
 public:
  std::string Out;

  // One object: its line, its comments, then what f adds one level deeper.
  template <class F>
  void Obj(const std::string& name, const TCommentedObject* o, F&& f) {
    // The count is written only for an object that is present and whose count is not zero. Line
    // flushes first, which puts the values the parent has collected so far above the heading of
    // the child and at the parent's indentation.
    Line(name + (o && o->CountInCFG() != 0 ? " count=" + std::to_string(o->CountInCFG()) : ""));
    ++FDepth;
    if (o) {
      // Comments come directly below the heading, one level deeper and ahead of the values.
      // Section comments precede attribute comments, and an empty text leaves no line.
      Comments("#sect", o->GetComments(ecdSect));
      Comments("#attr", o->GetComments(ecdAttr));
    }
    f();
    // Has to run before the depth goes back. Pending values would otherwise take the parent's
    // indentation and could share a line with values the parent adds later.
    Flush();
    --FDepth;
  }
  // Conversion to UTF-8 comes before escaping, so the result can be read in any UTF-8 editor. The
  // quotes make an empty text and leading or trailing blanks visible.
  void S(const char* name, const std::string& cp1251) { Field(name, "\"" + Visible(Cp1251ToUtf8(cp1251)) + "\""); }
  void I(const char* name, int64_t v) { Field(name, std::to_string(v)); }
  void B(const char* name, bool v) { Field(name, v ? "true" : "false"); }
  // The numeric value of the enumerator is used as the index into its table, so the table must be
  // in enumerator order. With a table of 3 entries, value 1 gives the code of the second entry in
  // angle brackets, while value 5 gives #5 instead of reading past the end. A negative value
  // becomes a huge index in the cast and also takes the # form.
  template <class E, class T, size_t N>
  void En(const char* name, E v, const T (&infos)[N]) {
    const size_t i = static_cast<size_t>(v);
    Field(name, i < N ? "<" + std::string(infos[i].Code) + ">" : "#" + std::to_string(i));
  }
  // An empty buffer adds nothing, so callers may flush at any point without leaving blank lines in
  // the text.
  void Flush() {
    if (FFields.empty()) return;
    Out += std::string(static_cast<size_t>(FDepth) * 2, ' ') + "  " + FFields + "\n";
    FFields.clear();
  }

 private:
  // Works byte by byte on UTF-8. That cannot split a character, because the bytes of a multi-byte
  // character are all above 0x7F and match none of the cases. The backslash itself is doubled, so
  // a real tab (one backslash and t) stays distinct from a backslash followed by t in the model
  // (two backslashes and t).
  static std::string Visible(const std::string& s) {
    std::string r;
    for (char c : s) {
      if (c == '\r') r += "\\r";
      else if (c == '\n') r += "\\n";
      else if (c == '\t') r += "\\t";
      else if (c == '\\') r += "\\\\";
      else if (c == '"') r += "\\\"";
      else r += c;
    }
    return r;
  }
  void Comments(const char* tag, const std::string& text) {
    if (!text.empty()) Line(std::string(tag) + " \"" + Visible(Cp1251ToUtf8(text)) + "\"");
  }
  // The length is tested after the value is added, so a value is never cut and a line may run past
  // 100. With 95 bytes pending, adding Id="A" and its blank makes 102, and the whole line goes
  // out; the next value starts a new one without a leading blank. Bytes are counted, not
  // characters, so Cyrillic texts reach the limit sooner.
  void Field(const char* name, const std::string& value) {
    FFields += (FFields.empty() ? "" : " ") + std::string(name) + "=" + value;
    if (FFields.size() > 100) Flush();
  }
  // Pending values belong above the new line, hence the flush first. Without it they would appear
  // below a heading they have nothing to do with.
  void Line(const std::string& text) {
    Flush();
    Out += std::string(static_cast<size_t>(FDepth) * 2, ' ') + text + "\n";
  }
  // Number of objects now open. Obj raises and lowers it in pairs, so it is back at 0 between
  // top-level blocks.
  int FDepth = 0;
  std::string FFields;
};

// Shared by datasets, instances, tables, indexes and operations. The VARS heading is written for
// an empty list too, so a list that loses its last entry still leaves its place in the text.
// Consts and Rules follow the same pattern.
void Vars(TDump& d, const TMDOVars& list) {
  d.Obj("VARS", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const TMDOVar& v = *list.Items(i);
      d.Obj("VAR", &v, [&] {
        d.I("NPP", v.NPP); d.S("Id", v.Id); d.En("FlagSetValue", v.FlagSetValue, enumVarFlagSetValueInfos);
        d.I("IdSprav", v.IdSprav); d.S("IdFieldSprVal", v.IdFieldSprVal); d.S("IdFieldDatCmp", v.IdFieldDatCmp);
        d.S("IdFieldSprCmp", v.IdFieldSprCmp); d.S("IdFieldDatDate", v.IdFieldDatDate);
        d.S("IdFieldSprDBeg", v.IdFieldSprDBeg); d.S("IdFieldSprDEnd", v.IdFieldSprDEnd);
        d.S("Expression", v.Expression); d.En("VarKind", v.VarKind, enumVarKindInfos);
        d.I("ErrorCode", v.ErrorCode); d.En("ErrorOut", v.ErrorOut, enumVarErrorOutInfos);
      });
    }
  });
}

void Consts(TDump& d, const TMDOConsts& list) {
  d.Obj("CONSTS", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const TMDOConst& c = *list.Items(i);
      d.Obj("CONST", &c, [&] {
        d.I("NPP", c.NPP); d.S("Id", c.Id); d.En("TypeConst", c.TypeConst, enumTypeConstInfos);
        // CfgValue and the result of GetValue are written side by side, so a change in how the one
        // leads to the other shows up even when the configured text stays the same.
        d.S("CfgValue", c.CfgValue); d.S("Value", c.GetValue());
      });
    }
  });
}

void Rules(TDump& d, const TMDORules& list) {
  d.Obj("RULES", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const TMDORule& u = *list.Items(i);
      d.Obj("RULE", &u, [&] {
        d.I("NPP", u.NPP); d.S("ID", u.ID); d.S("Expression", u.Expression); d.S("Description", u.Description);
        // The list of output variables is written as the single text VarIdOutListAsStr returns, so
        // its order and separators are part of the compared output.
        d.I("ErrorCode", u.ErrorCode); d.S("VarIdOutList", u.VarIdOutListAsStr()); d.S("ActionTrue", u.ActionTrue);
        d.S("ActionFalse", u.ActionFalse); d.En("IsActive", u.IsActive, enumRuleActiveInfos);
        d.En("VarErrorRS", u.VarErrorRS, enumRuleVarErrorRSInfos);
      });
    }
  });
}

void Errors(TDump& d, const TMDOErrors& list) {
  d.Obj("ERRORS", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const TMDOError& e = *list.Item(i);
      d.Obj("ERROR", &e, [&] {
        d.I("NPP", e.NPP); d.I("ErrorCode", e.ErrorCode); d.S("Description", e.Description);
        // The four criticality values share one code table, and the name in front is what tells
        // them apart. CriticalESD is read through a method, the other three straight from their
        // members.
        d.S("HintCorrect", e.HintCorrect); d.En("CriticalESD", e.CriticalESD(), enumErrorCriticalLevelInfos);
        d.En("CriticalESD2", e.CriticalESD2, enumErrorCriticalLevelInfos);
        d.En("CriticalEVI", e.CriticalEVI, enumErrorCriticalLevelInfos);
        d.En("CriticalEVI2", e.CriticalEVI2, enumErrorCriticalLevelInfos);
        d.En("LogLevelESD", e.LogLevelESD, enumLogLevelInfos); d.En("LogLevelEVI", e.LogLevelEVI, enumLogLevelInfos);
      });
    }
  });
}

// Used for a dataset and for those of its instances that have request data of their own.
void Request(TDump& d, const TMDORequestInfo& r) {
  d.Obj("REQUESTINFO", &r, [&] {
    d.S("ID", r.ID); d.S("Numb", r.Numb); d.S("Date", r.Date); d.S("PointNumb", r.PointNumb);
    d.S("PointDatePlan", r.PointDatePlan); d.S("PointDateFact", r.PointDateFact);
    d.S("FilePathInfo", r.FilePathInfo); d.S("Comment", r.Comment);
  });
}

void Keys(TDump& d, const TMDOIndexKeyExpressions& list) {
  d.Obj("KEYEXPRESSIONS", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const TMDOIndexKeyExpression& k = *list.Items(i);
      d.Obj("KEY", &k, [&] { d.I("NPP", k.NPP); d.S("Expression", k.Expression); d.S("RuleID", k.RuleID); });
    }
  });
}

void Indexes(TDump& d, const TMDOIndexes& list) {
  d.Obj("INDEXES", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      TMDOIndex& x = *list.Items(i);
      d.Obj("INDEX", &x, [&] {
        d.S("Id", x.Id); d.S("Name", x.Name);
        // The key expressions come first, then the lists an index shares in kind with datasets and
        // tables. Each call opens its own block one level below INDEX.
        Keys(d, x.KeyExpressions()); Vars(d, x.Vars()); Consts(d, x.Consts()); Rules(d, x.Rules());
      });
    }
  });
}

void Fields(TDump& d, const TMDODatasetFields& list) {
  d.Obj("FIELDS", &list, [&] {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const TMDODatasetField& f = *list.Items(i);
      d.Obj("FIELD", &f, [&] {
        d.I("NPP", f.NPP); d.S("Id", f.Id); d.S("Name", f.Name); d.En("TypeField", f.TypeField, enumTypeFieldInfos);
        // Width is written as text and again as the two numbers of WidthRec, so a change in how
        // the text is split into numbers is visible next to its source. DatasetKO does the same
        // for its fields.
        d.S("Width", f.Width); d.I("Width.W", f.WidthRec.m); d.I("Width.D", f.WidthRec.n);
        d.I("Dimension", f.Dimension); d.S("Maska", f.Maska); d.S("InitValue", f.InitValue);
        d.B("EmptyValue", f.EmptyValue); d.S("MaskDopust", f.MaskDopust); d.S("ValIsNull", f.ValIsNull);
        d.S("ValIsEmpty", f.ValIsEmpty); d.S("ValNepredORACLE", f.ValNepredORACLE);
        d.S("ValNepredMSSQL", f.ValNepredMSSQL); d.S("MaskIzvlObSost", f.MaskIzvlObSost);
        d.S("ValObSost", f.ValObSost); d.En("IgnoreInDS", f.IgnoreInDS, enumFlagIgnoreFieldInfos);
      });
    }
  });
}

void Dataset(TDump& d, const TMDODataset& ds) {
  d.Obj("DATASET", &ds, [&] {
    d.S("Id", ds.Id); d.S("Name", ds.Name); d.En("UsingVersion", ds.UsingVersion, enumUsingVersionInfos);
    d.En("TypeDataset", ds.TypeDataset, enumTypeDatasetInfos); d.S("DelimRecords", ds.DelimRecords);
    d.S("DelimFields", ds.DelimFields); d.S("DateFormat", ds.DateFormat); d.S("TimeFormat", ds.TimeFormat);
    d.S("DtTmFormat", ds.DtTmFormat); d.S("DelimFields4Out", ds.DelimFields4Out);
    d.S("DateFormat4Out", ds.DateFormat4Out); d.S("TimeFormat4Out", ds.TimeFormat4Out);
    // DecimalSep is a single character, so it is wrapped in a one-character string to pass through
    // the same conversion and escaping as other texts.
    d.S("DtTmFormat4Out", ds.DtTmFormat4Out); d.S("DecimalSep", std::string(1, ds.DecimalSep));
    d.En("PageCode", ds.PageCode, enumPageCodeInfos); d.En("CriticalUses", ds.CriticalUses, enumCriticalUsesInfos);
    d.En("OutDirect", ds.OutDirect(), enumOutDirectInfos); d.S("FramingValue", ds.FramingValue);
    d.S("DelimChangeValue", ds.DelimChangeValue);
    // The first nested block ends the run of plain values. A value written after this point would
    // land below the nested blocks, away from the others of the dataset.
    Request(d, ds.RequestInfo()); Fields(d, ds.Fields()); Vars(d, ds.Vars()); Consts(d, ds.Consts());
    Rules(d, ds.Rules()); Errors(d, ds.Errors());
    const TMDODatasetInstances& insts = ds.Instances();
    d.Obj("INSTANCES", &insts, [&] {
      for (int32_t i = 0; i < insts.GetCount(); ++i) {
        TMDODatasetInstance& x = *insts.Items(i);
        d.Obj("INSTANCE", &x, [&] {
          d.S("ID", x.ID); d.S("Name", x.Name); d.En("UsingVersion", x.UsingVersion, enumUsingVersionInfos);
          d.En("TypeDataset", x.TypeDataset, enumTypeDatasetInfos);
          // The dataset's own request block is written unconditionally, but an instance gets one
          // only when HasRequestInfo confirms it. The missing block is how the dump tells an
          // instance without request data from one whose request data is empty.
          if (x.HasRequestInfo()) Request(d, x.RequestInfo());
          Vars(d, x.Vars()); Consts(d, x.Consts()); Rules(d, x.Rules()); Errors(d, x.Errors());
        });
      }
    });
    const TMDOTables& tabs = ds.Tables();
    d.Obj("TABLES", &tabs, [&] {
      for (int32_t i = 0; i < tabs.GetCount(); ++i) {
        TMDOTable& t = *tabs.Items(i);
        d.Obj("TABLE", &t, [&] {
          d.S("Id", t.Id); d.S("Name", t.Name);
          const TMDOTableFields& fl = t.Fields();
          // Table fields carry an expression and an aggregate in place of the width, masks and
          // default values of dataset fields. They therefore have their own loop here, although
          // the headings FIELDS and FIELD are the same.
          d.Obj("FIELDS", &fl, [&] {
            for (int32_t j = 0; j < fl.GetCount(); ++j) {
              const TMDOTableField& f = *fl.Items(j);
              d.Obj("FIELD", &f, [&] {
                d.I("NPP", f.NPP); d.S("Id", f.Id); d.S("Name", f.Name);
                d.En("TypeField", f.TypeField, enumTypeFieldInfos); d.S("Expression", f.Expression);
                d.En("AggrKind", f.AggrKind, enumAggrKindInfos); d.S("AggrExpression", f.AggrExpression);
              });
            }
          });
          Vars(d, t.Vars()); Consts(d, t.Consts()); Rules(d, t.Rules());
        });
      }
    });
    Indexes(d, ds.Indexes());
  });
}

void DatasetKO(TDump& d, const TMDODatasetKO& ko) {
  d.Obj("DATASETKO", &ko, [&] {
    // The type of a KO dataset is shown with the same code table as that of an ordinary dataset.
    d.S("Id", ko.Id); d.En("TypeDatasetKO", ko.TypeDatasetKO, enumTypeDatasetInfos); d.S("Name", ko.Name);
    const TMDODatasetKOFields& fl = ko.Fields();
    d.Obj("FIELDS", &fl, [&] {
      for (int32_t i = 0; i < fl.GetCount(); ++i) {
        const TMDODatasetKOField& f = *fl.Items(i);
        d.Obj("FIELD", &f, [&] {
          d.I("NPP", f.NPP); d.S("Id", f.Id); d.S("Name", f.Name); d.En("TypeField", f.TypeField, enumTypeFieldInfos);
          d.S("Width", f.Width); d.I("Width.W", f.WidthRec.m); d.I("Width.D", f.WidthRec.n);
          d.I("Dimension", f.Dimension); d.S("Maska", f.Maska); d.S("MaskP1ExtFmt", f.MaskP1ExtFmt);
          d.S("ValIsNull", f.ValIsNull); d.S("ValIsEmpty", f.ValIsEmpty); d.S("NoValueNeeded", f.NoValueNeeded);
          d.S("MappingXML", f.MappingXML); d.S("Expression", f.Expression);
          // Written as a bare number, not a code. Renumbering the enumerators changes the dump
          // even if the meaning of the field stays the same.
          d.I("FieldKind", static_cast<int>(f.FieldKind));
        });
      }
    });
    Indexes(d, ko.Indexes());
  });
}

// The setting is taken as non-const because the two attached lists are reached below through
// non-const pointers.
void FileSetting(TDump& d, TMDOFileSetting& s) {
  d.Obj("FILESETTING", &s, [&] {
    d.S("DatasetKOId", s.DatasetKOId); d.S("FileMask", s.FileMask);
    d.En("FileNameTmpl", s.FileNameTmpl, enumFileNameTemplInfos); d.En("PageCode", s.GetPageCode(), enumPageCodeInfos);
    d.S("DelimFields", s.DelimFields); d.S("DelimRecords", s.DelimRecords);
    d.I("SkeepHeaderRows", s.SkeepHeaderRows); d.I("HeaderPos", s.HeaderPos);
    d.En("FormatDefOn", s.FormatDefOn, enumFormatDefOnInfos); d.S("FormatDef", s.FormatDef);
    d.En("PhysControl", s.PhysControl, enumFilePhysicControlInfos);
    d.En("LogicControl", s.LogicControl, enumFileLogicControlInfos); d.S("RowTagName", s.RowTagName);
    d.En("AllowQuotedFields", s.AllowQuotedFields, enumFlagQuotedFieldsInfos); d.S("QuoteChars", s.QuoteChars);
    d.S("MDBlockName", s.MDBlockName); d.S("XSDFiles", s.XSDFileNamesList());
    // Writes one attached list under the heading it is given. The list has its own PhysControl and
    // LogicControl, shown with the same code tables as those of the setting, and then one FILE
    // line per item.
    auto dop = [&](const char* name, TMDOFileSettingsDOP& list) {
      d.Obj(name, &list, [&] {
        d.En("PhysControl", list.PhysControl, enumFilePhysicControlInfos);
        d.En("LogicControl", list.LogicControl, enumFileLogicControlInfos);
        for (const auto& item : list.Items)
          d.Obj("FILE", item.get(), [&] { d.I("NPP", item->NPP); d.S("FileMask", item->FileMask); });
      });
    };
    // The lists come into being on first use; an untouched one is not shown.
    for (TMDOFileSettingsDOP* list : {static_cast<TMDOFileSettingsDOP*>(&s.FileSettingsOB()),
                                      static_cast<TMDOFileSettingsDOP*>(&s.FileSettingsVO())})
      if (list->GetCount() > 0 || list->CountInCFG() != 0 || !list->GetComments(ecdSect).empty())
        dop(list == static_cast<TMDOFileSettingsDOP*>(&s.FileSettingsOB()) ? "FILESOB" : "FILESVO", *list);
  });
}

// An operation has three kinds of links, each in its own block. The entries are all headed LINK,
// so the heading of the block is what tells them apart.
void Operation(TDump& d, const TMDOOperation& op) {
  d.Obj("OPERATION", &op, [&] {
    d.En("TypeOperation", op.TypeOperation, enumTypeOperationInfos); d.S("InstanceId", op.GetInstanceId());
    const TMDOFieldLinks& fl = op.FieldLinks();
    d.Obj("FIELDLINKS", &fl, [&] {
      for (int32_t i = 0; i < fl.GetCount(); ++i) {
        const TMDOFieldLink& l = *fl.Items(i);
        d.Obj("LINK", &l, [&] {
          d.I("NPP", l.NPP); d.S("DatasetKOId", l.DatasetKOId); d.S("DatasetKOIndexId", l.DatasetKOIndexId);
          d.S("DatasetKOFieldId", l.DatasetKOFieldId); d.S("DatasetId", l.DatasetId);
          // LinkIsConst goes out as true or false and, like the other members, is written even
          // when it is false, so a link that changes kind shows as a changed value and not as a
          // missing one.
          d.S("DatasetFieldId", l.DatasetFieldId); d.S("RuleID", l.RuleID); d.B("LinkIsConst", l.LinkIsConst);
        });
      }
    });
    const TMDOFieldKeyLinks& kl = op.FieldKeyLinks();
    d.Obj("DATASETKOLINK", &kl, [&] {
      for (int32_t i = 0; i < kl.GetCount(); ++i) {
        const TMDOFieldKeyLink& l = *kl.Items(i);
        d.Obj("LINK", &l, [&] {
          d.I("NPP", l.NPP); d.S("DatasetKO1Id", l.DatasetKO1Id); d.S("DatasetKO1FieldId", l.DatasetKO1FieldId);
          // The field of the first dataset is given by both id and number, that of the second by
          // id alone.
          d.I("DatasetKO1FieldNum", l.DatasetKO1FieldNum); d.S("DatasetKO2Id", l.DatasetKO2Id);
          d.S("DatasetKO2FieldId", l.DatasetKO2FieldId);
        });
      }
    });
    const TMDOIndexLinks& il = op.IndexLinks();
    d.Obj("DATASETKOLINKBYINDEX", &il, [&] {
      for (int32_t i = 0; i < il.GetCount(); ++i) {
        const TMDOIndexLink& l = *il.Items(i);
        d.Obj("LINK", &l, [&] {
          d.I("NPP", l.NPP); d.S("DatasetKO1Id", l.DatasetKO1Id); d.S("DatasetKO1IndexId", l.DatasetKO1IndexId);
          d.S("DatasetKO2Id", l.DatasetKO2Id); d.S("DatasetKO2IndexId", l.DatasetKO2IndexId);
          d.En("Obligatory", l.Obligatory, enumIndexLinkObligatInfos);
        });
      }
    });
    Vars(d, op.Vars()); Consts(d, op.Consts()); Rules(d, op.Rules());
  });
}

}  // namespace

// The top-level blocks follow each other at depth 0 in a fixed order: operation modes, database
// write information, datasets, KO datasets, file settings, operations, session. New blocks or
// values change the expected text of every model compared with this dump.
std::string DumpMetadataModel(const TMDOMetadata& md) {
  TDump d;
  const TMDOOperationModes& om = md.OperationModes();
  d.Obj("OPERATIONMODES", &om, [&] {
    d.I("ErrorLimit", om.ErrorLimit); d.En("FlagGenFile", om.FlagGenFile, enumFlagGenerateFileInfos);
    d.En("SUBD", om.SUBD, enumTypeSUBDInfos); d.En("FlagBadFile", om.FlagBadFile, enumFlagBadFileInfos);
    d.En("FlagNegativeFile", om.FlagNegativeFile, enumFlagNegativeFileInfos);
    d.En("FlagExclFile", om.FlagExclFile, enumFlagExclFileInfos); d.En("FlagHashSum", om.FlagHashSum, enumFlagHashSumInfos);
    d.En("HashSumGOST", om.HashSumGOST, enumHashSumGOSTInfos); d.En("HashSumLEN", om.HashSumLEN(), enumHashSumLENInfos);
    d.En("FlagXSDControl", om.FlagXSDControl, enumFlagXSDControlInfos);
    d.En("FlagLogicControl", om.FlagLogicControl, enumFlagLogicControlInfos);
    d.En("FlagAddDateToTime", om.FlagAddDateToTime, enumFlagDateAddInfos);
    d.En("FlagExtendedStat", om.FlagExtendedStat, enumFlagExtendedStatInfos);
    d.En("FlagReadHeaderInEnd", om.FlagReadHeaderInEnd, enumFlagReadHeaderEndInfos);
  });
  const TMDODBWriteInfo& db = md.DBWriteInfo();
  d.Obj("DBWRITEINFO", &db, [&] { d.S("MetaDB_XML", db.MetaDB_XML()); });
  const TMDODatasets& sets = md.Datasets();
  d.Obj("OLMDATASETMETADATA", &sets, [&] {
    // Both versions belong to the metadata object, not to the dataset list whose heading they
    // stand under. They must be written before the loop to come out above the first DATASET.
    d.S("Version", md.Version); d.S("MinZavekVersion", md.MinZavekVersion);
    for (int32_t i = 0; i < sets.GetCount(); ++i) Dataset(d, *sets.Items(i));
  });
  const TMDODatasetsKO& kos = md.DatasetsKO();
  d.Obj("OLMDATASETKOMETADATA", &kos, [&] {
    for (int32_t i = 0; i < kos.GetCount(); ++i) DatasetKO(d, *kos.Items(i));
  });
  const TMDOFileSettings& fs = md.FileSettings();
  d.Obj("DATAFILEMETADATA", &fs, [&] {
    // The list is const but its items are passed on as non-const references, which FileSetting
    // requires.
    for (int32_t i = 0; i < fs.GetCount(); ++i) FileSetting(d, *fs.Items(i));
  });
  const TMDOOperations& ops = md.Operations();
  d.Obj("OPERATIONSMETADATA", &ops, [&] {
    for (int32_t i = 0; i < ops.GetCount(); ++i) Operation(d, *ops.Items(i));
  });
  const TMDOSessionInfo& si = md.SessionInfo();
  d.Obj("SESSIONINFO", &si, [&] {
    d.S("KOName", si.KOName); d.S("KORegN", si.KORegN); d.S("FilName", si.FilName); d.S("FilNumb", si.FilNumb);
    d.S("PodrName", si.PodrName); d.S("DefSessionName", si.DefSessionName);
    d.S("CheckStartDate", si.CheckStartDate); d.S("IdIvsTorv", si.IdIvsTorv);
    d.B("NeedFillSessionInfoByXML", si.NeedFillSessionInfoByXML);
  });
  d.Flush();
  return d.Out;
}

}  // namespace zavek
