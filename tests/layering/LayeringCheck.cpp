/*
 * Reads a table of areas and allowed arrows, then walks a source tree and collects a finding for
 * each include that breaks it. ReadLayeringTable turns the text into lists and maps and gathers
 * its errors instead of stopping at the first. CheckLayering hands the table to a TChecker: Run
 * lists the files, CheckFile picks out their include lines, and CheckInclude judges each by the
 * area of the including file and that of the file it resolves to. The checker does not look at the
 * table's errors, so a caller has to do that first.
 */
#include "LayeringCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace zavek::layering {
namespace {

// Carriage returns are stripped as well, so a file with CRLF line ends reads the same; a blank
// line comes back empty.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// A Qt header named without its module folder (<QTreeView>, <QtWidgets>):
// it would hide which module a file uses from the outside-header rows, which
// name Qt by its module folders.
bool IsBareQtHeader(const std::string& name) {
  // The second letter tells Qt names from others: <QTreeView> has a capital and <QtWidgets> a t,
  // while a name such as <Queue.h> passes.
  return name.size() > 1 && name[0] == 'Q' && name.find('/') == std::string::npos &&
         ((name[1] >= 'A' && name[1] <= 'Z') || name[1] == 't');
}

// Rows whose arrows lead back to themselves: the graph must stay acyclic.
void CheckAcyclic(TLayeringTable& t) {
  // Depth-first walk: meeting an area still on the path closes a cycle. With rows a: b and b: a,
  // visit(a) calls visit(b), which finds a in state 1 and reports that the arrows of a lead back
  // to it through b.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::function<void(const std::string&)> visit = [&](const std::string& a) {
    state[a] = 1;
    // operator[] adds an empty row for a name that has none; map references stay valid through
    // such inserts, so the loop over this row can go on.
    for (const auto& b : t.arrows[a]) {
      if (state[b] == 1) t.errors.push_back("the arrows of " + b + " lead back to it through " + a);
      else if (state[b] == 0) visit(b);
    }
    state[a] = 2;
  };
  for (const auto& a : t.areas)
    if (state[a] == 0) visit(a);
}

}  // namespace

// Works through a to-do list; the insert test queues an area once, so even a cyclic table comes to
// an end. The start area is in the result only if a cycle leads back to it.
std::set<std::string> TLayeringTable::Reach(const std::string& area) const {
  std::set<std::string> seen;
  std::vector<std::string> todo{area};
  while (!todo.empty()) {
    std::string a = todo.back();
    todo.pop_back();
    auto it = arrows.find(a);
    if (it == arrows.end()) continue;
    for (const auto& b : it->second)
      if (seen.insert(b).second) todo.push_back(b);
  }
  return seen;
}

TLayeringTable ReadLayeringTable(const std::string& path) {
  TLayeringTable t;
  std::ifstream in(path);
  if (!in) {
    t.errors.push_back(path + ": cannot be read");
    return t;
  }
  std::string section;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (line.front() == '[') {
      section = line;
      if (section != "[arrows]" && section != "[outside headers]" && section != "[pending]")
        t.errors.push_back(where + "unknown section " + section);
      continue;
    }
    size_t colon = line.find(':');
    // Pending rows are bare file paths, so they are taken before the colon check that would refuse
    // them.
    if (section == "[pending]") {
      t.pending.insert(line);
    } else if (colon == std::string::npos) {
      t.errors.push_back(where + "a row reads \"name: names\"");
    } else if (section == "[arrows]") {
      std::string area = Trim(line.substr(0, colon));
      if (t.arrows.count(area)) t.errors.push_back(where + area + " has two rows");
      t.areas.push_back(area);
      t.arrows[area] = Words(line.substr(colon + 1));
    } else if (section == "[outside headers]") {
      t.outside.push_back({Trim(line.substr(0, colon)), Words(line.substr(colon + 1))});
    } else {
      t.errors.push_back(where + "a row outside any section");
    }
  }
  for (const auto& a : t.areas)
    for (const auto& b : t.arrows[a])
      if (!t.arrows.count(b)) t.errors.push_back(a + " uses " + b + ", which has no row");
  // A name ending in "/" is a folder of files rather than an area, so it needs no row.
  for (const auto& o : t.outside)
    for (const auto& a : o.areas)
      if (a.back() != '/' && !t.arrows.count(a)) t.errors.push_back(o.header + " names " + a + ", which has no row");
  // Must follow the missing-row checks: the walk inserts empty rows for unknown names, after which
  // those names would count as listed.
  CheckAcyclic(t);
  return t;
}

namespace {

// The folders scanned, relative to the root; tests/data holds fixtures, not
// sources, and is left out.
constexpr const char* kScanned[] = {"src", "buffers", "vadaz", "tools", "plugins", "tests", "bench"};

// For a test source the area is the one it tests, so its includes are held to that area's arrows.
struct TPlace {
  std::string area;  // empty: no area
  bool test = false;  // a test or benchmark source (tests/, bench/)
  bool bench = false;
};

struct TChecker {
  const fs::path root;
  const TLayeringTable& table;
  std::vector<std::string> findings;

  bool Listed(const std::string& area) const { return table.arrows.count(area) != 0; }

  // The longest listed area that prefixes `path` (a folder path or a file's).
  std::string LongestArea(const std::string& path) const {
    // The added slash makes the match end at a folder name: src/app covers src/app/x.cpp but not
    // src/apple/x.cpp.
    std::string best;
    for (const auto& a : table.areas)
      if (StartsWith(path, a + "/") && a.size() > best.size()) best = a;
    return best;
  }

  TPlace PlaceOf(const std::string& rel) const {
    TPlace p;
    for (const char* top : {"tests/", "bench/"}) {
      if (!StartsWith(rel, top)) continue;
      p.test = true;
      p.bench = top[0] == 'b';
      std::string rest = rel.substr(std::string(top).size());
      // tests/Common/... tests src/Common, tests/vadaz/... tests vadaz, and a
      // row of its own (tests/fuzz) holds a folder of tests that serve no one
      // area; the longest match wins, the shared test support the rest.
      size_t best = 0;
      // Each reading is scored without its prefix, so that the three compare fairly. Given rows
      // for both, tests/Common/x.cpp finds src/Common by the first reading and scores 10 - 4 = 6,
      // and tests/vadaz/x.cpp finds vadaz by the second and scores 5.
      const std::pair<std::string, std::string> kReadings[] = {{"src/", "src/" + rest}, {"", rest}, {top, rel}};
      for (const auto& [prefix, path] : kReadings) {
        std::string a = LongestArea(path);
        // The size test comes first because the subtraction is unsigned: area tests (5) against
        // prefix tests/ (6) would wrap to a huge score. That area is left to the fallback below.
        if (a.size() > prefix.size() && a.size() - prefix.size() > best) {
          best = a.size() - prefix.size();
          p.area = a;
        }
      }
      if (p.area.empty() && Listed("tests")) p.area = "tests";
      return p;
    }
    p.area = LongestArea(rel);
    return p;
  }

  bool Exists(const fs::path& rel) const {
    std::error_code ec;
    return fs::is_regular_file(root / rel, ec);
  }

  // Where a quoted include is found: beside the file, then under the folders
  // the targets put on the include path (src/, the root, tests/ for tests),
  // then in the folder of the area a test belongs to, and last in any area's
  // folder (a target may put its own folder on the include path, as the
  // format engine does). A source outside the tests finds test helpers too, to
  // name them.
  std::string Resolve(const std::string& rel, const TPlace& place, const std::string& name) const {
    std::vector<fs::path> tries{fs::path(rel).parent_path() / name, fs::path("src") / name, fs::path(name),
                                fs::path("tests") / name};
    if (place.test) {
      if (place.bench) tries.push_back(fs::path("bench") / name);
      if (!place.area.empty()) tries.push_back(fs::path(place.area) / name);
    }
    for (const auto& a : table.areas)
      if (!StartsWith(a, "tests")) tries.push_back(fs::path(a) / name);
    for (const auto& t : tries) {
      fs::path n = t.lexically_normal();
      if (!n.empty() && *n.begin() != ".." && Exists(n)) return n.generic_string();
    }
    return {};
  }

  // The first matching row wins, so a folder row placed above a more exact one hides it.
  const TOutsideHeader* OutsideHeader(const std::string& name) const {
    for (const auto& o : table.outside)
      if (o.header.back() == '/' ? StartsWith(name, o.header) : name == o.header) return &o;
    return nullptr;
  }

  void Report(const std::string& rel, int line, const std::string& what) {
    std::string at = rel + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
    findings.push_back(at + what);
  }

  // Expects a non-empty place.area, which CheckFile ensures. usesOutside is set even for an
  // allowed outside header, since CheckFile uses it to spot stale pending entries.
  void CheckInclude(const std::string& rel, const TPlace& place, int line, bool quoted, const std::string& name,
                    bool& usesOutside) {
    std::string shown = quoted ? "\"" + name + "\"" : "<" + name + ">";
    if (!quoted && IsBareQtHeader(name)) {
      Report(rel, line, "includes " + shown + " without its Qt module folder (as in <QtWidgets/QTreeView>)");
      return;
    }
    if (const TOutsideHeader* o = OutsideHeader(name)) {
      usesOutside = true;
      // Benchmarks and pending files may include any listed outside header; otherwise the file
      // must lie in a named folder or its own area must be named. Arrows give no such right.
      bool allowed = place.bench || table.pending.count(rel);
      for (const auto& a : o->areas)
        if (a.back() == '/' ? StartsWith(rel, a) : a == place.area) allowed = true;
      if (!allowed) {
        std::string who;
        for (const auto& a : o->areas) who += (who.empty() ? "" : ", ") + a;
        Report(rel, line, "includes " + shown + ", which only " + who + " may include");
      }
      return;
    }
    if (!quoted) return;
    std::string target = Resolve(rel, place, name);
    if (target.empty()) {
      Report(rel, line, "includes " + shown + ", which is not in the tree");
      return;
    }
    TPlace there = PlaceOf(target);
    if (there.test && !place.test) {
      Report(rel, line, "includes the test helper " + shown + " (" + target + ")");
      return;
    }
    if (there.area.empty() || there.area == place.area) return;
    if (place.test && there.area == "tests") return;  // the shared test support
    // Arrows count through several steps: with a: b and b: c, a file of a may include a header of
    // c.
    if (table.Reach(place.area).count(there.area)) return;
    // If the target's area reaches this one, the include runs against the arrows and is called
    // upward; otherwise the arrow is simply absent.
    std::string why = table.Reach(there.area).count(place.area) ? "an upward include: " + there.area + " uses " + place.area
                                                                : there.area + " is not among the areas " + place.area + " uses";
    Report(rel, line,
           "includes " + shown + " of " + there.area + ", but the arrow " + place.area + " -> " + there.area +
               " is not in the layering table (" + why + ")");
  }

  void CheckFile(const std::string& rel) {
    TPlace place = PlaceOf(rel);
    if (place.area.empty()) {
      Report(rel, 0, "belongs to no area of the layering table");
      return;
    }
    std::ifstream in(root / rel);
    bool usesOutside = false;
    bool inComment = false;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNo;
      std::string s = Trim(line);
      if (inComment) {
        if (s.find("*/") == std::string::npos) continue;
        s = Trim(s.substr(s.find("*/") + 2));
        inComment = false;
      }
      if (StartsWith(s, "/*") && s.find("*/") == std::string::npos) {
        inComment = true;
        continue;
      }
      if (s.empty() || s[0] != '#') continue;
      // Trimming again after the '#' accepts a directive with spaces between the '#' and the word
      // include.
      s = Trim(s.substr(1));
      if (!StartsWith(s, "include")) continue;
      s = Trim(s.substr(7));
      if (s.empty() || (s[0] != '"' && s[0] != '<')) continue;
      size_t end = s.find(s[0] == '"' ? '"' : '>', 1);
      if (end == std::string::npos) continue;
      CheckInclude(rel, place, lineNo, s[0] == '"', s.substr(1, end - 1), usesOutside);
    }
    if (table.pending.count(rel) && !usesOutside)
      Report(rel, 0, "is listed as pending but includes no outside header any more: remove it from the list");
  }

  void Run() {
    static const std::set<std::string> kSources{".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
    std::vector<std::string> files;
    for (const char* top : kScanned) {
      std::error_code ec;
      if (!fs::is_directory(root / top, ec)) continue;
      for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        if (it->is_directory() && rel == "tests/data") {
          it.disable_recursion_pending();
          continue;
        }
        if (it->is_regular_file() && kSources.count(it->path().extension().string())) files.push_back(rel);
      }
    }
    // Directory iteration has no fixed order; sorting the paths makes the findings come out in the
    // same order on each run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) CheckFile(f);
  }
};

}  // namespace

std::vector<std::string> CheckLayering(const std::string& root, const TLayeringTable& table) {
  TChecker c{fs::path(root), table, {}};
  c.Run();
  return c.findings;
}

}  // namespace zavek::layering
