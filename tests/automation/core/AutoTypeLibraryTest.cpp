// The contract clients see, guarded as data: the counts of the library, the
// types of every member, and what the introspection and the client reference
// publish from it.
#include "automation/core/AutoTypeLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "automation/core/AutoIntrospection.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

TEST(AutoTypeLibrary, HoldsTheLibrarysClassesEnumerationsAndMemberRows) {
  EXPECT_EQ(AutoClasses().size(), 28u);
  EXPECT_EQ(AutoEnums().size(), 9u);
  EXPECT_EQ(AutoMembers().size(), 169u);
  size_t readWrite = 0;
  for (const TAutoMember& m : AutoMembers()) readWrite += m.Kind == kReadWrite;
  EXPECT_EQ(readWrite, 69u);
  std::vector<std::string> empty;
  for (const TAutoClass& c : AutoClasses())
    if (AutoMembersOf(c.Interface).empty()) empty.push_back(c.Interface);
  EXPECT_EQ(empty, (std::vector<std::string>{"IMDReader", "IMDSaver"}));
}

TEST(AutoTypeLibrary, NamesAreUniqueAndEveryRowBelongsToAClass) {
  std::set<std::string> classes, ifaces, ids;
  for (const TAutoClass& c : AutoClasses()) {
    EXPECT_TRUE(classes.insert(c.Name).second) << c.Name;
    EXPECT_TRUE(ifaces.insert(c.Interface).second) << c.Interface;
    EXPECT_TRUE(ids.insert(c.Clsid).second) << c.Clsid;
    EXPECT_TRUE(ids.insert(c.Iid).second) << c.Iid;
  }
  std::set<std::pair<std::string, std::string>> members;
  std::set<std::pair<std::string, int>> dispIds;
  for (const TAutoMember& m : AutoMembers()) {
    SCOPED_TRACE(std::string(m.Interface) + "." + m.Name);
    EXPECT_TRUE(ifaces.count(m.Interface));
    EXPECT_TRUE(members.insert({m.Interface, m.Name}).second);
    EXPECT_TRUE(dispIds.insert({m.Interface, m.DispID}).second);
  }
}

TEST(AutoTypeLibrary, EveryArgumentAndResultHasABusType) {
  for (const TAutoMember& m : AutoMembers()) {
    SCOPED_TRACE(std::string(m.Interface) + "." + m.Name);
    if (m.Result[0]) {
      EXPECT_FALSE(AutoBusSignature(m.Result).empty()) << m.Result;
    }
    for (const TAutoArg& a : AutoMemberArgs(m)) {
      EXPECT_FALSE(a.Signature.empty()) << a.Type;
      EXPECT_FALSE(a.Name.empty());
    }
  }
}

TEST(AutoTypeLibrary, MapsTheLibraryTypesAsTheBusFaceSays) {
  struct Case { const char* type; const char* sig; };
  const Case cases[] = {
      {"BSTR", "s"}, {"VARIANT_BOOL", "b"}, {"long", "i"}, {"int", "i"}, {"MODEWORK", "i"},
      {"__int64", "x"}, {"IDataSetKO*", "o"}, {"FixedErrorSQL", "(sis)"}, {"IUnknown*", ""}, {"double", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AutoBusSignature(c.type), c.sig) << c.type;
}

TEST(AutoTypeLibrary, KeepsInterfaceOrderWhereItDiffersFromDispatchOrder) {
  struct Case { const char* iface; std::vector<std::string> names; std::vector<int> ids; };
  const Case cases[] = {
      {"ILogicControl",
       {"Start", "Status", "PathToReport", "FullSize", "ProcessedSize", "ProtocolPercent", "Orrery", "ShowProtocol",
        "Started", "CreateDirectorySession"},
       {201, 202, 203, 204, 205, 207, 208, 209, 206, 210}},
      {"IMDBInsertParams",
       {"KeepNulls", "MaxErrors", "RowsPerBatch", "TabLock", "DateFormat", "TimeFormat", "DateTimeFormat",
        "CharacterSet"},
       {201, 202, 203, 204, 206, 207, 208, 205}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iface);
    std::vector<std::string> names;
    std::vector<int> ids;
    for (const TAutoMember* m : AutoMembersOf(c.iface)) {
      names.push_back(m->Name);
      ids.push_back(m->DispID);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(ids, c.ids);
  }
  const TAutoMember* addFile = FindAutoMember("IDataSetKO", "AddFile");
  ASSERT_NE(addFile, nullptr);
  std::vector<TAutoArg> args = AutoMemberArgs(*addFile);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_TRUE(args[2].Optional);
  EXPECT_EQ(args[2].Default, "");
  EXPECT_EQ(args[2].Name, "ArchName");
}

// The names of the members and properties of an introspection fragment, in
// document order, each with the dispatch identifier annotated on it.
std::vector<std::pair<std::string, int>> IntrospectedMembers(const std::string& xml) {
  std::vector<std::pair<std::string, int>> out;
  std::regex element(R"re(<(method|property) name="(\w+)"[^]*?DispID" value="(\d+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it)
    out.emplace_back((*it)[2].str(), std::stoi((*it)[3].str()));
  return out;
}

TEST(AutoIntrospection, ListsEveryMemberInInterfaceOrderWithItsDispatchIdentifier) {
  for (const TAutoClass& c : AutoClasses()) {
    SCOPED_TRACE(c.Interface);
    std::vector<std::pair<std::string, int>> expected;
    for (const TAutoMember* m : AutoMembersOf(c.Interface)) {
      expected.emplace_back(m->Name, m->DispID);
      if (AutoIsIndexed(*m) && m->Kind == kReadWrite) expected.emplace_back(std::string("Set") + m->Name, m->DispID);
    }
    std::string xml = AutoInterfaceXml(c);
    EXPECT_EQ(IntrospectedMembers(xml), expected);
    EXPECT_NE(xml.find(c.Iid), std::string::npos);
    EXPECT_NE(xml.find(c.Clsid), std::string::npos);
  }
}

TEST(AutoIntrospection, PublishesIndexedPropertiesAsMethodsAndPlainOnesAsProperties) {
  std::string app = AutoInterfaceXml(*FindAutoInterface("IZavekApp"));
  EXPECT_NE(app.find(R"(<property name="WorkMode" type="i" access="readwrite">)"), std::string::npos);
  EXPECT_NE(app.find(R"(<property name="Status" type="i" access="read">)"), std::string::npos);
  EXPECT_NE(app.find("<method name=\"ItemDataSet\">\n      <arg name=\"Value\" type=\"i\" direction=\"in\"/>\n"
                     "      <arg name=\"Result\" type=\"o\" direction=\"out\">"),
            std::string::npos);
  std::string table = AutoInterfaceXml(*FindAutoInterface("IMDBTable"));
  EXPECT_NE(table.find(R"(<method name="SetTablePostfix">)"), std::string::npos);
  std::string errors = AutoInterfaceXml(*FindAutoInterface("IClassFixedError"));
  EXPECT_NE(errors.find(R"x(<arg name="Result" type="(sis)" direction="out"/>)x"), std::string::npos);
  std::string logic = AutoInterfaceXml(*FindAutoInterface("ILogicControl"));
  EXPECT_NE(logic.find(R"(<signal name="StatusChanged">)"), std::string::npos);
  std::string factory = AutoClassFactoryXml();
  EXPECT_NE(factory.find("stPostgreSQL=2"), std::string::npos);
  EXPECT_NE(factory.find("org.zavek.ZAVEK.Enum.NewSessionParams\" value=\"spClearAll=0,spNoFileDelete=1\""),
            std::string::npos);
}

// The client reference is generated; with ZAVEK_UPDATE_GOLDEN=1 this run
// writes it instead of comparing.
TEST(AutoIntrospection, ClientReferenceIsTheGeneratedOne) {
  std::string generated = AutoReferenceMarkdown();
  const std::string doc = ReadWholeFile(ZAVEK_AUTOMATION_DOC);
  const size_t at = doc.find(kAutoReferenceMarker);
  ASSERT_NE(at, std::string::npos) << "docs/automation.md has lost its generated part's first line";
  const char* update = std::getenv("ZAVEK_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    WriteFileAtomic(ZAVEK_AUTOMATION_DOC, doc.substr(0, at) + generated);
    return;
  }
  EXPECT_EQ(doc.substr(at), generated) << "docs/automation.md is stale: run this test with ZAVEK_UPDATE_GOLDEN=1";
}

}  // namespace
}  // namespace zavek
