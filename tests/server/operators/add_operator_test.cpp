// jx-server --add-operator on both engines: a name or password the login could never send is
// refused before anything is written, with the same words on both; the password is the first
// line read without its line end alone; runs at once for one name add it once, the others told
// the company has it, and runs for other names at the same time take numbers of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "server/backend.h"
#include "server/operators.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"

namespace {

using jx::server::OperatorRefused;

class AddOperatorTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    conn_ = db_->connect();
    conn_->createSchema(jx::schema::Catalog::instance());
    conn_->execute("INSERT INTO XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID, GS_MingCheng) VALUES ('GS000002', '分店')", {});
  }
  std::string one(const std::string& sql) { return conn_->query(sql, {}).rows.at(0).at(0).data; }
  // What the command writes: operators, their rights, log rows.
  std::string written() {
    return one("SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB") + "|" + one("SELECT COUNT(*) FROM CZY_CaoZuoYuanGongQuanXian_SJB") +
           "|" + one("SELECT COUNT(*) FROM CZY_CaoZuoYuanGongCaoZuoJiLu_SJB");
  }
  // The command's answer: the operator number, or why it was refused.
  std::string add(jx::server::Backend& db, const std::string& company, const std::string& name, const std::string& password) {
    try {
      return jx::server::addOperator(db, company, name, password, std::chrono::system_clock::now());
    } catch (const OperatorRefused& e) {
      return std::string("refused: ") + e.what();
    }
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<jx::server::Backend> conn_;
};

TEST_P(AddOperatorTest, ANameOrPasswordTheLoginCouldNeverSendIsRefusedAlikeOnBothEngines) {
  const struct {
    const char* company;
    const char* name;
    const char* password;
    const char* refusal;
  } cases[] = {
      {"GS000002", "店\xff长", "pw", "the operator name is no UTF-8 text"},
      {"GS000002", "店\xc0\xaf", "pw", "the operator name is no UTF-8 text"},          // "/" written long
      {"GS000002", "店\xed\xa0\x80", "pw", "the operator name is no UTF-8 text"},      // a lone surrogate
      {"GS000002", "店长\xe2\x80\xa8", "pw", "the operator name holds U+2028 (a line or paragraph separator)"},
      {"GS000002", "店\xe2\x80\xae长", "pw", "the operator name holds U+202E (a direction embedding or override)"},
      {"GS000002", "店\xe2\x81\xa6长", "pw", "the operator name holds U+2066 (a direction isolate)"},
      {"GS000002", "店\xe2\x80\x8b长", "pw", "the operator name holds U+200B (a zero-width space or joiner)"},
      {"GS000002", "\xef\xbb\xbf店长", "pw", "the operator name holds U+FEFF (a byte order mark)"},
      {"GS000002", "店\x01长", "pw", "the operator name holds a control character (U+0001)"},
      {"GS000002", "店\xc2\x85长", "pw", "the operator name holds a control character (U+0085)"},
      {"GS000002", "店长", "pw\r", "the password holds a control character (U+000D)"},
      {"GS000002", "店长", "p\tw", "the password holds a control character (U+0009)"},
      {"GS000002", "店长", "p\x01w", "the password holds a control character (U+0001)"},
      {"GS000002", "店长", "p\xe2\x80\xa9w", "the password holds U+2029 (a line or paragraph separator)"},
      {"GS000002", "店长", "p\xffw", "the password is no UTF-8 text"},
      {"GS\xff", "店长", "pw", "the company number is no UTF-8 text"},
      {"GS000009", "店长", "pw", "no company \"GS000009\"; add the company in the client first"},
  };
  const std::string before = written();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    EXPECT_EQ(add(*conn_, c.company, c.name, c.password), std::string("refused: ") + c.refusal);
    EXPECT_EQ(written(), before);
  }
  // What is text stays taken: a name of another script, a password with blanks and symbols
  // (a right-to-left mark in it is the owner's to type).
  EXPECT_EQ(add(*conn_, "GS000002", "Ольга 店长", "p w!\xe2\x80\x8f"), "CZ00001");
  EXPECT_EQ(add(*conn_, "GS000002", "Ольга 店长", "other"), "refused: company GS000002 has an operator named \"Ольга 店长\" already");
}

TEST_P(AddOperatorTest, RunsAtOnceForOneNameAddItOnceAndOthersTakeTheirOwnNumbers) {
  const std::vector<std::string> names{"店长", "店长", "店长", "店长", "店长", "店长", "收银员", "会计"};
  // On PostgreSQL the runs are held at the company they look up until every one of them waits,
  // so they meet at the check of the name instead of arriving one by one as their passwords'
  // hashes are done. (On SQLite one writer at a time makes them take turns anyway.)
  const bool gate = GetParam() == "postgres";
  if (gate) {
    conn_->begin();
    conn_->execute("LOCK TABLE XTWH_GongSiJiBenXinXi_SJB IN ACCESS EXCLUSIVE MODE", {});
  }
  std::vector<std::string> answers(names.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < names.size(); ++i)
    runs.emplace_back([&, i] {
      try {
        answers[i] = add(*db_->connect(), "GS000002", names[i], "pw");
      } catch (const std::exception& e) {
        answers[i] = std::string("failed: ") + e.what();
      }
    });
  if (gate) {
    auto watcher = db_->connect();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::stoi(watcher->query("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND "
                                    "(relation = 'XTWH_GongSiJiBenXinXi_SJB'::regclass OR (locktype = 'advisory' AND objid = 19804))",
                                    {})
                         .rows.at(0).at(0).data) < static_cast<int>(names.size()) &&
           std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    conn_->commit();
  }
  for (auto& r : runs) r.join();
  std::map<std::string, int> seen;
  for (const std::string& a : answers) ++seen[a.rfind("CZ", 0) == 0 ? "added" : a];
  EXPECT_EQ(seen, (std::map<std::string, int>{{"added", 3}, {"refused: company GS000002 has an operator named \"店长\" already", 5}}));
  EXPECT_EQ(one("SELECT COUNT(DISTINCT CZY_CaoZuoYuanID) FROM CZY_CaoZuoYuanGong_SJB"), "3");
  EXPECT_EQ(one("SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB WHERE CZY_XingMing = '店长'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, AddOperatorTest, ::testing::ValuesIn(jx::test::backendKinds()));

// The password is the first line without exactly one line end: "\n", or "\r\n" as Windows ends
// a line. Any other "\r" is the password's own, which passwordRefusal then refuses.
TEST(PasswordLine, OnlyOneLineEndGoes) {
  const std::pair<const char*, const char*> lines[] = {
      {"pw\n", "pw"},       {"pw\r\n", "pw"}, {"pw\r\r\n", "pw\r"}, {"pw", "pw"},
      {"pw\r", "pw\r"},     {"\n", ""},       {"pw\nmore\n", "pw"},  {" pw \n", " pw "},
  };
  for (const auto& [typed, read] : lines) {
    std::istringstream in(typed);
    EXPECT_EQ(jx::server::readPasswordLine(in), read) << typed;
  }
}

}  // namespace
