/*
 * Builds text from the library tables: D-Bus introspection XML and the Markdown reference. The
 * helpers append to a string the caller owns, so the order of calls is the order of the output; an
 * interface goes through its annotations, then its members, and a method through its arguments.
 * The XML and the reference sort a member into property or method by the same two tests,
 * AutoIsBusProperty and AutoIsIndexed, but each spells out the result itself, so a change to the
 * mapping has to be made in both. Nothing is kept between calls.
 */
#include "automation/core/AutoIntrospection.h"

#include <vector>

#include "carriers/CarrierText.h"

namespace zavek {
namespace {

// Appends one complete line, indentation and line end included. The value is escaped because help
// texts and defaults may hold quotes or angle brackets; the name goes in as it stands, so callers
// must pass text that is valid inside an XML attribute.
void Annotation(std::string& xml, const char* indent, std::string_view name, std::string_view value) {
  xml += indent;
  xml += "<annotation name=\"org.zavek.ZAVEK." + std::string(name) + "\" value=\"" + HtmlEscape(value) + "\"/>\n";
}

// The enumeration a type names, for the annotation of an argument.
void TypeAnnotation(std::string& xml, const char* indent, std::string_view type) {
  // The match is on the whole type name. A type that is neither an enumeration nor a pointer adds
  // nothing to xml, and Arg relies on that to choose its short form.
  for (const TAutoEnum& e : AutoEnums())
    if (type == e.Name) Annotation(xml, indent, "Enum", e.Name);
  // The emptiness test comes first because back() on an empty view is undefined. One trailing star
  // is cut off: "IMetadata*" is annotated as "IMetadata". On the bus such a value is a plain
  // object path, so this annotation is what tells a client which interface lies behind it.
  if (!type.empty() && type.back() == '*') Annotation(xml, indent, "Interface", type.substr(0, type.size() - 1));
}

// Writes one argument of a method. sig is the D-Bus signature and dir is "in" or "out"; type is
// the library's own type name and shows up only through the annotation it may lead to.
void Arg(std::string& xml, std::string_view name, std::string_view sig, std::string_view dir, std::string_view type) {
  xml += "      <arg name=\"" + std::string(name) + "\" type=\"" + std::string(sig) + "\" direction=\"" + std::string(dir) + "\"";
  // The annotations are collected apart first, since the opening tag can't be finished before it
  // is known whether the element has content: none gives a self-closed tag, otherwise the tag is
  // closed after them.
  std::string inner;
  TypeAnnotation(inner, "        ", type);
  if (inner.empty()) {
    xml += "/>\n";
    return;
  }
  xml += ">\n" + inner + "      </arg>\n";
}

// Writes a member as a D-Bus method. With setter false it is the method itself or the reading side
// of an indexed property; with setter true the same table row is written a second time as the
// writing side, under the name the caller gives.
void MethodXml(std::string& xml, const TAutoMember& m, std::string_view name, bool setter) {
  xml += "    <method name=\"" + std::string(name) + "\">\n";
  for (const TAutoArg& a : AutoMemberArgs(m)) Arg(xml, a.Name, a.Signature, "in", a.Type);
  // For a setter the member's result type turns into a last input after the index arguments, and
  // there is no output. A property with index i and result s thus reads as in i, out s, and is
  // written as in i, in s. Otherwise an empty result type means that the method returns nothing
  // and gets no "out" argument.
  if (setter) Arg(xml, "Value", AutoBusSignature(m.Result), "in", m.Result);
  else if (m.Result[0]) Arg(xml, "Result", AutoBusSignature(m.Result), "out", m.Result);
  // A setter carries the same identifier as its reading method, because both come from one member;
  // the Extension annotation tells the two apart.
  Annotation(xml, "      ", "DispID", std::to_string(m.DispID));
  if (setter) Annotation(xml, "      ", "Extension", "write accessor of an indexed property");
  if (m.ReturnsDirectly) Annotation(xml, "      ", "ReturnsDirectly", "true");
  // D-Bus has no optional arguments, so the signature lists them like the others. The annotation
  // sits on the method, with the argument's name in its own name, and tells a client which value
  // to send when it has none to give.
  for (const TAutoArg& a : AutoMemberArgs(m))
    if (a.Optional) Annotation(xml, "      ", "Optional." + a.Name, a.Default);
  xml += "    </method>\n";
}

// The wording of the Kind column in the reference. Whatever is neither kMethod nor kRead counts as
// read and write, so a new kind needs a case of its own here.
const char* KindText(TAutoMemberKind k) {
  switch (k) {
    case kMethod: return "method";
    case kRead: return "property, read only";
    default: return "property, read and write";
  }
}

}  // namespace

// Gives a fragment without the surrounding node element, which the caller has to supply. The
// interface name is the bus prefix followed directly by the library name, so the prefix must bring
// its own separator.
std::string AutoInterfaceXml(const TAutoClass& cls) {
  std::string xml = "  <interface name=\"" + std::string(kAutoBusPrefix) + cls.Interface + "\">\n";
  Annotation(xml, "    ", "IID", cls.Iid);
  Annotation(xml, "    ", "CLSID", cls.Clsid);
  Annotation(xml, "    ", "Class", cls.Name);
  // Help strings are tested by their first character: an absent one must be an empty string in the
  // table, not a null pointer.
  if (cls.InterfaceHelp[0]) Annotation(xml, "    ", "Help", cls.InterfaceHelp);
  if (cls.ClassHelp[0]) Annotation(xml, "    ", "ClassHelp", cls.ClassHelp);
  for (const TAutoMember* m : AutoMembersOf(cls.Interface)) {
    // A property without an index fits a D-Bus property and is finished here. The continue keeps
    // it from being published a second time as a method.
    if (AutoIsBusProperty(*m)) {
      xml += "    <property name=\"" + std::string(m->Name) + "\" type=\"" + AutoBusSignature(m->Result) +
             "\" access=\"" + (m->Kind == kReadWrite ? "readwrite" : "read") + "\">\n";
      Annotation(xml, "      ", "DispID", std::to_string(m->DispID));
      // A property has no Arg to do this for it, so its enumeration or interface is annotated
      // directly on the property element.
      TypeAnnotation(xml, "      ", m->Result);
      xml += "    </property>\n";
      continue;
    }
    // What reaches this point is a method or an indexed property; D-Bus properties take no index,
    // so the latter is published as a method too.
    MethodXml(xml, *m, m->Name, false);
    // A writable indexed property gets a second method: TablePostfix is joined by SetTablePostfix.
    // One that can only be read keeps the single method.
    if (AutoIsIndexed(*m) && m->Kind == kReadWrite) MethodXml(xml, *m, std::string("Set") + m->Name, true);
  }
  // The signal is written out by hand for this one interface. The comparison goes through
  // string_view so that it compares the text and not two pointers.
  if (std::string_view(cls.Interface) == "ILogicControl") {
    xml += "    <signal name=\"StatusChanged\">\n      <arg name=\"Status\" type=\"i\">\n";
    Annotation(xml, "        ", "Enum", "STATUSLOGCONTROL");
    xml += "      </arg>\n";
    Annotation(xml, "      ", "Extension", "sent when Status changes; polling Status works as well");
    xml += "    </signal>\n";
  }
  xml += "  </interface>\n";
  return xml;
}

// The class factory's methods are spelled out here instead of being read from a class row, so a
// change to their arguments must be made in this text as well.
std::string AutoClassFactoryXml() {
  std::string xml = "  <interface name=\"" + std::string(kAutoClassFactory) + "\">\n";
  Annotation(xml, "    ", "Library", kAutoLibraryName);
  Annotation(xml, "    ", "LibraryId", kAutoLibraryId);
  // Arguments and properties name their enumeration in an "Enum" annotation; the values stand here
  // under "Enum." and that name, so a client can join the two without the library at hand.
  for (const TAutoEnum& e : AutoEnums()) Annotation(xml, "    ", std::string("Enum.") + e.Name, e.Values);
  Annotation(xml, "    ", "Record.FixedErrorSQL", "(sis) ErrorText, ErrorCount, ErrorClassName");
  xml += "    <method name=\"CreateObject\">\n"
         "      <arg name=\"ProgId\" type=\"s\" direction=\"in\"/>\n"
         "      <arg name=\"Object\" type=\"o\" direction=\"out\"/>\n"
         "    </method>\n"
         "    <method name=\"CreateServer\">\n"
         "      <arg name=\"Server\" type=\"s\" direction=\"out\"/>\n"
         "    </method>\n"
         "  </interface>\n";
  return xml;
}

// Apart from the tables the text is fixed, so the same tables give the same output. The prose
// parts repeat rules that live in other code; they don't follow a change of behaviour by
// themselves and must be edited along with it.
std::string AutoReferenceMarkdown() {
  std::string md;
  md += kAutoReferenceMarker;
  md += "\n\n## Reference\n\n";
  md += "A running ZAVEK serves clients on the user's session bus (never the system bus). "
        "Activation of `org.zavek.ZAVEK` starts a server with \"-Embedding\"; the process owns "
        "`org.zavek.ZAVEK.Instance<pid>` and gives up `org.zavek.ZAVEK` at its first client's first call, so the "
        "next client's activation starts a process of its own. Two clients that call at the same moment can both "
        "reach that one process: a client that must have a server of its own asks the class factory, "
        "`org.zavek.ZAVEK.ClassFactory.CreateServer()` on \"/\" of `org.zavek.ZAVEK`, which starts a server for "
        "the caller alone and answers its bus name once it is on the bus (servers asked for together start one after "
        "the other); that server ends when its client leaves the bus. A server started by hand (not by the bus) from a folder the registration does not name serves "
        "by its instance name alone. \"-AUTOMATION\" opens the interactive main window and serves clients "
        "through the same application object; it takes the names the same way and ends when its window is closed.\n\n"
        "How a server (\"-Embedding\") ends: when every client that called has left the bus and no control run "
        "is going on (a run its clients left goes on to its end first, one still at its gate ends without its "
        "operations); when the session bus itself goes away "
        "(the bus daemon ends), since no client can reach it any more; and on SIGTERM, SIGINT or SIGHUP. In "
        "the last two cases it ends in order: the program log (\"zavek_<pid>.log\") says \"Сервер автоматизации "
        "завершает работу: получен сигнал остановки.\" or \"… сеансовая шина D-Bus закрыта.\", a control run "
        "under way breaks off at its next record or block as a stopped batch run does (\"Выполнение сеанса "
        "контроля ПРЕРВАНО пользователем!\", no protocols, its logger files removed from \"Temp/\"), after a "
        "stop signal its client gets the reply of its `Start`, and the log closes with its stop record. The exit "
        "status is 0, or 8 when a run was broken off (the batch run's status for a stopped run); a second signal "
        "ends the process at once. The \"-AUTOMATION\" window belongs to the person using it: it stays when the "
        "bus goes (its log says \"Автоматизация отключена: сеансовая шина D-Bus закрыта.\") and ends when its "
        "window is closed; a stop signal ends it at once.\n\n"
        "A server takes the bus's messages on the thread that reads its connection and runs them one at a time on "
        "its main thread, which serves them between its own work and while a long call waits: during a control run "
        "`FullSize`, `ProcessedSize` and `ProtocolPercent` are answered (within a quarter of a second) and a "
        "refused call gets its refusal, while the call that started the run replies when the run has ended. "
        "`ILogicControl.Status` is answered at once on the bus's thread when no call waits or runs before it (a "
        "`Start` counts until its run has reached its first stage). A call that waited for its turn is dropped, "
        "unanswered, when its caller has left the bus by then.\n\n";
  // This table is prose as well: it has to agree with what AutoBusSignature answers and with the
  // "Set" name that AutoInterfaceXml gives a writable indexed property.
  md += "## Mapping\n\n";
  md += "| Library | D-Bus |\n|---|---|\n";
  md += "| interface `IName` | `org.zavek.ZAVEK.IName` |\n";
  md += "| property without index | D-Bus property (`org.freedesktop.DBus.Properties` Get/Set) |\n";
  md += "| indexed property | method of its name; a writable one also `Set<Name>(index, value)` |\n";
  md += "| BSTR, VARIANT_BOOL, long/int/enumeration, __int64 | s, b, i, x |\n";
  md += "| interface pointer | object path; null is \"/\" |\n";
  md += "| `FixedErrorSQL` | (sis): ErrorText, ErrorCount, ErrorClassName |\n";
  md += "| a member failure | error `org.zavek.ZAVEK.Error.Failed` with the failure's message |\n\n";
  md += "The application object is `/ZavekApp`; other objects are `/obj/<Class>/<n>`, and an object keeps its path "
        "while its model object lives. Objects dropped by `NewSession` disappear (UnknownObject). "
        "`org.zavek.ZAVEK.ClassFactory.CreateObject(progid)` on \"/\" creates any class by its programmatic "
        "identifier (\"ZAVEK.ZavekApp\" gives `/ZavekApp`).\n\n";
  md += "Extensions of ours: the signal `StatusChanged(i)` of `ILogicControl`; `Start` replies with the Boolean result "
        "of the run and replies only when the run has ended (call it asynchronously or without time-out); "
        "`ServerType` value `stPostgreSQL` = 2; `SetTablePostfix`; the class factory. `LoadCFGFile` answers false "
        "after a refused CFG; `DBConnectParams` never returns a password. `AddFile` accepts two or three arguments.\n\n";
  md += "A table's postfixes (`TablePostfix`, `SetTablePostfix`) are its own: a postfix put names that table's "
        "companion table, must keep the name an identifier and may not name another of its five tables. "
        "`CalculateHASH(true)` computes the hash values of the selected carrier files, or of all of them, and replies "
        "when the calculation has ended; a file left without a value fails the call. A client's `LoadMetadata` or "
        "`CheckMetadata` on the project's facade retires the objects of the structure it replaced. "
        "`IMDEOperations` is reached by the class factory only; an object the class factory makes of a class that "
        "stands for the program's data has nothing behind it, and each of its members fails.\n\n";
  md += "A member whose part of the program a build does not hold answers `org.zavek.ZAVEK.Error.Failed` with "
        "\"Операция \"<Interface>.<Member>\" недоступна в этой сборке программы.\", never a false success. "
        "A second `Start`, `NewSession`, `WorkMode`, `ApplyParams`, `CalculateHASH` or "
        "`CreateDirectorySession` while a run goes on (at its gate too) fails the same way with "
        "\"Идёт контроль данных: ...\", and `LoadCFGFile` answers false then (the log says why). A session folder holds one run: a `Start` after a run in the same "
        "session fails with \"Контроль данных в сеансе \"...\" уже выполнен: для нового контроля вызовите "
        "NewSession.\" before anything is written.\n\n";
  md += "Registration: `zavek -REGSERVERPERUSER` writes `$XDG_DATA_HOME/dbus-1/services/org.zavek.ZAVEK.service` "
        "(`Exec=` the program with \"-Embedding\"), `-UNREGSERVERPERUSER` removes it; \"REGSERVER\" and "
        "\"UNREGSERVER\" act for the current user too. Any other start brings a registration of the same program "
        "up to date and leaves one of another program alone (it says so on standard error). A client: "
        "`tools/automation/zavek_client.py`.\n\n";
  // The std::string around the first piece is needed: a literal and a const char* can't be joined
  // with +, and the same holds for the similar lines below.
  md += std::string("Library `") + kAutoLibraryName + "` " + kAutoLibraryId + ".\n\n";
  md += "## Classes\n\n| # | Class | CLSID | Interface | IID |\n|---|---|---|---|---|\n";
  // Numbers the rows from 1 in table order, since n is raised before it is printed.
  int n = 0;
  for (const TAutoClass& c : AutoClasses())
    md += "| " + std::to_string(++n) + " | `" + c.Name + "` | " + c.Clsid + " | `" + c.Interface + "` | " + c.Iid + " |\n";
  md += "\n## Enumerations\n\n| Enumeration | GUID | Values |\n|---|---|---|\n";
  for (const TAutoEnum& e : AutoEnums())
    md += std::string("| `") + e.Name + "`" + (e.Help[0] ? std::string(" (\"") + e.Help + "\")" : "") + " | " + e.Guid +
          " | " + e.Values + " |\n";
  md += std::string("\nRecord `FixedErrorSQL` ") + kAutoRecordGuid + " (\"" + kAutoRecordHelp + "\"): (sis).\n";
  md += "\n## Interfaces\n";
  // One section for each class row, in the same order as the class table above.
  for (const TAutoClass& c : AutoClasses()) {
    md += std::string("\n### `") + c.Interface + "`";
    if (c.InterfaceHelp[0]) md += std::string(" — \"") + c.InterfaceHelp + "\"";
    md += "\n\n";
    std::vector<const TAutoMember*> rows = AutoMembersOf(c.Interface);
    // An interface without members gets a sentence in place of a table that would have a heading
    // and no rows.
    if (rows.empty()) {
      md += "No members of its own.\n";
      continue;
    }
    md += "| DispID | Member | Kind | Arguments | Result | D-Bus |\n|---|---|---|---|---|---|\n";
    for (const TAutoMember* m : rows) {
      std::string bus;
      std::string in;
      // The argument signatures are run together without separators, as D-Bus writes them: an
      // index i and a text s give "is".
      for (const TAutoArg& a : AutoMemberArgs(*m)) in += a.Signature;
      if (AutoIsBusProperty(*m)) bus = "property " + AutoBusSignature(m->Result);
      else {
        // For a writable indexed property with index i and result s the cell reads "method (i) →
        // s; Set<Name>(is)", the value following the index as in MethodXml. A method without a
        // result loses the arrow.
        bus = std::string("method (") + in + ")" + (m->Result[0] ? " → " + AutoBusSignature(m->Result) : "");
        if (AutoIsIndexed(*m) && m->Kind == kReadWrite)
          bus += std::string("; Set") + m->Name + "(" + in + AutoBusSignature(m->Result) + ")";
      }
      // Empty arguments or results are shown as "-". The texts go into the row as they stand, so a
      // vertical bar in the member table would start a new cell.
      md += "| " + std::to_string(m->DispID) + " | `" + m->Name + "` | " + KindText(m->Kind) + " | " +
            (m->Args[0] ? m->Args : "-") + " | " + (m->Result[0] ? m->Result : "-") + " | " + bus + " |\n";
    }
  }
  return md;
}

}  // namespace zavek
