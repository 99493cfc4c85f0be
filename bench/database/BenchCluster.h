#pragma once
// The PostgreSQL cluster of the database benchmarks: made on first use by the
// script the tests' fixture uses (scripts/live-pg.sh), with the tests' own
// ODBC driver list, and stopped and removed when the program ends.
#include <stdlib.h>  // mkdtemp, setenv

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "database/odbc/DbConnectParams.h"
#include "platform/Process.h"

namespace zavek::bench {

// The cluster, made on first use and stopped when the program ends.
class TBenchCluster {
 public:
  TBenchCluster() {
    ::setenv("ODBCSYSINI", ZAVEK_TEST_ODBC_SYSINI, 1);
    std::string folder = (std::filesystem::temp_directory_path() / "zavek-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
      FWhyNot = "no temporary folder";
      return;
    }
    FFolder = folder;
    FFacts = folder + "/pg.facts";
    const int rc = RunProgramAndWait(ZAVEK_LIVE_PG_SCRIPT, {"start", FFacts, ZAVEK_INITDB, ZAVEK_PG_CTL});
    std::map<std::string, std::string> facts;
    std::ifstream in(FFacts);
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find('='); eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
    if (rc != 0 || facts["Status"] != "ready") {
      FWhyNot = "no PostgreSQL cluster: " + (facts["Reason"].empty() ? "the start failed" : facts["Reason"]);
      return;
    }
    std::ifstream pw(facts["PasswordFile"], std::ios::binary);
    std::stringstream password;
    password << pw.rdbuf();
    FAccess = {"PG", facts["Host"], facts["Port"], facts["Database"], facts["Role"], password.str(), "10", ""};
    FReady = true;
  }
  ~TBenchCluster() {
    if (FFacts.empty()) return;
    RunProgramAndWait(ZAVEK_LIVE_PG_SCRIPT, {"stop", FFacts});
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }
  TBenchCluster(const TBenchCluster&) = delete;
  TBenchCluster& operator=(const TBenchCluster&) = delete;

  bool Ready() const { return FReady; }
  const std::string& WhyNot() const { return FWhyNot; }
  const TDbServerAccess& Access() const { return FAccess; }

 private:
  std::string FFolder;
  std::string FFacts;
  std::string FWhyNot;
  TDbServerAccess FAccess;
  bool FReady = false;
};

inline TBenchCluster& Cluster() {
  static TBenchCluster cluster;
  return cluster;
}

}  // namespace zavek::bench
