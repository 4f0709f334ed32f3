// docs/server-methods.md ("The method table") against the server's method table: every method
// with its arguments in the order sent and whether it posts, so the document a client is
// written from cannot drift from what the server takes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "server/methods.h"

namespace {

struct DocRow {
  std::vector<std::string> args;
  bool posting = false;
};

// The rows of the document's table: "| `name` | the four, `A`, `B` | yes |".
std::map<std::string, DocRow> documentedMethods() {
  std::ifstream in(JX_SOURCE_DIR "/docs/server-methods.md");
  std::map<std::string, DocRow> rows;
  std::string line;
  bool inTable = false;
  const std::regex row(R"(^\| `(\w+)` \| ([^|]*) \| (yes|no) \|$)"), name("`(\\w+)`");
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inTable = line == "## The method table";
    std::smatch m;
    if (!inTable || !std::regex_match(line, m, row)) continue;
    DocRow r;
    const std::string args = m[2];
    if (args.rfind("the four", 0) == 0) r.args = {"YingPanID", "GongSi", "CaoZuoYuanID", "CaoZuoYuan"};
    for (std::sregex_iterator it(args.begin(), args.end(), name), end; it != end; ++it) r.args.push_back((*it)[1]);
    r.posting = m[3] == "yes";
    EXPECT_TRUE(rows.emplace(m[1], r).second) << m[1] << " is listed twice";
  }
  return rows;
}

TEST(MethodTableTest, TheDocumentListsEveryMethodAsTheServerTakesIt) {
  auto documented = documentedMethods();
  ASSERT_FALSE(documented.empty()) << "no method table in docs/server-methods.md";
  for (const auto& m : jx::server::methodTable()) {
    auto it = documented.find(m.name);
    if (it == documented.end()) {
      ADD_FAILURE() << m.name << " is not in the document's table";
      continue;
    }
    EXPECT_EQ(it->second.args, m.args) << m.name;
    EXPECT_EQ(it->second.posting, m.posting) << m.name;
    documented.erase(it);
  }
  for (const auto& [name, row] : documented)
    ADD_FAILURE() << name << " is documented but the server has no such method";
}

}  // namespace
