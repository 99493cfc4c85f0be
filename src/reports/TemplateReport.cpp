/*
 * Turns template text into a tree of commands and renders that tree into a file. TTemplateParser
 * moves one cursor through the text and nests by recursion: ParseBlock hands macros to ParseMacro,
 * which comes back to ParseBlock for the bodies of loops and conditions. In rendering, control
 * runs down the tree through SaveResult, while a name is looked up the other way, from the value
 * through its owners to a loop, then among the report's root objects and user variables. A loop's
 * current item is the state its body reads, so it is set before the body runs.
 */
#include "reports/TemplateReport.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The output buffer of one rendering: protocols run to many megabytes.
constexpr int32_t kRenderBufferSize = 10000000;

// Returns a reference so that SetTemplateMessagePump can swap the hook in place.
std::function<void()>& PumpHook() {
  static std::function<void()> hook;
  return hook;
}

// Between loop items: the user interface's pending messages, at most every
// 100 ms so that a loop over a million rows does not spend its time there.
void PumpMessages() {
  std::function<void()>& hook = PumpHook();
  if (!hook) return;
  using Clock = std::chrono::steady_clock;
  // One time stamp serves nested loops together. With the last call at 0 ms, an item at 99 ms
  // returns early and one at 100 ms calls the hook.
  static Clock::time_point last{};
  const Clock::time_point now = Clock::now();
  if (now - last < std::chrono::milliseconds(100)) return;
  // Set before the call, so a rendering started from inside the hook finds the interval already
  // running.
  last = now;
  hook();
}

// A failure text of the program (UTF-8) as output bytes.
std::string OutputText(const char* utf8) { return Utf8ToCp1251(utf8); }

const std::string& ConditionErrorPrefix() {
  static const std::string text = OutputText("{Error: Некорректный результат условия: ");
  return text;
}

// Both arguments are joined as UTF-8 and converted once, so a name taken from the windows-1251
// template must be converted by the caller first.
void WriteBracketed(TTemplateOutput& Out, const char* utf8Format, const std::string& utf8Text) {
  Out.Write(Utf8ToCp1251(StrFormat(utf8Format, utf8Text.c_str())));
}

constexpr TSyPropInfo kConstProps[] = {SyProp<&TMDReportConst::fText>("Text", tkLString)};

}  // namespace

// ---- Parsing

// Builds the commands of one text. Each construct is parsed into a command
// that is attached to its owner only once it is complete, so a faulty macro
// leaves nothing behind.
class TTemplateParser {
 public:
  explicit TTemplateParser(TMDText& Text) : T(Text) {}

  // Commands up to the block's "}" (a CR LF right after it is consumed) or
  // the end of the text.
  void ParseBlock(TMDMacroCommand& Owner) {
    for (;;) {
      const char c = T.NextChar();
      if (c == '}') {
        T.SkipEnter(1);
        return;
      }
      if (c == '$') {
        ParseMacro(Owner);
      } else {
        // The character just read belongs to the constant, so it is put back before ParseConst
        // notes its start.
        T.SetIndexCurrChar(T.IndexCurrChar() - 1);
        ParseConst(Owner);
      }
      if (!T.IsHasNext()) return;
    }
  }

 private:
  template <class C>
  std::unique_ptr<C> NewCommand() {
    auto command = std::make_unique<C>();
    // The position is a placeholder identifier; ParseFor replaces it with the loop's own name,
    // which is what values are matched against.
    command->SetId(std::to_string(T.IndexCurrChar()));
    return command;
  }

  void ParseConst(TMDMacroCommand& Owner) {
    auto constant = NewCommand<TMDReportConst>();
    const int64_t from = T.IndexCurrChar();
    // The "$" or "}" that ends the run is put back for ParseBlock to act on. For "ab$X$" read from
    // 0 the cursor ends at 2 and the constant is "ab".
    while (T.IsHasNext()) {
      const char c = T.NextChar();
      if (c == '$' || c == '}') {
        T.SetIndexCurrChar(T.IndexCurrChar() - 1);
        break;
      }
    }
    const int64_t length = T.IndexCurrChar() - from;
    if (length <= 0) return;
    constant->fText.assign(T.Text(), static_cast<size_t>(from), static_cast<size_t>(length));
    Owner.Add(std::move(constant));
  }

  // A value reference: the name from the current character on; the
  // delimiter that ended it counts as read.
  std::unique_ptr<TMDVariable> ReadVariable(TMDMacroCommand* Scope) {
    auto variable = NewCommand<TMDVariable>();
    if (Scope) variable->AttachTo(Scope);
    variable->SetNameTargetObj(T.ReadWord());
    T.SetIndexCurrChar(T.IndexCurrChar() - 1);
    return variable;
  }

  // After "$".
  void ParseMacro(TMDMacroCommand& Owner) {
    // Declared outside the try block so that the log line can name the macro; it is still empty if
    // the fault comes before a word was read.
    std::string word;
    try {
      const char c = T.NextChar();
      if (c != '{') {
        auto variable = ReadVariable(nullptr);
        word = variable->NameTargetObj();
        Owner.Add(std::move(variable));
        return;
      }
      if (T.NextChar() == '*') {
        T.SkipComment();
        return;
      }
      word = T.ReadWord();
      if (word == "for") {
        auto loop = NewCommand<TMDCycleFor>();
        ParseFor(*loop);
        Owner.Add(std::move(loop));
      } else if (word == "iif") {
        auto condition = NewCommand<TMDConditionIif>();
        ParseIif(*condition);
        Owner.Add(std::move(condition));
      } else if (word == "exit") {
        Owner.Add(NewCommand<TMDOperatorExit>());
      } else {
        T.SelCurrText();
        throw Exception(StrFormat("Ошибка создания объекта %s", Cp1251ToUtf8(word).c_str()));
      }
    } catch (const std::exception& e) {
      // A fault ends here, at the innermost macro, so an enclosing loop or condition goes on
      // parsing and is still added to its owner.
      LogFmtU(true, ltBoth, "Ошибка добавления макроса %s.\r\n%s", Cp1251ToUtf8(word).c_str(), e.what());
    }
  }

  // After the keyword's delimiter, or the CR LF pair it starts, the body
  // begins.
  void StartBody() {
    T.SetIndexCurrChar(T.IndexCurrChar() - 1);
    T.SkipEnter(0);
  }

  void ParseFor(TMDCycleFor& Loop) {
    // For "${for X in Coll do ... }" the identifier becomes "X", and "$X.Id$" in the body finds
    // this loop by it.
    Loop.SetId(T.ReadWord());
    if (T.ReadWord() != "in") {
      T.SelCurrText();
      throw Exception("Ошибка! Нарушен формат. В конструкции FOR не найдено слово in");
    }
    // The operand's lookup starts at this loop, so the container's first name must differ from the
    // loop's identifier; otherwise it would refer to the loop's own current item instead of a
    // collection.
    Loop.SetTargetVariable(ReadVariable(&Loop));
    if (T.ReadWord() != "do") {
      T.SelCurrText();
      throw Exception("Ошибка! Нарушен формат. В конструкции FOR не найдено слово do");
    }
    StartBody();
    ParseBlock(Loop);
  }

  void ParseIif(TMDConditionIif& Condition) {
    Condition.SetTargetVariable(ReadVariable(&Condition));
    if (T.ReadWord() != "then") {
      T.SelCurrText();
      throw Exception(StrFormat("%s then. Позиция: %lld\r\n%s",
                                "Ошибка! Нарушен формат. В конструкции IIF не найдено слово ",
                                static_cast<long long>(T.IndexCurrChar()), Cp1251ToUtf8(T.ErrorInfo()).c_str()));
    }
    StartBody();
    auto whenTrue = NewCommand<TMDBlockTrue>();
    ParseBlock(*whenTrue);
    Condition.Add(std::move(whenTrue));
    TryElse(Condition);
  }

  // "else" after the true block's "}", then blanks, CRs or LFs and "{".
  void TryElse(TMDConditionIif& Condition) {
    // Looking for "else" moves the cursor, so the place after the true block is kept. Without an
    // "else {" the cursor returns there and the text that was read ahead is parsed as ordinary
    // content.
    const int64_t saved = T.IndexCurrChar();
    T.SetIndexCurrChar(saved + 1);
    if (T.ReadWord() == "else" && T.SkipSpace() == '{') {
      auto whenFalse = NewCommand<TMDBlockFalse>();
      ParseBlock(*whenFalse);
      Condition.Add(std::move(whenFalse));
      return;
    }
    T.SetIndexCurrChar(saved);
  }

  TMDText& T;
};

// ---- Commands

std::function<void()> SetTemplateMessagePump(std::function<void()> Hook) {
  // The previous hook is returned, so a caller can put it back later; an empty function switches
  // the calls off.
  return std::exchange(PumpHook(), std::move(Hook));
}

void TMDMacroCommand::RenderCommands(TTemplateOutput& Out) {
  // The count is taken once and the cast is unchecked: sub-commands must all be TMDMacroCommand
  // objects, and none may be added or removed while rendering.
  const int n = Count();
  for (int i = 0; i < n; ++i) static_cast<TMDMacroCommand*>(Get(i))->SaveResult(Out);
}

TMDReport& TMDMacroCommand::OwnerReport() const {
  // The walk starts at this object, so a report finds itself. A command not yet attached to its
  // owner has no report above it and raises.
  for (const TMDObj* o = this; o; o = o->ParMDObj())
    if (auto* report = dynamic_cast<const TMDReport*>(o)) return const_cast<TMDReport&>(*report);
  throw Exception(std::string("Объект ") + TMDReport::ClassInfo.Name + " не найден");
}

void TMDVariable::SetNameTargetObj(std::string_view Name) {
  // One part per line, as a list of lines keeps them: a trailing "." adds no
  // empty part.
  fTreeObj.clear();
  // "A.B.C" gives three parts, of which lookups use the first, A, and the last, C. ".X" gives an
  // empty first part. Name must not view a part of this same list, which was cleared just above.
  while (!Name.empty()) {
    const size_t dot = Name.find('.');
    fTreeObj.emplace_back(Name.substr(0, dot));
    if (dot == std::string_view::npos) break;
    Name.remove_prefix(dot + 1);
  }
}

TMDSource* TMDVariable::ResolveResultObjSource() {
  // Runs at the first lookup rather than in the parse, when owners are not yet attached. Finding
  // no scope is remembered too, so the name and the owners must be final before this call.
  if (!fScopeResolved) {
    for (TMDObj* o = ParMDObj(); o; o = o->ParMDObj()) {
      auto* command = dynamic_cast<TMDMacroCommand*>(o);
      if (!command) break;
      // The nearest match wins, so an inner loop hides an outer one with the same identifier.
      if (command->GetId() == FirstName()) {
        fScope = command;
        fScopeLoop = dynamic_cast<TMDCycleFor*>(command);
        break;
      }
    }
    fScopeResolved = true;
  }
  if (fScope) return fScopeLoop ? fScopeLoop->CurrObj() : nullptr;
  // Not cached, because the objects under the root may be replaced between renderings of the same
  // tree.
  return dynamic_cast<TMDSource*>(OwnerReport().Resource().GetChildFirstByClassName(FirstName()));
}

std::string_view TMDVariable::UserVariableText() const {
  // Only the last part of the name is used: "$A.B$" with no object A gives the user variable B.
  if (const std::string* value = OwnerReport().UserVariables().FindValue(NameTargetObj())) return *value;
  return {};
}

void TMDVariable::SaveResult(TTemplateOutput& Out) {
  std::string& scratch = Out.ValueBuffer();
  std::string_view text;
  try {
    text = ValueText(scratch);
  } catch (const std::exception& e) {
    // Nothing has been written yet at this point, so the error text stands in place of the value
    // and rendering goes on.
    scratch = Utf8ToCp1251(StrFormat("{$ERROR$: %s}", e.what()));
    text = scratch;
  }
  Out.Write(text);
}

TMDSource* TMDCycleFor::FindContainer() {
  TMDVariable& target = *fTargetVariable;
  // "Coll" is the container itself, while "Obj.Coll" is the first child of class Coll directly
  // under Obj.
  TMDSource* found = target.GetResultObjSource();
  if (!target.IsComplex() || !found) return found;
  return dynamic_cast<TMDSource*>(found->GetChildFirstByClassName(target.NameTargetObj()));
}

void TMDCycleFor::SaveResult(TTemplateOutput& Out) {
  try {
    fTargetSourceObj = fTargetVariable ? FindContainer() : nullptr;
    if (!fTargetSourceObj) {
      const std::string name = fTargetVariable ? Cp1251ToUtf8(fTargetVariable->NameTargetObj()) : std::string();
      WriteBracketed(Out, "{Объект %s не найден}", name);
      return;
    }
    TMDSourceIteratorRef items = fTargetSourceObj->GetCommonIterator();
    fCurrIndex = -1;
    if (items) {
      // Rebuilt on each rendering of the loop. The steps only borrow the commands, which the loop
      // owns.
      fBody.clear();
      // Both kinds are final: the class tells them apart, cheaper than a
      // cast when an inner loop takes its body once per outer item.
      for (int i = 0; i < Count(); ++i) {
        auto* command = static_cast<TMDMacroCommand*>(Get(i));
        const TSyClass cls = command->ClassType();
        fBody.push_back({command, cls == &TMDReportConst::ClassInfo ? static_cast<TMDReportConst*>(command) : nullptr,
                         cls == &TMDVariable::ClassInfo ? static_cast<TMDVariable*>(command) : nullptr});
      }
      while (items->HasNext()) {
        // Counts skipped null items as well, so the index is the iterator's position, not the
        // number of rendered items.
        ++fCurrIndex;
        fCurrObj = items->MDSource();
        if (!fCurrObj) continue;
        for (const TBodyStep& step : fBody) {
          if (step.Text)
            step.Text->SaveResult(Out);
          else if (step.Value)
            step.Value->SaveResult(Out);
          else
            step.Command->SaveResult(Out);
        }
        PumpMessages();
      }
    }
    fCurrIndex = -1;
  } catch (const std::exception& e) {
    // Reached when the iterator or a command raises, such as a condition without a true block.
    // Items already written stay in the output, the remaining ones are dropped, and the commands
    // after the loop still render.
    fCurrIndex = -1;
    const std::string message = StrFormat("{ERROR: %s }", e.what());
    // The block comes back as the log holds it, in the 8-bit code page.
    const std::string block = LogDeveloperInfo(message, message, false);
    Out.Write(std::string_view(block.c_str()));
  }
}

bool TMDCycleFor::IsNextObjExists() const {
  // Counts the container's children, not the iterator's items. With 3 children, index -1 allows a
  // step to 0, and index 2 allows none. Before a container was found the answer is false.
  return fTargetSourceObj && fCurrIndex + 1 < fTargetSourceObj->Count();
}

TMDSource* TMDCycleFor::NextObj() {
  if (!IsNextObjExists()) throw Exception("Ошибка! Выход за пределы цикла");
  ++fCurrIndex;
  // The result is null when the child is not a TMDSource, although the index has moved on.
  fCurrObj = dynamic_cast<TMDSource*>(fTargetSourceObj->Get(static_cast<int>(fCurrIndex)));
  return fCurrObj;
}

void TMDConditionIif::SaveResult(TTemplateOutput& Out) {
  TMDBlockTrue* whenTrue = nullptr;
  TMDBlockFalse* whenFalse = nullptr;
  // If several blocks of one kind are present, the last one counts.
  for (int i = 0; i < Count(); ++i) {
    if (auto* t = dynamic_cast<TMDBlockTrue*>(Get(i))) whenTrue = t;
    if (auto* f = dynamic_cast<TMDBlockFalse*>(Get(i))) whenFalse = f;
  }
  // Raised, not written: an enclosing loop turns it into output text, but outside a loop it ends
  // the whole rendering. ParseIif always adds a true block, so this concerns trees built another
  // way.
  if (!whenTrue) throw Exception("Ошибка! Нарушен формат. В конструкции IIF не найдено условие TRUE");
  // The condition's text is read before either block renders: the blocks
  // reuse the value buffer.
  const std::string_view text = fTargetVariable ? fTargetVariable->ValueText(Out.ValueBuffer()) : std::string_view();
  // The comparison is exact: "true" or "1" is an error, and so is an undefined variable, whose
  // empty text gives the message with nothing before its "}".
  if (text == "True") {
    whenTrue->SaveResult(Out);
  } else if (text == "False") {
    if (whenFalse) whenFalse->SaveResult(Out);
  } else {
    Out.Write(ConditionErrorPrefix());
    Out.Write(text);
    Out.Write("}");
  }
}

// ---- Report

TMDReport::TMDReport()
    : fUserVariable(std::make_unique<TUserVariables>()), fResource(std::make_unique<TMDResource>(this)) {}

TMDReport::~TMDReport() = default;

void TMDReport::LoadReportText(std::string Text, ITemplateMemo* Memo) {
  if (!fSourceReportText) fSourceReportText = std::make_unique<TMDText>();
  TMDText& text = *fSourceReportText;
  text.SetText(std::move(Text));
  text.SetMemoTxt(Memo);
  // The text object is reused by later loads, so the cursor must go back to the start.
  text.SetIndexCurrChar(0);
  TTemplateParser(text).ParseBlock(*this);
}

void TMDReport::LoadReportTextFromFile(const std::string& FileName) {
  const std::string bytes = ReadWholeFile(FileName);
  std::string text;
  // Two extra bytes cover an added final line break; lone CRs or LFs can still make the text grow
  // beyond this.
  text.reserve(bytes.size() + 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a pair, so CR LF counts as one break. "a\rb\n" becomes "a\r\nb\r\n", while
      // LF followed by CR makes two breaks.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += "\r\n";
    } else {
      text += c;
    }
  }
  // An empty file stays empty and gets no line break.
  if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') text += "\r\n";
  LoadReportText(std::move(text));
}

void TMDReport::SaveResultToFile(const std::string& FileName) {
  // Opened before the log is switched off, so a failure to open leaves the log as it was.
  std::unique_ptr<TBufferWriter> writer = NewBufferWriter(nullptr, nullptr, kRenderBufferSize, FileName, true);
  // The log stays quiet while an appendix of many megabytes renders; it is
  // switched back on whatever happens, a failed rendering included.
  struct TLogQuiet {
    // Remembers whether this rendering switched the log off, so that only then is it switched on
    // again. The test is a case-sensitive search through the whole path.
    bool Off;
    explicit TLogQuiet(bool off) : Off(off) {
      if (Off) LogDisable();
    }
    ~TLogQuiet() {
      if (Off) LogEnable();
    }
  } quiet(FileName.find("ProtocolDM.txt") == std::string::npos);
  TTemplateOutput out(*writer);
  // If this raises, the explicit close below is skipped and the exception reaches the caller once
  // the log is back on.
  RenderCommands(out);
  // The protocol stands whole only when its last flush and closing went well.
  CloseBufferWriter(writer);
}

// ---- Class registration

constinit const TSyClassInfo TMDMacroCommand::ClassInfo = SyClassInfo<TMDMacroCommand, TMDObj>("TMDMacroCommand");
constinit const TSyClassInfo TMDReportConst::ClassInfo =
    SyClassInfo<TMDReportConst, TMDMacroCommand>("TMDReportConst", kConstProps);
constinit const TSyClassInfo TMDVariable::ClassInfo = SyClassInfo<TMDVariable, TMDMacroCommand>("TMDVariable");
// The parent named here is TMDMacroCommand, because the C++ base TMDTargetedCommand has no class
// record of its own; the same holds for TMDConditionIif.
constinit const TSyClassInfo TMDCycleFor::ClassInfo = SyClassInfo<TMDCycleFor, TMDMacroCommand>("TMDCycleFor");
constinit const TSyClassInfo TMDConditionIif::ClassInfo =
    SyClassInfo<TMDConditionIif, TMDMacroCommand>("TMDConditionIif");
constinit const TSyClassInfo TMDBlockTrue::ClassInfo = SyClassInfo<TMDBlockTrue, TMDMacroCommand>("TMDBlockTrue");
constinit const TSyClassInfo TMDBlockFalse::ClassInfo = SyClassInfo<TMDBlockFalse, TMDMacroCommand>("TMDBlockFalse");
constinit const TSyClassInfo TMDOperatorExit::ClassInfo =
    SyClassInfo<TMDOperatorExit, TMDMacroCommand>("TMDOperatorExit");
constinit const TSyClassInfo TMDReport::ClassInfo = SyClassInfo<TMDReport, TMDMacroCommand>("TMDReport");

namespace {

struct TTemplateTag {
  TSyClass Class;
  const char* Name;
};

// Registering and unregistering both walk this table, so a class added here takes part in both
// under the same name.
constexpr TTemplateTag kTemplateTags[] = {
    {&TUserVariables::ClassInfo, "UserVariables"}, {&TUserVariable::ClassInfo, "UserVariable"},
    {&TMDMacroCommand::ClassInfo, "Script"},       {&TMDReport::ClassInfo, "Report"},
    {&TMDVariable::ClassInfo, "VAR"},              {&TMDReportConst::ClassInfo, "CONST"},
    {&TMDCycleFor::ClassInfo, "FOR"},              {&TMDConditionIif::ClassInfo, "IIF"},
    {&TMDOperatorExit::ClassInfo, "EXIT"},         {&TMDBlockTrue::ClassInfo, "BlockTrue"},
    {&TMDBlockFalse::ClassInfo, "BlockFalse"},     {&TMDSource::ClassInfo, "Source"},
};

}  // namespace

void RegisterTemplateSyClasses() {
  for (const TTemplateTag& t : kTemplateTags) RegisterSyClass(t.Class, t.Name);
}

void UnRegisterTemplateSyClasses() {
  for (const TTemplateTag& t : kTemplateTags) UnRegisterSyClass(t.Class, t.Name);
}

}  // namespace zavek
