// The fixture of the client tests that run against a server: jx-server in-process on SQLite or,
// when JX_TEST_PG names a cluster, on a fresh PostgreSQL schema (the test's parameter), a
// connection to it, a context on that connection whose log rows go into the window's own batch
// as the program's do, fake message boxes, and helpers to write and read rows directly.
// A derived SetUp calls this one first and returns when IsSkipped().
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string>

#include "platform/remote/connection.h"
#include "tests/server/support/test_db.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"
#include "tests/support/sql_rows.h"

namespace jx::test {

class ServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // `threads`: the server's workers.
  explicit ServerTest(int threads = InProcessServerOptions{}.threads) : threads_(threads) {}

  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    InProcessServerOptions options;
    options.database = db_->database();
    options.threads = threads_;
    server_.start(options);
    server_.connect(conn_);
    ctx_.setConnection(conn_);
    ctx_.writeLogs = true;  // into the window's batch, as the program writes them
    ctx_.jx.Xing_shu = 20;
  }
  void TearDown() override {
    conn_.Close();
    server_.stop();
  }

  void exec(const QString& sql, const QVariantMap& params = {}) { execSql(conn_, sql, params); }
  QStringList rows(const QString& sql, const QVariantMap& params = {}) { return selectRows(conn_, sql, params); }
  QString scalar(const QString& sql, const QVariantMap& params = {}) { return selectScalar(conn_, sql, params); }

  std::unique_ptr<TestDatabase> db_;
  InProcessServer server_;
  jx::remote::TSQLConnection conn_;
  FakeContext ctx_;
  jx::ui::FakeServicesGuard ui_;

 private:
  int threads_;
};

}  // namespace jx::test
