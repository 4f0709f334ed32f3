// A jx-server in-process on SQLite or, when JX_TEST_PG names a cluster, on a fresh PostgreSQL
// schema; a context whose log rows go into the window's own batch as the program's do; fake
// message boxes; helpers to write and read rows directly.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariantMap>

#include <memory>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "tests/server/support/test_db.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"
#include "tests/support/sql_rows.h"

namespace jx::kit::testing {

class KitServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    jx::test::InProcessServerOptions options;
    options.database = db_->database();
    server_.start(options);
    server_.connect(conn_);
    ctx_.setConnection(conn_);
    ctx_.writeLogs = true;  // into the window's batch, as the program writes them
    ctx_.jx.GongSiID = "GS000002";
    ctx_.jx.Xing_shu = 20;
    ctx_.jx.YanChi = 0;
  }
  void TearDown() override {
    conn_.Close();
    server_.stop();
  }

  void exec(const QString& sql, const QVariantMap& params = {}) { jx::test::execSql(conn_, sql, params); }
  QStringList rows(const QString& sql, const QVariantMap& params = {}) { return jx::test::selectRows(conn_, sql, params); }
  QString scalar(const QString& sql, const QVariantMap& params = {}) { return jx::test::selectScalar(conn_, sql, params); }

  std::unique_ptr<jx::test::TestDatabase> db_;
  jx::test::InProcessServer server_;
  jx::remote::TSQLConnection conn_;
  jx::test::FakeContext ctx_;
  jx::ui::FakeServicesGuard ui_;
};

}  // namespace jx::kit::testing
