// A server's start against a database other connections are using, on both engines: a start
// that finds the schema current reads its version and waits for nobody; an upgrade beside a
// writer waits its turn without ever being the lock a writer waits for when the engine looks
// for a deadlock; a database newer than the server is refused. On SQLite, a start where the
// database's folder is missing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "server/ddl.h"
#include "server/http_server.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"

namespace {

using namespace std::chrono_literals;
using jx::server::DbError;
using Clock = std::chrono::steady_clock;

class SchemaStartTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
  }
  bool postgres() const { return GetParam() == "postgres"; }
  // A start on a connection of its own, on a thread, so a start that waits can be seen waiting.
  std::future<void> startServer() {
    return std::async(std::launch::async, [this] { db_->connect()->createSchema(jx::schema::Catalog::instance()); });
  }
  void setVersion(int version) {
    db_->connect()->execute("UPDATE JX_SchemaVersion SET SV_Version = '" + std::to_string(version) + "'", {});
  }
  std::unique_ptr<jx::test::TestDatabase> db_;
};

TEST_P(SchemaStartTest, ACurrentSchemaIsLeftAloneWhateverOthersHold) {
  // A posting's hold on every table (PostgreSQL), or the write lock itself (SQLite).
  auto holder = db_->connect();
  holder->begin();
  if (postgres())
    for (const auto& t : jx::schema::Catalog::instance().tables())
      holder->execute("LOCK TABLE " + t.name + " IN ROW EXCLUSIVE MODE", {});
  else
    holder->execute("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB (LS_DanHao) VALUES ('held')", {});
  auto start = startServer();
  // One that waited for the writer would wait until the writer let go: here, until after this.
  bool done = start.wait_for(60s) == std::future_status::ready;
  holder->rollback();
  EXPECT_TRUE(done) << "a start on a current schema waited for a writer";
  start.get();
}

TEST_P(SchemaStartTest, AnUpgradeBesideAWriterWaitsItsTurnAndTheWriterFinishes) {
  setVersion(2);
  // The writer holds the journal, and later wants the operators' table, which an upgrade that
  // locked table by table would already hold: the engine would then end one of the two.
  std::promise<void> holding;
  auto writer = std::async(std::launch::async, [&] {
    auto c = db_->connect();
    jx::server::inTransaction(*c, [&] {
      c->execute("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB (LS_DanHao) VALUES ('w')", {});
      holding.set_value();
      std::this_thread::sleep_for(700ms);
      c->execute("INSERT INTO CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID) VALUES ('w')", {});
      std::this_thread::sleep_for(700ms);
    });
  });
  holding.get_future().wait();
  auto t0 = Clock::now();
  auto start = startServer();
  EXPECT_NO_THROW(writer.get());
  EXPECT_NO_THROW(start.get());
  EXPECT_GT(Clock::now() - t0, 1s) << "the upgrade did not wait for the writer";
  auto c = db_->connect();
  EXPECT_EQ(jx::server::storedSchemaVersion(*c), jx::schema::kSchemaVersion);
  EXPECT_EQ(c->query("SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB", {}).rows.at(0).at(0).data, "1");
}

TEST_P(SchemaStartTest, ADatabaseNewerThanTheServerIsRefused) {
  setVersion(jx::schema::kSchemaVersion + 1);
  try {
    db_->connect()->createSchema(jx::schema::Catalog::instance());
    FAIL() << "a server started on a newer schema";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("version " + std::to_string(jx::schema::kSchemaVersion + 1)), std::string::npos)
        << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaStartTest, ::testing::ValuesIn(jx::test::backendKinds()));

// A SQLite database is made only in a folder that exists: a server started on a path whose
// folder is missing (mistyped, a data disk not mounted) stops, naming the path, and makes
// nothing there; so does one whose folder is a file.
TEST(SqliteStart, AMissingFolderStopsTheStartNamingThePath) {
  std::string dir = (std::filesystem::temp_directory_path() / "jxstart_XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(dir.data()));
  std::ofstream(dir + "/file") << "not a folder";
  const std::pair<std::string, std::string> starts[] = {
      {dir + "/disk/jx.sqlite", "the folder \"" + dir + "/disk\" of the SQLite database \"" + dir +
                                    "/disk/jx.sqlite\" does not exist; create it, or name the database's right path"},
      {dir + "/file/jx.sqlite", "the folder \"" + dir + "/file\" of the SQLite database \"" + dir +
                                    "/file/jx.sqlite\" is no folder; create it, or name the database's right path"},
  };
  for (const auto& [database, message] : starts) {
    jx::server::ServerSettings settings;
    settings.address = "127.0.0.1";
    settings.port = 0;
    settings.database = database;
    try {
      jx::server::JxServer server(settings);
      ADD_FAILURE() << "a server started on " << database;
    } catch (const DbError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/disk"));
  std::filesystem::remove_all(dir);
}

}  // namespace
