// A jx-server on loopback with an empty database, a connection to it, a scripted list host
// and helpers that write log rows for two companies.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/lists/paged_list.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"
#include "tests/support/sql_rows.h"

namespace jx::kit::testing {

// The main window as the tests want it: list settings in its fields, counted GO_Data and
// GengXin_Data, grants.
class FakeHost : public jx::test::FakeContext {
 public:
  FakeHost() {
    jx.Xing_shu = 20;
    jx.ZuiDaXianShi = 501;
    jx.YanChi = 0;
    jx.XianShi = "True";
  }
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.start();
    server_.connect(conn_);
  }
  void TearDown() override {
    conn_.Close();
    server_.stop();
  }

  void exec(const QString& sql, const QVariantMap& params = {}) { jx::test::execSql(conn_, sql, params); }
  QString scalar(const QString& sql, const QVariantMap& params = {}) { return jx::test::selectScalar(conn_, sql, params); }
  void addOperator(const QString& company, const QString& id, const QString& name) {
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values(:g,:c,:n)",
         {{"g", company}, {"c", id}, {"n", name}});
  }
  // One log row; `n` numbers its texts so rows can be told apart.
  void addLog(const QString& company, const QString& op, int n, const QString& day = "2019-01-05",
              const QString& category = "操作员工管理", const QString& result = "添加成功") {
    exec("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
         "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
         "values(:g,:c,:lb,:qk,:jg,:sm,:sj,:rq,:bz)",
         {{"g", company}, {"c", op}, {"lb", category}, {"qk", QString("情况%1").arg(n)}, {"jg", result},
          {"sm", QString("说明%1").arg(n)}, {"sj", day + " 10:00:00"}, {"rq", day}, {"bz", "客户端：0000ABCD"}});
  }

  jx::test::InProcessServer server_;
  jx::remote::TSQLConnection conn_;
};

}  // namespace jx::kit::testing
